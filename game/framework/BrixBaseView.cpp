/*
 * Carries a view from its creation to its closing zoom: creation builds it and refuses an
 * incomplete one, entering the scene registers a touch listener, leaving drops it. The listener
 * follows one finger by its id in activeTouch_ and passes that finger's events to the virtual
 * handlers, which can use the hit tests to pick a node. The modal views take a fixed-priority
 * listener in place of the scene-graph one, and the button view presses on the lift. A pop-up is
 * added and zoomed in by its opener, which later zooms it out, runs a callback and detaches it.
 */
#include "game/framework/BrixBaseView.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/framework/ScreenFit.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// The checks both hit tests share: the node can be seen and touched at all.
bool isTouchable(Node* node) {
    // The hit tests convert the point through the parent, so a node without one must be refused
    // before they get there.
    return node && node->getParent() && node->isVisible() && node->getOpacity() != 0 &&
           screen::ancestorsVisible(node);
}

}  // namespace

// The listener's handlers hold a bare pointer to this view, so the listener must be off the
// dispatcher before the view is gone.
BrixBaseView::~BrixBaseView() { removeTouchListener(sceneGraphListener_); }

bool BrixBaseView::init() {
    onRun();
    std::string missing = whatIsMissing();
    if (missing.empty()) return true;
    ENGINE_LOG_ERROR("view not shown: %s", missing.c_str());
    return false;
}

bool BrixBaseView::onTouchBegan(engine::Touch*) { return false; }
void BrixBaseView::onTouchMoved(engine::Touch*) {}
void BrixBaseView::onTouchEnded(engine::Touch*) {}
// A cancel counts as a lift unless overridden; a view whose lift does something final has to
// override this, as the button view does.
void BrixBaseView::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }
bool BrixBaseView::claimsOtherTouch(engine::Touch*) { return true; }
bool BrixBaseView::isHoldingDrag() { return false; }

RefPtr<engine::EventListenerTouchOneByOne> BrixBaseView::makeTouchListener() {
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The listener lives no longer than this view (the dispatcher drops it with its owner).
    // A new listener follows no touch yet (the old one went with whatever it followed).
    activeTouch_ = -1;
    // A handler may take this view down (a pop-up closing itself): it is held while it runs.
    listener->onTouchBegan = [this](engine::Touch* t) {
        RefPtr<BrixBaseView> keep(this);
        // A finger whose end this view missed (lifted while it was paused) holds nothing.
        bool busy = activeTouch_ >= 0 && activeTouch_ != t->getId() && dispatcher()->touchLocation(activeTouch_, nullptr);
        if (busy) {
            // Not on this view: the finger it follows goes on undisturbed.
            if (!claimsOtherTouch(t)) return false;
            // Claimed and ignored: nothing takes a drag over.
            if (isHoldingDrag()) return true;
        }
        // On a refusal activeTouch_ is left alone, so an earlier finger is still followed. While
        // the handler runs, getActiveTouchId() still gives that earlier finger.
        if (!onTouchBegan(t)) return false;
        // The newest finger takes over; the one before is lifted or cancelled to no effect.
        activeTouch_ = t->getId();
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* t) {
        if (t->getId() != activeTouch_) return;
        RefPtr<BrixBaseView> keep(this);
        onTouchMoved(t);
    };
    listener->onTouchEnded = [this](engine::Touch* t) {
        if (t->getId() != activeTouch_) return;
        RefPtr<BrixBaseView> keep(this);
        // Cleared before the handler runs, so inside it getActiveTouchId() already answers -1.
        activeTouch_ = -1;
        onTouchEnded(t);
    };
    listener->onTouchCancelled = [this](engine::Touch* t) {
        if (t->getId() != activeTouch_) return;
        RefPtr<BrixBaseView> keep(this);
        activeTouch_ = -1;
        onTouchCancelled(t);
    };
    return listener;
}

