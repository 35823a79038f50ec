/*
 * Drives the open-door scene as a chain of steps held in step_: tap the wand, bring it to the
 * fairy, tend the flower, open the lock, tap the window, done. changeStep enters a step and shows
 * its hint, while onTouchBegan accepts only the target that belongs to the current step.
 * onTouchEnded then opens the matching pop-up or lets the fairy leave. The wand and lock pop-ups
 * report back through changeStep when they close, and dropping the wand on the fairy leads on by
 * way of the magic. A new step needs its hint, its touch test and its way out to agree.
 */
#include "game/scenes/opendoor/OpenDoorView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/framework/MapManager.h"
#include "game/scenes/StepEndView.h"
#include "game/scenes/XianZiView.h"
#include "game/scenes/opendoor/OpenDoorFlowerView.h"
#include "game/scenes/opendoor/OpenDoorLockView.h"
#include "game/scenes/opendoor/OpenDoorMoFaBangView.h"
#include "game/scenes/opendoor/OpenDoorNodes.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/widgets/BrixHeadManager.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;
using opendoor::childAt;

BRIX_LAYOUT_CONTRACT("1.csb", "mofabang", "hua1", "hua2", "hua3", "lock", "chuang/chuang_kai");
BRIX_LAYOUT_CONTRACT("1_bj.csb");

namespace {
// The map entry that the finished scene opens: the take-tooth scene.
constexpr int kNextMapEntry = 2;
}  // namespace

Node* OpenDoorView::part(const char* name) { return childAt(getUINode(), {name}); }
Node* OpenDoorView::window() { return childAt(getUINode(), {"chuang", "chuang_kai"}); }
// Null when the fairy could not be created.
Node* OpenDoorView::fairyBody() { return xianZi_ ? xianZi_->getBody() : nullptr; }

SceneFiles OpenDoorView::sceneFiles() {
    SceneFiles f;
    f.layouts = {kBackground, kLayout, XianZiView::kLayout};
    return f;
}

void OpenDoorView::onRun() {
    using namespace engine;
    Node* ui = addSceneLayouts(kBackground, kLayout, ALIGN_BOTTOM_CENTER);

    // Practically invisible, yet hit-testable: the window is tapped through its open look.
    if (Node* open = window()) open->setOpacity(1);
    // The later looks of the flower and the wand wait here until their steps bring them up.
    for (const char* hidden : {"hua2", "hua3", "mofabang"})
        if (Node* node = part(hidden)) node->setVisible(false);

    addXianZi();

    ui->runAction(Sequence::create({DelayTime::create(kIntroSeconds), CallFunc::create([this] {
                                        // Guards against bringing the wand in twice if the step
                                        // was already entered before the intro ended.
                                        if (step_ == OPENDOOR_WAND_TAP) return;
                                        step_ = OPENDOOR_WAND_TAP;
                                        addMoFaBangTool();
                                    })}));
    // The next button stays hidden until OPENDOOR_DONE shows it again.
    BrixButtonLayer::getInstance()->onNextVisible(false);
}

void OpenDoorView::addXianZi() {
    auto fairy = XianZiView::create();
    if (!fairy) return;
    xianZi_ = fairy.get();
    addChild(fairy);
    // She has no wand until the child brings one.
    if (Node* wand = fairy->getWand()) wand->setVisible(false);
}

