/*
 * Finds trophies by id in a list and ignores unknown ids; onOpenTrophy and changeTrophyPosition
 * write the saved state, setTrophyState does not.
 */
#include "game/framework/TrophyManager.h"

#include "game/framework/BrixLocalManager.h"

namespace game {

TROPHY_TYPE* TrophyManager::find(int32_t id) {
    for (auto& t : trophies_)
        if (t.id == id) return &t;
    return nullptr;
}

TROPHY_TYPE TrophyManager::getTrophy(int32_t id) const {
    for (const auto& t : trophies_)
        if (t.id == id) return t;
    return {id, 0, 0, false};
}

void TrophyManager::onOpenTrophy(int32_t id) {
    TROPHY_TYPE* t = find(id);
    // A trophy already won stops here, so a repeat neither marks it as new nor writes again.
    if (!t || t->open) return;
    t->open = true;
    setNewOpenTrophy(id);
    BrixLocalManager::getInstance()->onWriteLocal();
}

void TrophyManager::changeTrophyPosition(int32_t id, int32_t x, int32_t y) {
    TROPHY_TYPE* t = find(id);
    if (!t) return;
    t->x = x;
    t->y = y;
    BrixLocalManager::getInstance()->onWriteLocal();
}

void TrophyManager::setTrophyState(int32_t id, int32_t x, int32_t y, bool open) {
    // Replaces the whole record, position and flag together.
    if (TROPHY_TYPE* t = find(id)) *t = {id, x, y, open};
}

}  // namespace game
