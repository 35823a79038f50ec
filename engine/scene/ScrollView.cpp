/*
 * Turns touches into movement of a container node under a fixed view rectangle. A drag moves the
 * container with the finger and records a velocity; on release that velocity starts a fling, or
 * content pulled past an end returns to its clamped offset over a short time. Fling and timed move
 * share one scheduled tick, which unschedules itself when done. The offset is the container's
 * position, and apart from the reset in setContainer it changes through moveContainer, which tells
 * the subclass hook and then the delegate.
 */
#include "engine/scene/ScrollView.h"

#include <cmath>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// One key for both fling and animation, so at most one tick is scheduled at a time.
constexpr const char* kTickKey = "scroll_tick";
// Inertia keeps this share of its speed per 1/60 s, and stops below kMinFlingSpeed.
constexpr float kFlingDecay = 0.95f;
// At 60 frames a second a 600 pixel fling falls below this after 59 steps, about a second.
constexpr float kMinFlingSpeed = 30;  // pixels per second
// Past an end, a fling is braked hard before it springs back.
constexpr float kOverDecay = 0.6f;
constexpr float kSpringBack = 0.15f;  // seconds
constexpr float kAnimatedOffset = 0.15f;
// A release this long after the last move is a stop, not a fling.
constexpr double kFlingWindow = 0.1;
}  // namespace

ScrollView::ScrollView() = default;
ScrollView::~ScrollView() {
    if (listener_) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
}

RefPtr<ScrollView> ScrollView::create(const Size& viewSize, Node* container) {
    auto v = createNode<ScrollView>();
    if (!v) return nullptr;
    v->setViewSize(viewSize);
    if (container) v->setContainer(container);
    return v;
}

bool ScrollView::init() {
    setContainer(Node::create());
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    // The base class version is called by name because this class's own setContentSize resizes the
    // container instead.
    Node::setContentSize(size);
    if (container_) moveContainer(clamp(getContentOffset()));
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_.get()) return;
    if (container_) removeChild(container_);
    container_ = container;
    container_->setAnchorPoint(Vec2());
    container_->setPosition(Vec2());
    addChild(container_);
}

// A new size moves the lower bound, so the current offset is clamped again at once.
void ScrollView::setContentSize(const Size& size) {
    if (!container_) return;
    container_->setContentSize(size);
    moveContainer(clamp(getContentOffset()));
}

const Size& ScrollView::getContentSize() const { return container_->getContentSize(); }

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

Vec2 ScrollView::maxContainerOffset() const { return Vec2(); }

// A 300 high content in a 100 high view gives y = -200; at scale 2 it gives -500. Needs a
// container.
Vec2 ScrollView::minContainerOffset() const {
    const Size& c = container_->getContentSize();
    return Vec2(viewSize_.width - c.width * container_->getScaleX(), viewSize_.height - c.height * container_->getScaleY());
}

Vec2 ScrollView::clamp(const Vec2& o) const {
    // A content smaller than the view rests at its top left: x at the maximum (0), y at
    // the minimum (view height - content height).
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // The nesting differs on purpose: the outer call wins when the bounds cross. With a 60 high
    // content in a 100 high view, lo.y is 40 and hi.y is 0, so y becomes 40.
    return Vec2(std::min(std::max(o.x, lo.x), hi.x), std::max(std::min(o.y, hi.y), lo.y));
}

// The tolerance keeps float rounding from starting a spring-back.
bool ScrollView::outOfBounds(const Vec2& o) const {
    Vec2 c = clamp(o);
    return std::fabs(c.x - o.x) > 0.01f || std::fabs(c.y - o.y) > 0.01f;
}

// An unchanged offset returns early, so neither the hook nor the delegate hears of it. The hook
// runs first, so a subclass is up to date when the delegate is called.
void ScrollView::moveContainer(const Vec2& offset) {
    if (offset == container_->getPosition()) return;
    container_->setPosition(offset);
    onScrolled();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::onScrolled() {}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedOffset);
        return;
    }
    // A fling or animation still running would carry the content away from the new offset on the
    // next tick.
    stopScrolling();
    moveContainer(clamp(offset));
}

