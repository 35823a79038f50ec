/*
 * Hands out one game delegate, made on first call and kept.
 */
#include "game/GameEntry.h"

#include "game/shell/GameApp.h"

namespace game::entry {

engine::ApplicationDelegate& gameDelegate() {
    static GameAppDelegate* game = new GameAppDelegate;
    return *game;
}

}  // namespace game::entry
