/*
 * Runs the lock pop-up from the dragged magnifier to the handover to the scene's next step. A
 * timer brings the magnifier in. Dragging it onto its place draws a key number, stores it in
 * BrixData and adds the key list. A tapped key compares its own number with the stored one, and a
 * match calls back into the pop-up, which plays the unlocking and asks its host to remove it. The
 * number has to be stored before a key can be picked, because the bubble, the icons and the
 * unlocking picture all depend on it.
 */
#include "game/scenes/opendoor/OpenDoorLockView.h"

#include "engine/action/Action.h"
#include "engine/core/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/scenes/opendoor/OpenDoorNodes.h"
#include "game/scenes/opendoor/OpenDoorView.h"
#include "game/stage/BrixEffectManager.h"
#include "game/widgets/BrixHeadManager.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;
using opendoor::childAt;

BRIX_LAYOUT_CONTRACT("1_suo.csb", "fangdajing", "tanchu/fangdajing", "tanchu/yaoshi", "tanchu/xiangfa#1",
                     "tanchu/xiangfa#2", "tanchu/xiangfa#3", "tanchu/xiangfa#4", "tanchu/xiangfa#5");
BRIX_LAYOUT_CONTRACT("1_suo_animate.csb", "tanchu/yaoshi");

namespace {
// Several bubbles share this name; the tag, 1 to 5, tells which key each one shows.
constexpr const char* kBubble = "xiangfa";
}  // namespace

// Two nodes are called fangdajing: the one at the top level is dragged, the one under tanchu is
// the spot it is dragged to.
Node* OpenDoorLockView::tool() { return childAt(getUINode(), {"fangdajing"}); }
Node* OpenDoorLockView::place() { return childAt(getUINode(), {"tanchu", "fangdajing"}); }

void OpenDoorLockView::onRun() {
    using namespace engine;
    addGrayLayer();
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
    if (Node* magnifier = tool()) magnifier->setVisible(false);
    if (Node* tanchu = childAt(ui.get(), {"tanchu"})) {
        // The bubbles share one name, so a single lookup by name could not reach them all.
        for (auto& child : tanchu->getChildren())
            if (child->getName() == kBubble) child->setVisible(false);
        // Practically invisible, yet hit-testable.
        for (const char* name : {"fangdajing", "yaoshi"})
            if (Node* node = tanchu->getChildByName(name)) node->setOpacity(1);
    }
    runAction(Sequence::create({DelayTime::create(kToolDelay), CallFunc::create([this] { addFangDaJingTool(); })}));
}

// Reports the first missing node; an empty string means that both are there.
std::string OpenDoorLockView::whatIsMissing() {
    if (!tool()) return std::string(kLayout) + " has no fangdajing";
    if (!place()) return std::string(kLayout) + " has no tanchu/fangdajing";
    return {};
}

void OpenDoorLockView::addFangDaJingTool() {
    using namespace engine;
    Node* magnifier = tool();
    if (!magnifier) return;
    magnifier->setVisible(true);
    Vec2 home = magnifier->getPosition();
    // The layout position is kept as the goal before the node is shifted. With a window 1000 wide
    // and a home at x 300, the slide starts at x -200.
    magnifier->setPosition(home - Vec2(Director::getInstance()->getWinSize().width / 2, 0));
    magnifier->runAction(EaseBackOut::create(MoveTo::create(kSlideSeconds, home)));
    // Due once it has slid in, unless the child has grabbed it by then.
    BrixHeadManager::addHintAfter(this, kSlideSeconds,
                                  [this] { BrixHeadManager::getInstance()->addMoveHead(tool(), place(), ""); });
    // Runs alongside the slide without disturbing it, as one changes the rotation and the other
    // the position. A full swing to 30 degrees and back to -30 takes one second.
    magnifier->runAction(RepeatForever::create(
        Sequence::create({RotateTo::create(kSwingSeconds, kSwingAngle), RotateTo::create(kSwingSeconds, -kSwingAngle)})));
}

void OpenDoorLockView::addFangDaJing() {
    using namespace engine;
    if (Node* spot = place()) spot->setOpacity(255);
    // Shifted by one, so a draw of 0 becomes key 1. Numbers then match the bubble tags and the
    // icon numbers, and 0 is left to mean that no key was drawn.
    int k = randomMod(kKeyCount) + 1;
    BrixData::getInstance()->setYaoShi(k);

    Node* tanchu = childAt(getUINode(), {"tanchu"});
    Node* bubble = nullptr;
    if (tanchu)
        for (auto& child : tanchu->getChildren())
            if (child->getName() == kBubble && child->getTag() == k) {
                bubble = child.get();
                break;
            }
    if (bubble) {
        // Shrunk before it is shown, so that it grows from nothing instead of appearing at full
        // size first.
        bubble->setScale(0);
        bubble->setVisible(true);
        bubble->runAction(Sequence::create(
            {DelayTime::create(kBubbleDelay), EaseBackOut::create(ScaleTo::create(kBubbleSeconds, 1)),
             CallFunc::create([bubble] {
                 // Started only when the pop-in has ended, as both actions drive the scale and
                 // would fight each other.
                 bubble->runAction(RepeatForever::create(Sequence::create(
                     {ScaleTo::create(kPulseSeconds, 0.9f), ScaleTo::create(kPulseSeconds, 1.1f)})));
             })}));
    }

    auto list = OpenDoorLockListView::create();
    if (!list) return;
    // Only a plain pointer is kept; being a child of this view is what keeps the list alive for
    // later use.
    setListView(list.get());
    list->setVisible(false);
    addChild(list);
}

