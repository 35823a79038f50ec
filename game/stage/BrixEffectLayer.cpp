/*
 * Runs the star bursts, the particle effects and the touch guard around dragged views. Entering
 * the layer starts the star timer and registers a swallowing touch listener; leaving it undoes
 * both. The listener asks guards(), which matches the children named "drop_view" against the
 * flights recorded by beginFlight and endFlight: a view without a flight is still being dragged
 * and blocks every new touch, a view with one blocks only touches on its target item.
 */
#include "game/stage/BrixEffectLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/core/Random.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

namespace {
constexpr const char* kStarKey = "screen_star";
constexpr const char* kDropViewName = "drop_view";
}  // namespace

void BrixEffectLayer::onEnter() {
    Layer::onEnter();
    schedule([this](float) {
        // The timer runs whether stars are wanted or not; the flag is read on each tick, so
        // switching it takes effect at the next one.
        if (getIsScreenStar()) addScreenStar();
    }, kStarKey, kStarInterval);

    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // A listener left from an earlier entry goes first, so that at most one guard is registered.
    if (listener_) events->removeEventListener(listener_);
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // True claims the touch, and swallowing then keeps it from listeners that come later; false
    // lets it pass on.
    listener_->onTouchBegan = [this](engine::Touch* t) { return guards(t->getLocation()); };
    events->addEventListenerWithFixedPriority(listener_, kDragGuardPriority, this);
}

void BrixEffectLayer::beginFlight(engine::Node* view, engine::Node* item) {
    // Dropping the older entry keeps one flight per view, so guards() finds the newest target.
    endFlight(view);
    if (view) flights_.push_back({view, item});
}

void BrixEffectLayer::endFlight(engine::Node* view) {
    for (auto it = flights_.begin(); it != flights_.end();)
        it = it->view.get() == view ? flights_.erase(it) : std::next(it);
}

bool BrixEffectLayer::guards(const engine::Vec2& point) {
    // Flights whose view was taken off this layer (a cleared layer) guard nothing.
    for (auto it = flights_.begin(); it != flights_.end();)
        it = it->view->getParent() != this ? flights_.erase(it) : std::next(it);
    for (auto& child : getChildren()) {
        if (child->getName() != kDropViewName) continue;
        auto flight = std::find_if(flights_.begin(), flights_.end(),
                                   [&](const Flight& f) { return f.view == child; });
        // A drag under way: no other touch may start.
        if (flight == flights_.end()) return true;
        // Flying home: a touch on that item would grab it before it is back.
        engine::Node* item = flight->item.get();
        // An item that is null or out of the running scene cannot be grabbed, so it holds no touch
        // back.
        if (item && item->isRunning() && item->getWorldBoundingBox().containsPoint(point)) return true;
    }
    return false;
}

void BrixEffectLayer::onExit() {
    unschedule(kStarKey);
    if (listener_) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_ = nullptr;
    Layer::onExit();
}

void BrixEffectLayer::addParticle(const std::string& file, const engine::Vec2& position) {
    auto particle = engine::ParticleSystem::create(file);
    if (!particle) return;
    // A burst goes when it has played out, so that effects fired again and again (the show's
    // fireworks) do not pile up in the layer; an endless one stays until the layer is emptied.
    particle->setAutoRemoveOnFinish(true);
    particle->setPosition(position);
    particle->setScale(BrixScreenManager::getScreenSmallScale(680, 1024));
    addChild(particle);
}

void BrixEffectLayer::addParticle(const std::string& file, engine::Node* node) {
    if (!node) return;
    engine::Vec2 p = node->getPosition();
    // A node without a parent has its own position taken as the window position.
    if (node->getParent()) p = node->getParent()->convertToWorldSpace(p);
    addParticle(file, p);
}

void BrixEffectLayer::addScreenStar() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    int w = static_cast<int>(std::floor(win.width));
    int h = static_cast<int>(std::floor(win.height));
    float big = BrixScreenManager::getScreenBigScale(680, 1024);
    using namespace engine;
    for (int i = 0; i < 5; ++i) {
        auto star = Sprite::create(kStarPicture);
        if (!star) return;
        addChild(star);
        star->setScale(0);
        int x = randomMod(w);
        int y = randomMod(h);
        star->setPosition(static_cast<float>(x), static_cast<float>(y));
        // The draw is 0 to 9, so a star grows to between 0 and 0.9 of the screen scale: a draw of
        // 7 at scale 1.5 gives 1.05.
        float target = static_cast<float>(randomMod(10)) / 10.0f * big;
        // A star lives 0.3 + 0.5 + 0.3 = 1.1 s and then removes itself; at five stars every 0.1 s
        // about 55 exist at once.
        star->runAction(Sequence::create({ScaleTo::create(0.3, target), RotateTo::create(0.5, 20),
                                          FadeTo::create(0.3, 0), RemoveSelf::create()}));
    }
}

}  // namespace game
