#pragma once
// The frame loop's owner: the one running scene, the window size and safe area, game time,
// and the per-frame step (main-thread work, actions, scheduled callbacks, then drawing).
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/GameClock.h"
#include "engine/core/HookList.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    // Replaces the running scene at once: the old one leaves (and is cleaned up), the new one enters.
    void runWithScene(Scene* scene);
    Scene* getRunningScene() const { return scene_.get(); }

    Size getWinSize() const { return winSize_; }
    void setWinSize(Size s);
    // Defaults to the whole window until a backend or a test sets it.
    Rect getSafeAreaRect() const;
    void setSafeAreaRect(const Rect& r) { safeArea_ = r; hasSafeArea_ = true; }
    // Window pixels per dp, as the host reports the screen; 0 until it does.
    float getScreenDensity() const { return density_; }
    void setScreenDensity(float pixelsPerDp) { density_ = pixelsPerDp > 0 ? pixelsPerDp : 0; }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    // Game time lives in the GameClock, which services below the scene graph read.
    double getGameTime() const { return GameClock::getInstance()->now(); }
    unsigned long getFrameCount() const { return GameClock::getInstance()->frame(); }
    double getLastDelta() const { return GameClock::getInstance()->lastDelta(); }

    // One frame's update: game time += dt, main-thread tasks and frame hooks, actions,
    // scheduled callbacks. Nothing runs while the loop is stopped.
    void stepFrame(double dt);
    // Draws the running scene through the renderer, if one is set.
    void drawFrame();
    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }

    // The loop stops while the application is in the background.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Asks the backend to end the loop and quit.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    // Runs fn on the main thread at the start of the next frame step. Safe from any thread.
    void performOnMainThread(std::function<void()> fn);
    // The engine's main thread: the one that creates the Director, unless a host that owns
    // the frame loop on a thread of its own names that one when it starts the game.
    void setMainThread(std::thread::id id) { mainThread_.store(id); }
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_.load(); }
    // Called at the start of every frame step, before actions (the HTTP client delivers here).
    int addFrameHook(std::function<void()> fn) { return GameClock::getInstance()->addFrameHook(std::move(fn)); }
    void removeFrameHook(int id) { GameClock::getInstance()->removeFrameHook(id); }
    // Called at the end of every frame step, after the scheduled callbacks (the key-value
    // store persists the frame's writes here).
    int addEndOfFrameHook(std::function<void()> fn) {
        return GameClock::getInstance()->addEndOfFrameHook(std::move(fn));
    }
    void removeEndOfFrameHook(int id) { GameClock::getInstance()->removeEndOfFrameHook(id); }

    // Caches register what to drop when the scene switcher purges behind the loading curtain.
    int addPurgeHook(std::function<void()> fn) { return purgeHooks_.add(std::move(fn)); }
    void removePurgeHook(int id) { purgeHooks_.remove(id); }
    void purgeCachedData();

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actions_; }
    EventDispatcher* getEventDispatcher() const { return events_; }

    // Back to a fresh state: no scene, time 0, no listeners or pending work (tests, shutdown).
    void reset();

private:
    Director();
    RefPtr<Scene> scene_;
    Size winSize_{1080, 1920};
    Rect safeArea_;
    bool hasSafeArea_ = false;
    float density_ = 0;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    bool ending_ = false;
    Renderer* renderer_ = nullptr;
    Scheduler* scheduler_;
    ActionManager* actions_;
    EventDispatcher* events_;
    std::atomic<std::thread::id> mainThread_{std::this_thread::get_id()};
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    HookList purgeHooks_;
};

}  // namespace engine