// Entering the current step again does nothing, so a repeated call cannot add a second hint or a
// second end view. step_ is set before the switch, so whatever the new step starts already sees
// it.
void OpenDoorView::changeStep(int step) {
    if (step == step_) return;
    step_ = step;
    BrixHeadManager* hints = BrixHeadManager::getInstance();
    switch (step) {
        case OPENDOOR_WAND_TAP: addMoFaBangTool(); break;
        // This step is a drag, so its hint leads from the wand to the fairy; the steps after it
        // are taps and point at one node.
        case OPENDOOR_WAND_DROP: hints->addMoveHead(part("mofabang"), fairyBody(), ""); break;
        case OPENDOOR_FLOWER: hints->addClickHead(part("hua2"), HEAD_CENTER, ""); break;
        case OPENDOOR_LOCK: hints->addClickHead(part("lock"), HEAD_CENTER, ""); break;
        case OPENDOOR_WINDOW: hints->addClickHead(window(), HEAD_CENTER, ""); break;
        case OPENDOOR_DONE:
            // The end of the chain: the next button returns, the end view is added and the
            // following map entry is opened.
            BrixButtonLayer::getInstance()->onNextVisible(true);
            if (auto end = StepEndView::create()) addChild(end);
            MapManager::getInstance()->onOpenMap(kNextMapEntry);
            break;
        default: break;
    }
}

void OpenDoorView::addMoFaBangTool() {
    using namespace engine;
    Node* wand = part("mofabang");
    if (!wand) return;
    wand->setVisible(true);
    Vec2 home = wand->getPosition();
    // The layout position is kept first and used as the goal. With a window 1000 wide and a home
    // at x 400, the wand starts at x -100.
    wand->setPosition(home - Vec2(Director::getInstance()->getWinSize().width / 2, 0));
    wand->runAction(EaseBackOut::create(MoveTo::create(kSlideSeconds, home)));
    // Due once it has slid in, unless the child has tapped it (and opened its pop-up) by then.
    BrixHeadManager::addHintAfter(this, kSlideSeconds,
                                  [wand] { BrixHeadManager::getInstance()->addClickHead(wand, HEAD_CENTER, ""); });
    // Repeats for as long as the wand lives and runs beside the slide, since rotation and position
    // do not interfere.
    wand->runAction(RepeatForever::create(Sequence::create(
        {RotateTo::create(kSwingSeconds, kSwingAngle), RotateTo::create(kSwingSeconds, -kSwingAngle)})));
}

// Fades the sprout out and the grown flower in over the same time, while the magic is cast. The
// step changes only in the callback of the magic, so the flower cannot be tapped before that.
void OpenDoorView::addMoFaBangAction() {
    using namespace engine;
    Node* ui = getUINode();
    if (!ui) return;
    Node* sprout = part("hua1");
    Node* grown = part("hua2");
    if (sprout) sprout->runAction(FadeTo::create(kMagicSeconds, 0));
    if (grown) {
        // Shown at opacity 0 so that the fade has something visible to work on and the flower does
        // not flash up first.
        grown->setVisible(true);
        grown->setOpacity(0);
        grown->runAction(FadeTo::create(kMagicSeconds, 255));
    }
    // The glitter flies from the gem on the fairy's wand to the flower.
    XianZiView::castMagic(xianZi_, ui, sprout ? sprout->getPosition() : Vec2(),
                          [this] { changeStep(OPENDOOR_FLOWER); });
}

void OpenDoorView::addChuangAction() {
    using namespace engine;
    Node* frame = part("chuang");
    if (!xianZi_ || !frame) return;
    // The frame's position is in the coordinates of the UI node, but the fairy is a child of this
    // view, so it is converted to world coordinates before she moves there.
    Vec2 p = getUINode()->convertToWorldSpace(frame->getPosition());
    xianZi_->runAction(Spawn::create({MoveTo::create(kExitSeconds, p), ScaleTo::create(kExitSeconds, 0)}));
    // Waits just as long as the move and the shrinking take, so the scene is done when she has
    // vanished into the window.
    xianZi_->runAction(Sequence::create(
        {DelayTime::create(kExitSeconds), CallFunc::create([this] { changeStep(OPENDOOR_DONE); })}));
}