// Passing the current offset makes a spring-back: pulled to y = 25 with a maximum of 0, the
// content animates from 25 to 0. Zero or negative seconds jump there directly, which also keeps
// tick from dividing by zero.
void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    stopScrolling();
    Vec2 to = clamp(offset);
    if (seconds <= 0) {
        moveContainer(to);
        return;
    }
    animating_ = true;
    animFrom_ = getContentOffset();
    animTo_ = to;
    animDuration_ = seconds;
    animElapsed_ = 0;
    ensureTicking();
}

// Leaves the touch state alone, so a finger that is down can go on dragging.
void ScrollView::stopScrolling() {
    flinging_ = false;
    animating_ = false;
    velocity_ = Vec2();
    unschedule(kTickKey);
}

void ScrollView::ensureTicking() {
    if (!isScheduled(kTickKey)) schedule([this](float dt) { tick(dt); }, kTickKey);
}

void ScrollView::tick(float dt) {
    if (animating_) {
        animElapsed_ += dt;
        // The small margin makes the last step land on exactly 1 despite rounding in the summed
        // time.
        float t = animElapsed_ >= animDuration_ - 1e-6f ? 1.0f : animElapsed_ / animDuration_;
        moveContainer(Vec2::lerp(animFrom_, animTo_, t));
        if (t >= 1) {
            animating_ = false;
            unschedule(kTickKey);
        }
        return;
    }
    if (!flinging_) {
        unschedule(kTickKey);
        return;
    }
    Vec2 next = getContentOffset() + velocity_ * dt;
    // Raising the decay to dt * 60 makes it independent of frame rate: one step of 1/30 s gives
    // 0.9025, the same as two of 1/60 s.
    float decay = std::pow(kFlingDecay, dt * 60);
    if (!bounceable_) {
        Vec2 c = clamp(next);
        // Each axis stops separately, so a diagonal fling that meets one edge goes on along the
        // other.
        if (c.x != next.x) velocity_.x = 0;
        if (c.y != next.y) velocity_.y = 0;
        next = c;
    } else if (outOfBounds(next)) {
        decay = std::pow(kOverDecay, dt * 60);
    }
    velocity_ *= decay;
    moveContainer(next);
    if (velocity_.length() < kMinFlingSpeed) {
        flinging_ = false;
        velocity_ = Vec2();
        if (outOfBounds(getContentOffset()))
            setContentOffsetInDuration(getContentOffset(), kSpringBack);  // clamped: springs back
        else
            unschedule(kTickKey);
    }
}

Rect ScrollView::getViewRectInWorld() const {
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height));
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // One finger at a time: a second touch is refused until the first has ended or been let go.
    if (!touch || touchId_ >= 0) return false;
    if (!isVisibleInTree()) return false;
    if (!getViewRectInWorld().containsPoint(touch->getLocation())) return false;
    stopScrolling();
    touchId_ = touch->getId();
    touchStart_ = lastTouch_ = touch->getLocation();
    lastMoveTime_ = Director::getInstance()->getGameTime();
    velocity_ = Vec2();
    dragging_ = true;
    touchMoved_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!touch || touch->getId() != touchId_ || !dragging_) return;
    Vec2 now = touch->getLocation();
    if (!touchMoved_) {
        // Only travel the view can scroll along counts: a tap that wobbles across a vertical
        // strip stays a tap.
        if (scrollableTravel(touchStart_, now) <= kTapSlop) return;
        touchMoved_ = true;
    }
    // The finger's travel in the view's own space (the view may be scaled or turned).
    Vec2 delta = convertToNodeSpace(now) - convertToNodeSpace(lastTouch_);
    lastTouch_ = now;
    if (direction_ == Direction::Vertical) delta.x = 0;
    if (direction_ == Direction::Horizontal) delta.y = 0;
    double t = Director::getInstance()->getGameTime();
    double dt = t - lastMoveTime_;
    if (dt > 1e-6) {
        // Intervals under 1/60 s count as 1/60 s, so a 12 pixel move gives at most 720 pixels per
        // second.
        velocity_ = delta / static_cast<float>(std::max(dt, 1.0 / 60));
        lastMoveTime_ = t;
    } else {
        // Several moves in one frame add up to that frame's travel.
        velocity_ += delta * 60.0f;
    }
    Vec2 next = getContentOffset() + delta;
    moveContainer(bounceable_ ? next : clamp(next));
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!touch || touch->getId() != touchId_) return;
    // A finger that rested before lifting still has its old velocity stored; the time check keeps
    // that from becoming a fling.
    bool fling = touchMoved_ && Director::getInstance()->getGameTime() - lastMoveTime_ <= kFlingWindow &&
                 velocity_.length() >= kMinFlingSpeed;
    endTouch();
    if (fling) {
        flinging_ = true;
        ensureTicking();
    } else if (outOfBounds(getContentOffset())) {
        setContentOffsetInDuration(getContentOffset(), kSpringBack);
    }
}

