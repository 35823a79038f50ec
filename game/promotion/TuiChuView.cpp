/*
 * Runs the exit dialog from its slide-in to its removal. onRun puts a spinner in place of each
 * hidden slot, then starts the recommendations at once or polls until AppManager reports the exit
 * list. From there the two addIcon overloads drive each other: one draws an index and picks the
 * slot, the other waits for the icon, shows it and asks for the next, so the slots fill one after
 * another. The touch listener lives from onEnter to onExit; the node pressed is remembered and
 * acted on at release.
 */
#include "game/promotion/TuiChuView.h"

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/promotion/AppManager.h"
#include "game/promotion/AppView.h"
#include "game/promotion/PromotionViews.h"
#include "game/promotion/Recommendations.h"
#include "game/stage/BrixSDKManager.h"

BRIX_LAYOUT_CONTRACT("apps/tuichu_shu.csb", "gengduo/*/name", "gengduo/*/wan", "close", "tuichu", "more_apps");

namespace game {

using namespace engine;

void TuiChuView::onRun() {
    addGrayLayer();
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);

    if (Node* slots = getSlots()) {
        auto loading = Node::create();
        loading->setName(kLoadingNodeName);
        ui->addChild(loading);
        loading->setPosition(slots->getPosition());
        loading->setScale(slots->getScaleX());
        // Each spinner takes its slot's tag, by which addIcon later finds the one to remove. The
        // position goes through world space because the spinner hangs under loading, not under
        // slots.
        for (auto& slot : slots->getChildren()) {
            slot->setVisible(false);
            auto spinner = promotion::createSpinner();
            if (!spinner) continue;
            loading->addChild(spinner);
            spinner->setTag(slot->getTag());
            spinner->setPosition(loading->convertToNodeSpace(slots->convertToWorldSpace(slot->getPosition())));
        }
    }

    if (AppManager::getInstance()->getIsTuiChu()) {
        ENGINE_LOG_DEBUG("http tuichu_app name : !!!BrixData::getInstance()->getISAPPQUEST");
        startRecommending();
    } else {
        ENGINE_LOG_DEBUG("http tuichu_app name : BrixData::getInstance()->getISAPPQUEST");
        // The tag lets getHttp stop the poll; left running, it would start the recommendations
        // again every 0.1 s.
        auto poll = RepeatForever::create(
            Sequence::create({DelayTime::create(0.1), CallFunc::create([this] { getHttp(); })}));
        poll->setTag(kPollActionTag);
        runAction(poll);
    }

    Size win = Director::getInstance()->getWinSize();
    setPositionX(-win.width);
    runAction(EaseBackOut::create(MoveTo::create(0.5, Vec2(0, 0))));
}

std::string TuiChuView::whatIsMissing() {
    if (!getUINode() || !getUINode()->getChildByName("close")) return std::string(kLayout) + " has no close";
    return {};
}

void TuiChuView::onEnter() {
    // Dropping the old listener first keeps a repeated onEnter from leaving two registered.
    removeTouchListener(listener_);
    listener_ = addFixedTouchListener(kTouchPriority);
    setName(kName);
    promotion::restackPopUps(getParent());
    BrixSDKManager::hideBanner();
    Node::onEnter();
}

void TuiChuView::onExit() {
    // Renamed first, so a search for kName no longer finds the dialog that is leaving. The banner
    // comes back only when no other promotion is up under the same parent.
    setName(kRemovedName);
    if (!promotion::anotherPromotionIsUp(getParent())) BrixSDKManager::showBanner();
    removeTouchListener(listener_);
    promotion::restackPopUps(getParent(), this);
    setClickNode(nullptr);
    Node::onExit();
}

Node* TuiChuView::getSlots() const {
    Node* ui = const_cast<TuiChuView*>(this)->getUINode();
    return ui ? ui->getChildByName("gengduo") : nullptr;
}

void TuiChuView::getHttp() {
    if (!AppManager::getInstance()->getIsTuiChu()) return;
    ENGINE_LOG_DEBUG("http tuichu_app name AppManager::getInstance()->getIsTuiChu()");
    stopActionByTag(kPollActionTag);
    startRecommending();
}

void TuiChuView::startRecommending() {
    remaining_ = promotion::allIndices(AppManager::getInstance()->getTuiChuList().size());
    addIcon();
}

int TuiChuView::getSuiJiShu() { return promotion::drawWithoutRepetition(remaining_, chosen_); }

void TuiChuView::addIcon() {
    Node* slots = getSlots();
    auto& list = AppManager::getInstance()->getTuiChuList();
    // Ends the chain when slots or apps run out: with 2 apps, the third call finds slotsFilled_ at
    // 2 and returns.
    if (!slots || slotsFilled_ >= static_cast<int>(slots->getChildrenCount()) ||
        slotsFilled_ >= static_cast<int>(list.size()))
        return;
    // Counted before the icon is there, so slotsFilled_ means slots begun, not slots shown. The
    // first call makes it 1 and takes child 0.
    ++slotsFilled_;
    Node* slot = slots->getChildren()[static_cast<size_t>(slotsFilled_ - 1)].get();
    currentPick_ = getSuiJiShu();
    if (currentPick_ < 0) return;
    addIcon(slot, &list[static_cast<size_t>(currentPick_)]);
}

