#include "engine/core/GameClock.h"

namespace engine {

GameClock* GameClock::getInstance() {
    // Never destroyed, like the director that drives it: services removing their hooks during
    // static destruction still find it.
    static GameClock* instance = new GameClock();
    return instance;
}

}  // namespace engine
