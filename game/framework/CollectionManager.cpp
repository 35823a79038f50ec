/*
 * Fills the list with ids 1 to kCardCount, all closed, and finds cards by linear search; setting
 * an id that is not in the list changes nothing.
 */
#include "game/framework/CollectionManager.h"

namespace game {

void CollectionManager::onInitCollect() {
    cards_.clear();
    for (int32_t id = 1; id <= kCardCount; ++id) cards_.push_back({id, false});
}

COLLECTION_TYPE CollectionManager::getCollect(int32_t id) const {
    for (const auto& c : cards_)
        if (c.id == id) return c;
    return {id, false};
}

void CollectionManager::setCollectOpen(int32_t id, bool open) {
    for (auto& c : cards_)
        if (c.id == id) c.open = open;
}

}  // namespace game