void TuiChuView::addIcon(Node* slot, APP_TYPE* app) {
    if (!slot || !app) return;
    if (!app->icon) {
        // currentPick_ still belongs to this app during the wait, because the next index is drawn
        // only after this slot is shown. Each retry asks for the icon again until it is set, and
        // keepSlot holds the slot for the delayed call.
        AppManager::getInstance()->addPngHttp2(currentPick_);
        RefPtr<Node> keepSlot(slot);
        runAction(Sequence::create(
            {DelayTime::create(0.1), CallFunc::create([this, keepSlot, app] { addIcon(keepSlot.get(), app); })}));
        return;
    }
    slot->setVisible(true);
    slot->setColor(Color3B(255, 255, 255));
    promotion::fitName(dynamic_cast<Label*>(slot->getChildByName("name")), app->app_name);
    // The slot takes the app's name, by which onTouchEnded finds the app again.
    slot->setName(app->app_name);

    promotion::addIconToFrame(slot, *app);
    if (Node* ui = getUINode())
        if (Node* loading = ui->getChildByName(kLoadingNodeName))
            if (Node* spinner = loading->getChildByTag(slot->getTag())) loading->removeChild(spinner, true);
    if (slotsFilled_ < kShownApps) addIcon();
}

void TuiChuView::onClose() {
    if (!touchEnabled_) return;
    // Cleared before the slide, so a second press cannot start another one and no button acts
    // until RemoveSelf.
    touchEnabled_ = false;
    Size win = Director::getInstance()->getWinSize();
    runAction(Sequence::create({EaseBackIn::create(MoveTo::create(0.5, Vec2(win.width, 0))), RemoveSelf::create()}));
}

bool TuiChuView::onTouchBegan(Touch* touch) {
    if (!touchEnabled_) return false;
    Vec2 at = touch->getLocation();
    Node* hit = nullptr;
    // A press on a slot or on its "wan" child counts as the slot itself. The buttons are tested
    // only when no slot was hit.
    if (Node* slots = getSlots())
        for (auto& slot : slots->getChildren())
            if (getIsClickNode(slot.get(), at) || getIsClickNode(slot->getChildByName("wan"), at)) {
                hit = slot.get();
                break;
            }
    Node* ui = getUINode();
    for (const char* button : {"close", "tuichu", "more_apps"}) {
        if (hit || !ui) break;
        Node* node = ui->getChildByName(button);
        if (getIsClickNode(node, at)) hit = node;
    }
    setClickNode(hit);
    // Claimed even on the empty area: nothing below the dialog gets the touch.
    return true;
}

void TuiChuView::onTouchEnded(Touch*) {
    // No second hit test: the press decides, wherever the finger is let go.
    Node* node = getClickNode();
    setClickNode(nullptr);
    if (!node || !touchEnabled_) return;
    Node* parent = node->getParent();
    // Slots are recognised by their parent before button names are compared, so an app that
    // happens to be called "close" does not close the dialog. Among equal app names the first in
    // the list opens.
    if (parent && parent->getName() == "gengduo") {
        for (const APP_TYPE& app : AppManager::getInstance()->getTuiChuList())
            if (app.app_name == node->getName()) {
                BrixSDKManager::onApp(app.app_link, app.package, app.is_recommend);
                return;
            }
        return;
    }
    const std::string& name = node->getName();
    if (name == "close") {
        onClose();
    } else if (name == "tuichu") {
        BrixSDKManager::onExit();
    } else if (name == "more_apps") {
        showWall();
    }
}

void TuiChuView::showWall() {
    Node* parent = getParent();
    if (!parent) return;
    AppView* below = nullptr;
    bool aboveMe = false;
    for (auto& child : parent->getChildren()) {
        // Child order stands for drawing order: walls met before this dialog lie below it, those
        // after it above. One above ends the search, otherwise the last one below is kept; walls
        // that no longer take touches are passed over.
        if (child.get() == this) {
            aboveMe = true;
            continue;
        }
        auto* wall = dynamic_cast<AppView*>(child.get());
        if (!wall || wall->getName() != AppView::kName || !wall->getTouchEnabled()) continue;
        if (aboveMe) return;
        below = wall;
    }
    if (below) {
        // The same z-order again puts it last among its equals: drawn above the dialog, as is.
        below->setLocalZOrder(below->getLocalZOrder());
        promotion::restackPopUps(parent);
        return;
    }
    if (auto wall = AppView::create()) parent->addChild(wall);
}

void TuiChuView::onTouchCancelled(Touch*) { setClickNode(nullptr); }

}  // namespace game