RefPtr<engine::EventListenerTouchOneByOne> BrixBaseView::addFixedTouchListener(int priority) {
    auto listener = makeTouchListener();
    dispatcher()->addEventListenerWithFixedPriority(listener, priority, this);
    return listener;
}

// Takes the caller's own reference and nulls it, so a second call, as from the destructor after
// onExit(), does nothing.
void BrixBaseView::removeTouchListener(RefPtr<engine::EventListenerTouchOneByOne>& listener) {
    if (listener) dispatcher()->removeEventListener(listener);
    listener = nullptr;
}

void BrixBaseView::onEnter() {
    // Re-entering after a move between parents must not leave two listeners behind.
    removeTouchListener(sceneGraphListener_);
    sceneGraphListener_ = makeTouchListener();
    dispatcher()->addEventListenerWithSceneGraphPriority(sceneGraphListener_, this);
    Node::onEnter();
}

// A finger still down at this point is lost to the view: the listener made on re-entry starts with
// no finger to follow.
void BrixBaseView::onExit() {
    removeTouchListener(sceneGraphListener_);
    Node::onExit();
}

bool BrixBaseView::getIsClickNode(Node* node, const Vec2& point) {
    if (!isTouchable(node)) return false;
    // The bounding box is in the parent's space, so the point goes there and not into the node's
    // own space.
    Vec2 local = node->getParent()->convertToNodeSpace(point);
    return node->getBoundingBox().containsPoint(local);
}

bool BrixBaseView::getIsClickNodeRect(Node* node, const Vec2& point, float size) {
    if (!isTouchable(node)) return false;
    Vec2 local = node->getParent()->convertToNodeSpace(point);
    // The side is in the parent's units, not window pixels: under a parent shown at half scale, a
    // size of 40 covers 20 pixels.
    engine::Rect square(local.x - size / 2, local.y - size / 2, size, size);
    return node->getBoundingBox().intersects(square);
}

// In window pixels: a density of 3 gives 48 * 3 = 144; with no density, a window 720 wide gives
// 720 * 48 / 360 = 96.
float BrixBaseView::getMinTouchSide() {
    auto* director = engine::Director::getInstance();
    if (float density = director->getScreenDensity(); density > 0) return kMinTouchDp * density;
    // No density from the host: the window as a phone 360 dp across.
    return director->getWinSize().width * kMinTouchDp / kPhoneWidthDp;
}

bool BrixBaseView::getIsClickNodeAtLeast(Node* node, const Vec2& point) {
    if (!isTouchable(node)) return false;
    // In window space: the box's world extent, grown where it is short of the side.
    Node* parent = node->getParent();
    engine::Rect box = node->getBoundingBox();
    Vec2 a = parent->convertToWorldSpace(Vec2(box.minX(), box.minY()));
    Vec2 b = parent->convertToWorldSpace(Vec2(box.maxX(), box.maxY()));
    float side = getMinTouchSide();
    // A mirrored parent swaps the two corners in window space, so the lower and upper ends are
    // sorted out again here.
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    // Each axis grows by itself: with a side of 96, a box 60 wide and 200 high gains 18 at the
    // left and right and keeps its height.
    if (x1 - x0 < side) {
        float grow = (side - (x1 - x0)) / 2;
        x0 -= grow;
        x1 += grow;
    }
    if (y1 - y0 < side) {
        float grow = (side - (y1 - y0)) / 2;
        y0 -= grow;
        y1 += grow;
    }
    return point.x >= x0 && point.x <= x1 && point.y >= y0 && point.y <= y1;
}

void BrixBaseView::addGrayLayer() {
    auto gray = engine::Sprite::create(kGrayPicture);
    if (!gray) return;
    engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Size image = gray->getContentSize();
    gray->setPosition(win.width / 2, win.height / 2);
    // Each axis is stretched separately, so the picture's proportions are not kept. The check
    // avoids dividing by zero for a picture without a size.
    if (image.width > 0 && image.height > 0) gray->setScale(win.width / image.width, win.height / image.height);
    addChild(gray);
}

