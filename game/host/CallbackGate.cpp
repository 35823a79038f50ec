#include "game/host/CallbackGate.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace game::callbacks {

namespace {
// The run now on, 0 for none; runs are counted so that a callback posted in one never acts in
// the next.
std::atomic<int> g_openRun{0};
int g_lastRun = 0;  // the library's thread only
}  // namespace

void openGate() { g_openRun = ++g_lastRun; }

void closeGate() { g_openRun = 0; }

void whileRunning(const char* what, std::function<void()> fn) {
    int run = g_openRun;
    if (run == 0) {
        ENGINE_LOG_WARN("bridge: %s refused: the game is not running", what);
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    if (director->isMainThread()) {
        fn();
        return;
    }
    ENGINE_LOG_WARN("bridge: %s called on another thread; handed to the engine's thread", what);
    director->performOnMainThread([what, run, fn = std::move(fn)] {
        if (g_openRun != run) {
            ENGINE_LOG_WARN("bridge: %s refused: its run has ended", what);
            return;
        }
        fn();
    });
}

}  // namespace game::callbacks
