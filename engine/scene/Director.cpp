#include "engine/scene/Director.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
double gameClock() { return GameClock::getInstance()->now(); }

// Draw order of every node under `node`: children with negative z, the node, the rest.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, unsigned>& order, unsigned& next) {
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(children[i], order, next);
    order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}
}  // namespace

Director* Director::getInstance() {
    // Lives for the whole process, like the game's managers; never destroyed so that
    // nodes released during static destruction still find it.
    static Director* instance = new Director();
    return instance;
}

Director::Director() : scheduler_(new Scheduler), actions_(new ActionManager), events_(new EventDispatcher) {
    log::setClock(&gameClock);
    // Touches go to the listeners of the running scene, the node drawn on top first.
    EventDispatcher::SceneGraph graph;
    graph.isWaiting = [](const Node* node) { return !node->isRunning() || node->isPaused(); };
    graph.numberInDrawOrder = [this](std::unordered_map<const Node*, unsigned>& order) {
        unsigned next = 0;
        if (scene_) numberInDrawOrder(scene_.get(), order, next);
    };
    events_->setSceneGraph(std::move(graph));
}

void Director::setWinSize(Size s) { winSize_ = s; }

Rect Director::getSafeAreaRect() const {
    return hasSafeArea_ ? safeArea_ : Rect(0, 0, winSize_.width, winSize_.height);
}

void Director::runWithScene(Scene* scene) {
    // This reference keeps the old scene alive through onExit and cleanup, although scene_ already
    // names the new one.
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

void Director::purgeCachedData() { purgeHooks_.run(); }

void Director::stepFrame(double dt) {
    if (!animating_) return;
    if (dt < 0) dt = 0;
    GameClock* clock = GameClock::getInstance();
    clock->advance(dt);
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queue_);
    }
    for (auto& fn : work) fn();
    clock->runFrameHooks();
    actions_->update(dt);
    scheduler_->update(dt);
    clock->runEndOfFrameHooks();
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
    GameClock::getInstance()->reset();
    animating_ = true;
    ending_ = false;
    hasSafeArea_ = false;
    density_ = 0;
}

}  // namespace engine