// Tests each target together with its step; a touch that fits none is left unclaimed. A tap is
// only remembered here and acted on in onTouchEnded, while a drag starts at once.
bool OpenDoorView::onTouchBegan(engine::Touch* touch) {
    setClickNode(nullptr);
    Vec2 at = touch->getLocation();
    BrixHeadManager* hints = BrixHeadManager::getInstance();
    Node* wand = part("mofabang");
    if (getIsClickNode(wand, at)) {
        // The same wand is tapped in one step and dragged in the next. In other steps a touch on
        // it goes on to the tests below.
        if (step_ == OPENDOOR_WAND_TAP) {
            hints->removeClickHead();
            // Also drops the hint that is still waiting, as the wand can be tapped while it slides
            // in.
            BrixHeadManager::cancelHint(this);
            setClickNode(wand);
            return true;
        }
        if (step_ == OPENDOOR_WAND_DROP) {
            hints->removeMoveHead(MOVEHEAD_REMOVE);
            setDropNode(wand);
            onDropBegin(touch, "", false, false);
            return true;
        }
    }
    Node* grown = part("hua2");
    if (getIsClickNode(grown, at) && step_ == OPENDOOR_FLOWER) {
        hints->removeClickHead();
        setClickNode(grown);
        return true;
    }
    Node* lock = part("lock");
    if (getIsClickNode(lock, at) && step_ == OPENDOOR_LOCK) {
        hints->removeClickHead();
        setClickNode(lock);
        return true;
    }
    Node* open = window();
    // The step stays OPENDOOR_WINDOW while the fairy flies out, so the opacity is what refuses a
    // second tap: it is 1 before the first and 255 after it.
    if (getIsClickNode(open, at) && open->getOpacity() <= 1 && step_ == OPENDOOR_WINDOW) {
        hints->removeClickHead();
        setClickNode(open);
        return true;
    }
    return false;
}

void OpenDoorView::onTouchMoved(engine::Touch* touch) {
    Node* dragged = getDropNode();
    if (!dragged) return;
    engine::Sprite* view = getDropingView();
    // Hiding the drag picture below makes this true once per drag, so the magic is not cast again
    // by further moves over the fairy.
    if (dragged->getName() == "mofabang" && view && view->isVisible() && getIsClickNode(fairyBody(), touch->getLocation())) {
        addMoFaBangAction();
        view->setVisible(false);
        dragged->setOpacity(0);
    }
    onDropMove(touch);
}

// Opens the pop-up with a zoom. If it could not be created, the given fallback moves the scene on,
// so the child is not stuck at this step.
void OpenDoorView::openPopUp(RefPtr<BrixBaseView> popUp, const std::function<void()>& withoutPopUp) {
    if (popUp)
        addSUINode(popUp.get(), ADD_UI_ZOOM);
    else
        withoutPopUp();
}

// Swaps the grown flower for the one in bloom; the two are separate nodes in the layout.
void OpenDoorView::onFlowerGrown() {
    if (Node* grown = part("hua2")) grown->setVisible(false);
    if (Node* bloom = part("hua3")) bloom->setVisible(true);
}

void OpenDoorView::onTouchEnded(engine::Touch* touch) {
    if (Node* clicked = getClickNode()) {
        // Acted on once: another finger that went down on it too is lifted to no effect.
        setClickNode(nullptr);
        const std::string& name = clicked->getName();
        if (name == "mofabang") {
            openPopUp(OpenDoorMoFaBangView::create(), [this] { changeStep(OPENDOOR_WAND_DROP); });
        } else if (name == "hua2") {
            // Without the pop-up, the fallback has to show the bloom itself before it moves on to
            // the lock.
            openPopUp(OpenDoorFlowerView::create(), [this] {
                onFlowerGrown();
                changeStep(OPENDOOR_LOCK);
            });
        } else if (name == "lock") {
            openPopUp(OpenDoorLockView::create(), [this] { changeStep(OPENDOOR_WINDOW); });
        } else if (name == "chuang_kai") {
            addChuangAction();
            // Makes the open window visible and at the same time closes the opacity test in
            // onTouchBegan.
            clicked->setOpacity(255);
        }
    }
    // Checked apart from the tap, since a drag sets the drop node and leaves the click node empty.
    if (getDropNode()) onDropEnd(touch);
}

}  // namespace game
