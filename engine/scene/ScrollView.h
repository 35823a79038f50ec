#pragma once
// A window onto a larger container: the container (the content) moves under a view
// rectangle of the scroll view's own size, anchored at its bottom-left corner. The content
// offset is the container's position in the view; it lies between the minimum offset
// (view size - content size, so the content's top right meets the view's top right) and
// zero (the content's bottom left at the view's), and a content smaller than the view rests
// against the view's top left. Drawing is clipped to the view rectangle.
//
// Touches: the view has a scene-graph listener of its own (swallowing by default), and its
// touch handlers are public so that a parent with its own listener can forward touches
// instead. A touch is taken only inside the view rectangle, while the view and all its
// ancestors are visible. A move of more than kTapSlop pixels along a scrolling axis turns the
// touch into a scroll;
// letting go after a quick move flings the content on with inertia; with bounce on, the
// content can be pulled past its ends and springs back when let go.
#include <memory>

#include "engine/scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class ScrollView;
class Touch;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset.
    virtual void scrollViewDidScroll(ScrollView*) {}
    // After a change of the container's zoom.
    virtual void scrollViewDidZoom(ScrollView*) {}
};

class ScrollView : public Node {
public:
    enum class Direction { Horizontal, Vertical, Both };
    // Finger travel (window pixels) that makes a touch a scroll rather than a tap.
    static constexpr float kTapSlop = 10;

    // `container` null: an empty node is made. The container's anchor becomes (0, 0).
    static RefPtr<ScrollView> create(const Size& viewSize, Node* container = nullptr);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    // The content size is the container's (Node::getContentSize on a Node* reads the view size).
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const;

    // Moves the content; clamped to the bounds unless bounce is on and it is a drag.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Moves the content to `offset` (clamped) over `seconds` of game time.
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // At once to the minimum offset (a vertical view shows the top of its content).
    void scrollToMinOffset() { setContentOffset(minContainerOffset()); }

    void setBounceable(bool b) { bounceable_ = b; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool c) { clipping_ = c; }
    bool isClippingToBounds() const { return clipping_; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }

    // The view's own listener; off, the view only scrolls from forwarded touches.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return listener_ != nullptr; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }

    // The view rectangle in world space.
    Rect getViewRectInWorld() const;
    // A finger is down on the view / it has moved far enough to scroll.
    bool isTouching() const { return touchId_ >= 0; }
    int getTouchId() const { return touchId_; }
    bool isDragging() const { return dragging_; }
    bool isTouchMoved() const { return touchMoved_; }
    // Inertia or an animated offset is under way.
    bool isScrolling() const { return flinging_ || animating_; }
    // Stops inertia and offset animations where the content stands.
    void stopScrolling();

    // Touch handlers, also for a parent to forward touches to.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // The finger on the view is taken from it without a fling: the content stops where it
    // stands (springing back when pulled past an end), and that finger's later moves and
    // end do nothing.
    virtual void letGo();

    void visit(Renderer& renderer, const DrawState& parent) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    ScrollView();
    bool init() override;

protected:
    ~ScrollView() override;
    // Called after every change of the offset (TableView refreshes its cells here).
    virtual void onScrolled();

private:
    Vec2 clamp(const Vec2& offset) const;
    // World distance between two world points along the axes the view scrolls.
    float scrollableTravel(const Vec2& fromWorld, const Vec2& toWorld) const;
    bool outOfBounds(const Vec2& offset) const;
    void moveContainer(const Vec2& offset);
    void tick(float dt);
    void ensureTicking();
    void endTouch();
    void registerListener();

    Size viewSize_;
    Direction direction_ = Direction::Both;
    RefPtr<Node> container_;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool swallow_ = true;
    ScrollViewDelegate* delegate_ = nullptr;
    RefPtr<EventListenerTouchOneByOne> listener_;
    bool wantListener_ = true;

    int touchId_ = -1;
    Vec2 touchStart_;      // world
    Vec2 lastTouch_;       // world
    double lastMoveTime_ = 0;
    Vec2 velocity_;        // view-space pixels per second
    bool dragging_ = false;
    bool touchMoved_ = false;

    bool flinging_ = false;
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animDuration_ = 0, animElapsed_ = 0;
};

}  // namespace engine
