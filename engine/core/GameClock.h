#pragma once
// Game time and the moments of a frame, for services that stand below the scene graph (the
// HTTP client delivers at the start of a frame, the key-value store persists at its end and
// before the game goes to the background, sounds are stamped with game time). The director
// advances it and runs its frame hooks; the application runs its background hooks.
#include <functional>

#include "engine/core/HookList.h"

namespace engine {

class GameClock {
public:
    static GameClock* getInstance();

    // Seconds of game time: the sum of every frame step's delta since the last reset.
    double now() const { return time_; }
    unsigned long frame() const { return frames_; }
    double lastDelta() const { return lastDelta_; }

    // Run at the start of every frame step, before actions.
    int addFrameHook(std::function<void()> fn) { return frameHooks_.add(std::move(fn)); }
    void removeFrameHook(int id) { frameHooks_.remove(id); }
    // Run at the end of every frame step, after the scheduled callbacks.
    int addEndOfFrameHook(std::function<void()> fn) { return endOfFrameHooks_.add(std::move(fn)); }
    void removeEndOfFrameHook(int id) { endOfFrameHooks_.remove(id); }
    // Run when the application goes to the background, before the game is suspended.
    int addBackgroundHook(std::function<void()> fn) { return backgroundHooks_.add(std::move(fn)); }
    void removeBackgroundHook(int id) { backgroundHooks_.remove(id); }

    // --- for the director and the application
    void advance(double dt) {
        time_ += dt;
        lastDelta_ = dt;
        ++frames_;
    }
    void runFrameHooks() const { frameHooks_.run(); }
    void runEndOfFrameHooks() const { endOfFrameHooks_.run(); }
    void runBackgroundHooks() const { backgroundHooks_.run(); }
    // Time and frame back to 0; the hooks stay with the services that added them.
    void reset() {
        time_ = 0;
        lastDelta_ = 0;
        frames_ = 0;
    }

private:
    GameClock() = default;
    double time_ = 0;
    double lastDelta_ = 0;
    unsigned long frames_ = 0;
    HookList frameHooks_;
    HookList endOfFrameHooks_;
    HookList backgroundHooks_;
};

}  // namespace engine
