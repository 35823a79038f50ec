/*
 * Holds the open flags of steps 1 to 5 in a list the constructor fills; onOpenMap changes a step
 * and saves, while setMapOpen changes the flag alone.
 */
#include "game/framework/MapManager.h"

#include "game/framework/BrixLocalManager.h"

namespace game {

void MapManager::onInitMap() {
    maps_.clear();
    for (int32_t id = 1; id <= kStepCount; ++id) maps_.push_back({id, false});
}

MAP_TYPE* MapManager::find(int32_t id) {
    for (auto& m : maps_)
        if (m.id == id) return &m;
    return nullptr;
}

MAP_TYPE MapManager::getMap(int32_t id) const {
    for (const auto& m : maps_)
        if (m.id == id) return m;
    return {id, false};
}

void MapManager::onOpenMap(int32_t id) {
    MAP_TYPE* m = find(id);
    if (!m || m->open) return;
    // Both changes come before the write, so whatever it reads from here is current.
    setNewOpenMap(id);
    m->open = true;
    BrixLocalManager::getInstance()->onWriteLocal();
}

void MapManager::setMapOpen(int32_t id, bool open) {
    if (MAP_TYPE* m = find(id)) m->open = open;
}

}  // namespace game
