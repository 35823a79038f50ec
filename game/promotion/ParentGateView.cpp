/*
 * Holds a callback behind a modal panel until two star nodes have been held together for
 * kHoldSeconds. open stores the callback and puts the gate on the scene root; the touch handlers
 * record which finger holds which star, and tick adds up the time while both are held. The gate's
 * own ways out run through close, where done_ lets only the first call act; onExit covers removal
 * from outside. A finger counts only from its touch-down on a star, and losing either star sets
 * the time back to zero.
 */
#include "game/promotion/ParentGateView.h"

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/stage/BrixScreenManager.h"

BRIX_LAYOUT_CONTRACT("parentgate/parentgate.csb", "bg/quan#1", "bg/quan#2", "bg/close");

namespace game {

using namespace engine;

namespace {
constexpr const char* kTickKey = "parent_gate_hold";
EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }
}  // namespace

bool ParentGateView::open(std::function<void()> leave) {
    Scene* root = Director::getInstance()->getRunningScene();
    if (!root || current()) return false;
    auto gate = create();
    if (!gate) return false;
    gate->leave_ = std::move(leave);
    root->addChild(gate, kZOrder);
    BrixSoundManager::getInstance()->onPlayEffect(kOpenSound);
    return true;
}

ParentGateView* ParentGateView::current() {
    Scene* root = Director::getInstance()->getRunningScene();
    return root ? dynamic_cast<ParentGateView*>(root->getChildByName(kName)) : nullptr;
}

bool ParentGateView::closeOpen() {
    ParentGateView* gate = current();
    if (!gate) return false;
    gate->close(false);
    return true;
}

ParentGateView::~ParentGateView() {
    if (listener_) events()->removeEventListener(listener_);
}

void ParentGateView::onRun() {
    setName(kName);
    addGrayLayer();
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
    Node* bg = ui->getChildByName("bg");
    if (!bg) return;
    setUIBgNode(bg);
    for (auto& child : bg->getChildren()) {
        int tag = child->getTag();
        // Both stars carry the same name, so the tag tells them apart: tag 1 fills stars_[0] and
        // tag 2 fills stars_[1].
        if (child->getName() == kStarName && (tag == 1 || tag == 2)) stars_[tag - 1].node = child.get();
    }
    closeButton_ = bg->getChildByName("close");
    sceneChanges_ = BrixScreenManager::getInstance()->getSceneChangeCount();
}

std::string ParentGateView::whatIsMissing() {
    if (!stars_[0].node || !stars_[1].node || !closeButton_) return std::string(kLayout) + " lacks bg/quan#1, bg/quan#2 or bg/close";
    return {};
}

void ParentGateView::onEnter() {
    BrixBaseView::onEnter();
    if (listener_) events()->removeEventListener(listener_);
    // Its own listener, not the base view's one finger at a time: the gate needs two.
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t) { return began(t); };
    listener_->onTouchMoved = [this](Touch* t) { moved(t); };
    listener_->onTouchEnded = [this](Touch* t) { lifted(t, true); };
    listener_->onTouchCancelled = [this](Touch* t) { lifted(t, false); };
    events()->addEventListenerWithFixedPriority(listener_, kTouchPriority, this);
    schedule([this](float dt) { tick(dt); }, kTickKey);
}

void ParentGateView::onExit() {
    unschedule(kTickKey);
    if (listener_) events()->removeEventListener(listener_);
    listener_ = nullptr;
    // Taken down by whatever took its scene (a scene change): the call stays unmade.
    done_ = true;
    leave_ = nullptr;
    BrixBaseView::onExit();
}

bool ParentGateView::began(Touch* touch) {
    // Modal: every new finger is the gate's, whatever it lands on.
    if (done_) return true;
    Vec2 at = touch->getLocation();
    for (auto& star : stars_) {
        // A star stays with its first finger, so a second one on it cannot take it over; the
        // return below keeps one finger from claiming both stars.
        if (star.finger < 0 && getIsClickNode(star.node, at)) {
            star.finger = touch->getId();
            showHeld(star, true);
            return true;
        }
    }
    if (getIsClickNode(closeButton_, at)) closeFinger_ = touch->getId();
    return true;
}

void ParentGateView::moved(Touch* touch) {
    // A finger that slides off its star lets it go.
    for (auto& star : stars_) {
        if (star.finger == touch->getId() && !getIsClickNode(star.node, touch->getLocation())) {
            // Sliding back on does not take the star again, since only began sets a finger; it
            // must lift and touch down anew.
            star.finger = -1;
            showHeld(star, false);
            // The time is lost, not paused: after 1.5 s of holding, a slip means two full seconds
            // again.
            held_ = 0;
        }
    }
}

void ParentGateView::lifted(Touch* touch, bool mayClose) {
    RefPtr<ParentGateView> keep(this);
    for (auto& star : stars_) {
        if (star.finger == touch->getId()) {
            star.finger = -1;
            showHeld(star, false);
            held_ = 0;
        }
    }
    if (closeFinger_ != touch->getId()) return;
    closeFinger_ = -1;
    // mayClose is false for a cancelled touch, so a cancel on the close button only forgets the
    // finger.
    if (!mayClose || done_) return;
    if (getIsClickNode(closeButton_, touch->getLocation())) close(false);
}

void ParentGateView::tick(float dt) {
    if (done_) return;
    // Checked before the hold, so a scene change wins over a hold that would be completed in the
    // same step, and the callback is dropped.
    if (BrixScreenManager::getInstance()->getSceneChangeCount() != sceneChanges_) {
        close(false);
        return;
    }
    if (stars_[0].finger < 0 || stars_[1].finger < 0) return;
    held_ += dt;
    // Game time adds up in exact sixtieths; the margin keeps 120 of them from falling short.
    if (held_ + 1e-4f >= kHoldSeconds) close(true);
}

void ParentGateView::showHeld(Star& star, bool held) {
    if (auto* sprite = dynamic_cast<Sprite*>(star.node)) sprite->setTexture(held ? kStarHeldPicture : kStarPicture);
}

void ParentGateView::close(bool passed) {
    if (done_) return;
    RefPtr<ParentGateView> keep(this);
    done_ = true;
    // Moved into a local before the removal, because onExit clears leave_ as the gate goes;
    // otherwise a passed gate would have nothing left to call.
    std::function<void()> leave = std::move(leave_);
    leave_ = nullptr;
    if (getParent()) removeFromParentAndCleanup(true);
    // After it is gone, so that whatever the call opens finds no gate.
    if (passed && leave) leave();
}

}  // namespace game
