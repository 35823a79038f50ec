// The shipped game has no fixture scenes.
#include "game/GameEntry.h"

namespace game::entry {

engine::ApplicationDelegate* demoDelegate() { return nullptr; }

}  // namespace game::entry