Node* BrixBaseView::addSceneLayouts(const std::string& background, const std::string& layout, ALIGNTYPE align,
                                    bool timeline, const std::function<void()>& between) {
    auto bg = BrixReaderManager::getNodeFromStudio680_1024(background, ALIGN_CENTER, SCALE_BIG);
    addChild(bg);
    setUIBgNode(bg);
    // Runs after the background is in place and before the UI node is set, so in a new view
    // getUINode() is still null inside it.
    if (between) between();
    auto ui = timeline ? BrixReaderManager::getActionNodeFromStudio(layout, align, SCALE_SMALL, true)
                       : BrixReaderManager::getNodeFromStudio680_1024(layout, align, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
    return ui.get();
}

engine::ScrollView* BrixBaseView::addForwardedScroll(const engine::Size& size, const std::string& name) {
    auto scroll = engine::ScrollView::create(size);
    scroll->setDirection(engine::ScrollView::Direction::Vertical);
    scroll->setName(name);
    scroll->setAnchorPoint({0, 0});
    // Worked out once, from where the view stands now: moving the view later carries the scroll
    // view along with it.
    scroll->setPosition(convertToNodeSpace(Vec2(0, 0)));
    scroll->setSwallowTouches(false);
    scroll->setTouchEnabled(false);
    scroll->setBounceable(false);
    addChild(scroll);
    return scroll.get();
}

// The first match in child order wins, so nodes that share a parent and a tag also share one
// shadow.
Node* BrixBaseView::getYingZi(Node* node) {
    if (!node || !node->getParent()) return nullptr;
    for (auto& child : node->getParent()->getChildren())
        if (child->getName() == "yingzi" && child->getTag() == node->getTag()) return child.get();
    return nullptr;
}

// A null node or one that is not a BrixBaseView is ignored. A view without a UI node, or with
// another type, is added and shows without a zoom.
void BrixBaseView::addSUINode(Node* node, int type) {
    auto* view = dynamic_cast<BrixBaseView*>(node);
    if (!view) return;
    addChild(view);
    Node* ui = view->getUINode();
    if (!ui) return;
    using engine::DelayTime;
    using engine::EaseBackOut;
    using engine::ScaleTo;
    using engine::Sequence;
    if (type == ADD_UI_ZOOM) {
        // The layout may give scales other than 1, so they are read before the node is set to 0
        // and become the zoom's goal.
        float sx = ui->getScaleX(), sy = ui->getScaleY();
        ui->setScale(0);
        ui->runAction(EaseBackOut::create(ScaleTo::create(0.5, sx, sy)));
    } else if (type == ADD_UI_ZOOM_CHILDREN) {
        // The first child zooms for 0.5 s; the others follow 0.15 s apart, 0.3 s each. The second
        // child starts at 0.5 s, the third at 0.65 s and is full size at 0.95 s.
        size_t k = 0;
        for (auto& child : ui->getChildren()) {
            float sx = child->getScaleX(), sy = child->getScaleY();
            child->setScale(0);
            if (k == 0) {
                child->runAction(EaseBackOut::create(ScaleTo::create(0.5, sx, sy)));
            } else {
                child->runAction(Sequence::create({DelayTime::create(0.5 + static_cast<double>(k - 1) * 0.15),
                                                   EaseBackOut::create(ScaleTo::create(0.3, sx, sy))}));
            }
            ++k;
        }
    }
}

void BrixBaseView::removeSUINode(Node* node, int type, std::function<void()> callback) {
    auto* view = dynamic_cast<BrixBaseView*>(node);
    // A request refused here drops its callback too. The flag set below is not cleared in this
    // function, so a view that is to be closed again needs it reset.
    if (!view || !view->getParent() || view->getIsClose()) return;
    view->setIsClose(true);
    using engine::CallFunc;
    using engine::DelayTime;
    using engine::EaseBackIn;
    using engine::ScaleTo;
    using engine::Sequence;
    // The callback may itself tear the pop-up down (a scene change), so hold it while it runs.
    auto finish = CallFunc::create([view, callback = std::move(callback)] {
        RefPtr<Node> keep(view);
        if (callback) callback();
        // The callback may already have detached the view, so the parent is checked again.
        if (keep->getParent()) keep->removeFromParent();
    });
    Node* ui = view->getUINode();
    if (type == ADD_UI_ZOOM && ui) {
        ui->runAction(Sequence::create({EaseBackIn::create(ScaleTo::create(0.5, 0)), finish}));
    } else if (type == ADD_UI_ZOOM_CHILDREN && ui) {
        const auto& children = ui->getChildren();
        long n = static_cast<long>(children.size());
        // Counts down while the children go by in order, so the last child leaves first. With four
        // children, the last starts at 0 s, the third at 0.15 s, the second at 0.3 s, and the
        // first at 2 * 0.15 + 0.3 = 0.6 s, ending at 1.1 s.
        long i = n - 1;
        for (auto& child : children) {
            if (i == n - 1 && n >= 2) {
                child->runAction(Sequence::create({DelayTime::create(static_cast<double>(n - 2) * 0.15 + 0.3),
                                                   EaseBackIn::create(ScaleTo::create(0.5, 0))}));
            } else if (i > 0) {
                child->runAction(Sequence::create({DelayTime::create(static_cast<double>(i) * 0.15),
                                                   EaseBackIn::create(ScaleTo::create(0.3, 0))}));
            } else {
                child->runAction(EaseBackIn::create(ScaleTo::create(0.3, 0)));
            }
            --i;
        }
        // Runs on the view, as no single child stands for the whole. With four children it fires
        // at 2 * 0.15 + 0.8 = 1.1 s, when the first child is gone; with one child at 0.65 s, with
        // none at 0.5 s.
        view->runAction(Sequence::create({DelayTime::create(static_cast<double>(n - 2) * 0.15 + 0.8), finish}));
    } else {
        // Nothing to zoom: close after the time the zoom would have taken.
        view->runAction(Sequence::create({DelayTime::create(0.5), finish}));
    }
}

// Goes straight to Node::onEnter(): the base view's version would add its scene-graph listener
// too, and both would feed the same handlers and activeTouch_.
void SUIView::onEnter() {
    removeTouchListener(listener_);
    listener_ = addFixedTouchListener(kTouchPriority);
    Node::onEnter();
}

void SUIView::onExit() {
    removeTouchListener(listener_);
    Node::onExit();
}

SUIView::~SUIView() { removeTouchListener(listener_); }

// As in SUIView, the base version is passed over so that one listener stands.
void BrixUIView::onEnter() {
    removeTouchListener(listener_);
    listener_ = addFixedTouchListener(kTouchPriority);
    Node::onEnter();
}

void BrixUIView::onExit() {
    removeTouchListener(listener_);
    Node::onExit();
}

BrixUIView::~BrixUIView() { removeTouchListener(listener_); }

bool BrixButtonView::onTouchBegan(engine::Touch* touch) {
    Node* button = getButton();
    if (!getIsClickNode(button, touch->getLocation())) return false;
    // The click node doubles as the mark that a press is under way; the lift checks it and not
    // where the finger is.
    setClickNode(button);
    return true;
}

void BrixButtonView::onTouchEnded(engine::Touch*) {
    if (!getClickNode()) return;
    // Cleared before onPress(), which may close the view or start something else, so no later lift
    // finds the old press.
    setClickNode(nullptr);
    onPress();
}

// Overrides the base version, which would pass the cancel on to onTouchEnded() and press the
// button.
void BrixButtonView::onTouchCancelled(engine::Touch*) { setClickNode(nullptr); }

}  // namespace game
