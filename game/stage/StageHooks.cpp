/*
 * Keeps the scene table and the hooks in function-local statics, built on first use and shared by
 * all callers.
 */
#include "game/stage/StageHooks.h"

#include <utility>

namespace game {

namespace {
SceneTable& table() {
    static SceneTable t;
    return t;
}
}  // namespace

// Replacing the table invalidates entry pointers handed out earlier.
void setSceneTable(SceneTable t) { table() = std::move(t); }

const SceneTable& getSceneTable() { return table(); }

const SceneEntry* findScene(int32_t scene) {
    auto it = table().scenes.find(scene);
    return it == table().scenes.end() ? nullptr : &it->second;
}

StageHooks& stageHooks() {
    static StageHooks hooks;
    return hooks;
}

}  // namespace game
