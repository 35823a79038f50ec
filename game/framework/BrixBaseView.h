#pragma once
// The base of every view: built once in onRun() at creation, touched through a one-by-one
// listener it may claim on touch down, with the shared hit tests, the grey backdrop, the
// shadow lookup and the zoom presentation of pop-ups.
#include <functional>
#include <string>

#include "engine/event/EventListener.h"
#include "engine/scene/Node.h"
#include "game/framework/BrixReaderManager.h"

namespace engine {
class ScrollView;
}

namespace game {

enum ADD_UI_TYPE {
    ADD_UI_ZOOM = 1,           // the UI node zooms in / out as a whole
    ADD_UI_ZOOM_CHILDREN = 2,  // the UI node's children zoom in one after another, out in reverse
};

class BrixBaseView : public engine::Node {
public:
    static engine::RefPtr<BrixBaseView> create() { return engine::createNode<BrixBaseView>(); }

    // Builds the view; called once by init().
    virtual void onRun() {}
    // What the built view lacks for a child to finish or leave it (a pop-up from a missing or
    // incomplete layout: no close button, no choices); empty when nothing. A view that lacks
    // something is refused at creation with a logged error (create() yields null), so that no
    // pop-up stands in the child's way for good: whoever opens it goes on without it.
    virtual std::string whatIsMissing() { return {}; }
    // Touch handlers; answering true on began claims the touch (moves, end and cancel follow).
    virtual bool onTouchBegan(engine::Touch* touch);
    virtual void onTouchMoved(engine::Touch* touch);
    virtual void onTouchEnded(engine::Touch* touch);
    virtual void onTouchCancelled(engine::Touch* touch);
    // One touch at a time, so that a gesture acts once however many fingers make it. While
    // a finger is down, another one that lands on the view (claimsOtherTouch; by default
    // anywhere) and is claimed takes over: the finger before it no longer reaches the
    // handlers, its end does nothing. One that lands elsewhere passes on without touching
    // the view's state. While the view holds a drag no finger takes over: one that lands
    // on the view is claimed and ignored.
    virtual bool claimsOtherTouch(engine::Touch* touch);
    virtual bool isHoldingDrag();
    // The touch the handlers are following, -1 when none.
    int getActiveTouchId() const { return activeTouch_; }

    // Plain slots; none owns its node (the scene graph does).
    virtual engine::Node* getClickNode() { return clickNode_; }
    virtual void setClickNode(engine::Node* node) { clickNode_ = node; }
    virtual engine::Node* getUINode() { return uiNode_; }
    virtual void setUINode(engine::Node* node) { uiNode_ = node; }
    virtual engine::Node* getUIBgNode() { return uiBgNode_; }
    virtual void setUIBgNode(engine::Node* node) { uiBgNode_ = node; }
    virtual engine::Node* getCallbackNode() { return callbackNode_; }
    virtual void setCallbackNode(engine::Node* node) { callbackNode_ = node; }
    virtual bool getIsClose() { return isClose_; }
    virtual void setIsClose(bool flag) { isClose_ = flag; }

    // `point` in window coordinates. A null node, or one without a parent, is never hit; nor is
    // a hidden one, one of opacity 0, or one under a hidden ancestor.
    static bool getIsClickNode(engine::Node* node, const engine::Vec2& point);
    // The same, hit when the square of side `size` centred on the point meets the node's box.
    static bool getIsClickNodeRect(engine::Node* node, const engine::Vec2& point, float size);
    // The same, with the node's box grown about its centre to at least kMinTouchDp a side (at
    // the screen density the host reports; without one, as a phone 360 dp across measures
    // them): for small buttons a grown-up must hit.
    static constexpr float kMinTouchDp = 48;
    static constexpr float kPhoneWidthDp = 360;
    static float getMinTouchSide();
    static bool getIsClickNodeAtLeast(engine::Node* node, const engine::Vec2& point);
    // A grey backdrop over the whole window, added to this view.
    static constexpr const char* kGrayPicture = "common/hui.png";
    void addGrayLayer();
    // A scene's two editor layouts, added to this view bottom to top: `background`, covering
    // the window, as the UI background node, and `layout`, fitted into the window and placed by
    // `align`, as the UI node; with `timeline` the layout's timeline loops from its first
    // frame. `between` (may be empty) adds what is drawn between the two. Returns the layout.
    engine::Node* addSceneLayouts(const std::string& background, const std::string& layout, ALIGNTYPE align,
                                  bool timeline = false, const std::function<void()>& between = {});
    // A vertical scroll view of `size` named `name`, added at the window's bottom-left, whose
    // touches the view forwards from its own listener (the scroll view's own is off, or it
    // would see them twice); it neither swallows touches nor bounces.
    engine::ScrollView* addForwardedScroll(const engine::Size& size, const std::string& name);
    // The sibling named "yingzi" with the node's tag: its shadow. Null when there is none.
    static engine::Node* getYingZi(engine::Node* node);
    // Adds the pop-up `node` (a view) to this view and zooms it in.
    void addSUINode(engine::Node* node, int type);
    // Zooms the pop-up out, then runs `callback` (may be empty) and removes it. A second
    // request while it is closing is ignored.
    void removeSUINode(engine::Node* node, int type, std::function<void()> callback);

    bool init() override;
    void onEnter() override;
    void onExit() override;

protected:
    ~BrixBaseView() override;
    // A one-by-one swallowing listener bound to the four handlers, one touch at a time.
    engine::RefPtr<engine::EventListenerTouchOneByOne> makeTouchListener();
    // Registers such a listener with a fixed priority, owned (and paused) by this view.
    engine::RefPtr<engine::EventListenerTouchOneByOne> addFixedTouchListener(int priority);
    static void removeTouchListener(engine::RefPtr<engine::EventListenerTouchOneByOne>& listener);

private:
    engine::Node* clickNode_ = nullptr;
    engine::Node* uiNode_ = nullptr;
    engine::Node* uiBgNode_ = nullptr;
    engine::Node* callbackNode_ = nullptr;
    bool isClose_ = false;
    int activeTouch_ = -1;
    engine::RefPtr<engine::EventListenerTouchOneByOne> sceneGraphListener_;
};

// The shell pop-ups (app wall, exit dialog, policy text, rating, customer service): modal,
// their listener has fixed priority -4, ahead of every ordinary view.
class SUIView : public BrixBaseView {
public:
    static constexpr int kTouchPriority = -4;
    static engine::RefPtr<SUIView> create() { return engine::createNode<SUIView>(); }
    void onEnter() override;
    void onExit() override;

protected:
    ~SUIView() override;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

// A view that is one button of its layout: a touch that lands on the button is claimed and its
// lift, wherever it is, presses the button once; other touches pass on, and a cancelled touch
// presses nothing.
class BrixButtonView : public BrixBaseView {
public:
    // The button in the view's layout; null while there is none.
    virtual engine::Node* getButton() = 0;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    ~BrixButtonView() override = default;
    // What a press does.
    virtual void onPress() = 0;
};

// Modal pop-ups one step after the shell pop-ups: fixed priority -3.
class BrixUIView : public BrixBaseView {
public:
    static constexpr int kTouchPriority = -3;
    static engine::RefPtr<BrixUIView> create() { return engine::createNode<BrixUIView>(); }
    void onEnter() override;
    void onExit() override;

protected:
    ~BrixUIView() override;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

}  // namespace game
