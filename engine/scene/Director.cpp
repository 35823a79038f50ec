#include "engine/scene/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/action/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
double gameClock() { return Director::getInstance()->getGameTime(); }
}  // namespace

Director* Director::getInstance() {
    // Lives for the whole process, like the game's managers; never destroyed so that
    // nodes released during static destruction still find it.
    static Director* instance = new Director();
    return instance;
}

Director::Director() : scheduler_(new Scheduler), actions_(new ActionManager), events_(new EventDispatcher) {
    log::setClock(&gameClock);
}

void Director::setWinSize(Size s) { winSize_ = s; }

Rect Director::getSafeAreaRect() const {
    return hasSafeArea_ ? safeArea_ : Rect(0, 0, winSize_.width, winSize_.height);
}

void Director::runWithScene(Scene* scene) {
    RefPtr<Scene> old = scene_;
    scene_ = scene;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    if (scene_) scene_->onEnter();
}

void Director::performOnMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

int Director::addFrameHook(std::function<void()> fn) {
    frameHooks_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}

void Director::removeFrameHook(int id) {
    for (auto it = frameHooks_.begin(); it != frameHooks_.end(); ++it)
        if (it->first == id) {
            frameHooks_.erase(it);
            return;
        }
}

int Director::addEndOfFrameHook(std::function<void()> fn) {
    endOfFrameHooks_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}

void Director::removeEndOfFrameHook(int id) {
    for (auto it = endOfFrameHooks_.begin(); it != endOfFrameHooks_.end(); ++it)
        if (it->first == id) {
            endOfFrameHooks_.erase(it);
            return;
        }
}

int Director::addPurgeHook(std::function<void()> fn) {
    purgeHooks_.emplace_back(nextHookId_, std::move(fn));
    return nextHookId_++;
}

void Director::removePurgeHook(int id) {
    for (auto it = purgeHooks_.begin(); it != purgeHooks_.end(); ++it)
        if (it->first == id) {
            purgeHooks_.erase(it);
            return;
        }
}

void Director::purgeCachedData() {
    auto hooks = purgeHooks_;
    for (auto& h : hooks) h.second();
}

void Director::stepFrame(double dt) {
    if (!animating_) return;
    if (dt < 0) dt = 0;
    time_ += dt;
    lastDelta_ = dt;
    ++frames_;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queue_);
    }
    for (auto& fn : work) fn();
    auto hooks = frameHooks_;
    for (auto& h : hooks) h.second();
    actions_->update(dt);
    scheduler_->update(dt);
    auto endHooks = endOfFrameHooks_;
    for (auto& h : endHooks) h.second();
}

void Director::drawFrame() {
    if (!renderer_ || !scene_) return;
    renderer_->beginFrame(Color4B(0, 0, 0, 255));
    scene_->visit(*renderer_, DrawState{});
    renderer_->endFrame();
}

void Director::reset() {
    RefPtr<Scene> old = scene_;
    scene_ = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
    }
    old = nullptr;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    events_->removeAllEventListeners();
    time_ = 0;
    frames_ = 0;
    lastDelta_ = 0;
    animating_ = true;
    ending_ = false;
    hasSafeArea_ = false;
}

}  // namespace engine