void ScrollView::onTouchCancelled(Touch* touch) { onTouchEnded(touch); }

void ScrollView::letGo() {
    if (touchId_ < 0) return;
    endTouch();
    stopScrolling();
    if (outOfBounds(getContentOffset())) setContentOffsetInDuration(getContentOffset(), kSpringBack);
}

// Drops the axis that does not scroll in view space, then measures the rest in world space.
// Subtracting the converted origin removes the view's position, leaving only scale and rotation.
float ScrollView::scrollableTravel(const Vec2& fromWorld, const Vec2& toWorld) const {
    Vec2 d = convertToNodeSpace(toWorld) - convertToNodeSpace(fromWorld);
    if (direction_ == Direction::Vertical) d.x = 0;
    if (direction_ == Direction::Horizontal) d.y = 0;
    return convertToWorldSpace(d).distance(convertToWorldSpace(Vec2()));
}

// touchMoved_ stays set until the next touch begins, so isTouchMoved still tells a scroll from a
// tap after release.
void ScrollView::endTouch() {
    touchId_ = -1;
    dragging_ = false;
}

void ScrollView::setTouchEnabled(bool enabled) {
    // The wish is remembered even when the view is not running; onEnter then registers the
    // listener.
    wantListener_ = enabled;
    if (!enabled && listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    } else if (enabled && !listener_ && isRunning()) {
        registerListener();
    }
}

void ScrollView::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

// The callbacks hold a plain pointer to this view, so onExit and the destructor remove the
// listener. They call virtual handlers, so overrides in subclasses take effect.
void ScrollView::registerListener() {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void ScrollView::onEnter() {
    Node::onEnter();
    if (wantListener_ && !listener_) registerListener();
}

void ScrollView::onExit() {
    if (listener_) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_ = nullptr;
    }
    // Forgets the finger, since its end will not arrive without the listener; otherwise
    // onTouchBegan would refuse touches after re-entry.
    endTouch();
    Node::onExit();
}

void ScrollView::cleanup() {
    // Clean-up cancels the tick that drives inertia and animations: they end here.
    flinging_ = animating_ = false;
    velocity_ = Vec2();
    Node::cleanup();
}

void ScrollView::visit(Renderer& renderer, const DrawState& parent) {
    if (!isVisible()) return;
    if (!clipping_) {
        Node::visit(renderer, parent);
        return;
    }
    AffineTransform t = parent.transform * getNodeToParentTransform();
    // The clip is an upright rectangle in target pixels, so it cannot follow the slanted edges of
    // a turned view. The pop below must match this push.
    renderer.pushClip(t.applyToRect(Rect(0, 0, viewSize_.width, viewSize_.height)));
    Node::visit(renderer, parent);
    renderer.popClip();
}

}  // namespace engine