void OpenDoorLockView::addYaoShi() {
    using namespace engine;
    int k = BrixData::getInstance()->getYaoShi();
    // Without a drawn key there is no picture to show and nothing to unlock.
    if (k < 1) return;
    Node* ui = getUINode();
    if (!ui) return;
    if (list_) list_->setVisible(false);

    // Loaded without alignment or scaling of its own, because it goes under the UI node, which is
    // already aligned and scaled.
    auto unlock = BrixReaderManager::getActionNodeFromStudio(kUnlockLayout, ALIGN_NONE, SCALE_NONE, false);
    Node* key = childAt(unlock.get(), {"tanchu", "yaoshi"});
    if (auto* sprite = dynamic_cast<Sprite*>(key)) sprite->setTexture(opendoor::numbered("1/1/yaoshi", k));
    ui->addChild(unlock);
    // The sparkle comes after 2 seconds and the closing 1 second later, so the pop-up starts to
    // close 3 seconds after the right key was tapped.
    unlock->runAction(Sequence::create(
        {DelayTime::create(kSparkleDelay), CallFunc::create([key] {
             if (key) BrixEffectManager::getInstance()->addDressUpPar(key);
         }),
         DelayTime::create(kCloseDelay), CallFunc::create([this] {
             auto* host = dynamic_cast<BrixBaseView*>(getParent());
             if (!host) return;
             // The callback holds a reference, so the scene stays alive until it has run. If the
             // host is some other view, the pop-up still closes but no step changes.
             RefPtr<OpenDoorView> scene(dynamic_cast<OpenDoorView*>(host));
             host->removeSUINode(this, ADD_UI_ZOOM, [scene] {
                 if (scene) scene->changeStep(OPENDOOR_WINDOW);
             });
         })}));
}

bool OpenDoorLockView::onTouchBegan(engine::Touch* touch) {
    setClickNode(nullptr);
    Node* magnifier = tool();
    if (getIsClickNode(magnifier, touch->getLocation())) {
        // Clears the hint on screen and also the one still waiting, since the magnifier may be
        // grabbed before the slide is over.
        BrixHeadManager::getInstance()->removeMoveHead(MOVEHEAD_REMOVE);
        BrixHeadManager::cancelHint(this);
        setDropNode(magnifier);
        onDropBegin(touch, kDragPicture, false, false);
    }
    return true;
}

void OpenDoorLockView::onTouchMoved(engine::Touch* touch) {
    Node* dragged = getDropNode();
    if (!dragged) return;
    engine::Sprite* view = getDropingView();
    Node* spot = place();
    // The visible drag picture doubles as a once-only flag: it is hidden below, so further moves
    // of the same drag cannot draw a second key.
    if (view && view->isVisible() && getIsClickNode(spot, touch->getLocation())) {
        addFangDaJing();
        BrixEffectManager::getInstance()->playToBigToSmall(spot);
        BrixEffectManager::getInstance()->addDressUpPar(spot);
        view->setVisible(false);
        dragged->setOpacity(0);
    }
    onDropMove(touch);
}

void OpenDoorLockView::onTouchEnded(engine::Touch* touch) {
    if (getDropNode()) onDropEnd(touch);
}

// --- the key list

void OpenDoorLockListView::onRun() {
    opendoor::buildItemList(this, [this] { onAddList(); });
}

void OpenDoorLockListView::onAddList() {
    Icons icons;
    for (int n = 1; n <= OpenDoorLockView::kKeyCount; ++n) {
        auto icon = OpenDoorLockListIconView::create();
        // no
        if (!icon) continue;
        icon->setIconNum(n);
        // Found by its number in scripts and tests.
        icon->setTag(n);
        icon->setListView(this);
        icon->addFile(opendoor::numbered("1/2/yaoshi_ui", n));
        icon->setIconName(kIconName);
        icons.push_back(icon);
    }
    showIcons(std::move(icons));
}

// Finds the pop-up as the parent of the list, which works because the list is added directly to
// it.
void OpenDoorLockListIconView::onClick() {
    BrixListView* list = getListView();
    auto* popUp = list ? dynamic_cast<OpenDoorLockView*>(list->getParent()) : nullptr;
    int n = getIconNum();
    // An icon without a number counts as key 1; the list itself numbers its icons from 1 to 5.
    if (n == 0) n = 1;
    if (n == BrixData::getInstance()->getYaoShi()) {
        if (popUp) popUp->addYaoShi();
    } else {
        BrixSoundManager::getInstance()->onPlayEffect(kWrongSound);
    }
}

}  // namespace game
