/*
 * Shows a frame of randomly drawn hot apps over a paused scene. onRun pauses the main layer's UI,
 * hides the slots and, if need be, polls until the hot list is there. startFilling then sets off a
 * chain: addIcon() draws an app for the next slot, and addIcon(slot, app) shows it and calls
 * addIcon() again, or retries until the icon has come. The pause has to be undone explicitly,
 * which the close button's action sequence does just before it removes the view.
 */
#include "game/promotion/CaiNiXiHuanView.h"

#include "engine/action/Action.h"
#include "engine/core/Log.h"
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
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixSDKManager.h"

BRIX_LAYOUT_CONTRACT("apps/app_zhanshi_shu.csb", "bg/kuang_root/*/kuang", "bg/kuang_root/*/name", "bg/btn_more",
                     "bg/btn_close");

namespace game {

using namespace engine;

void CaiNiXiHuanView::game_pause(Node* node) {
    if (!node) return;
    node->pause();
    for (auto& child : node->getChildren()) game_pause(child.get());
}

// Keeps no record of earlier states: it calls resume on the whole subtree, also on nodes that were
// paused before the pop-up came or were added since.
void CaiNiXiHuanView::game_resume(Node* node) {
    if (!node) return;
    node->resume();
    for (auto& child : node->getChildren()) game_resume(child.get());
}

Node* CaiNiXiHuanView::getSlots() {
    Node* bg = getUINode() ? getUINode()->getChildByName("bg") : nullptr;
    return bg ? bg->getChildByName("kuang_root") : nullptr;
}

Node* CaiNiXiHuanView::getSpinner() { return getUINode() ? getUINode()->getChildByName(promotion::kSpinnerName) : nullptr; }

void CaiNiXiHuanView::onRun() {
    addGrayLayer();
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
    // Refused at creation without its close button: then the scene is not frozen either.
    if (!whatIsMissing().empty()) return;
    game_pause(BrixMainLayer::getInstance()->getUINode());

    Node* slots = getSlots();
    if (auto spinner = promotion::createSpinner()) {
        spinner->setOpacity(155);
        ui->addChild(spinner);
        Node* first = slots && slots->getChildrenCount() > 0 ? slots->getChildren()[0].get() : nullptr;
        // Marks the first slot while the list is awaited; later addIcon moves the spinner to the
        // slot whose icon is missing.
        if (Node* kuang = first ? first->getChildByName("kuang") : nullptr)
            spinner->setPosition(ui->convertToNodeSpace(first->convertToWorldSpace(kuang->getPosition())));
        spinner->setVisible(true);
    }
    // Each slot is shown when its turn comes, so a list shorter than the frame leaves the rest
    // unseen.
    if (slots)
        for (auto& slot : slots->getChildren()) slot->setVisible(false);

    if (AppManager::getInstance()->getIsHuoBao()) {
        startFilling();
    } else {
        auto poll = RepeatForever::create(
            Sequence::create({DelayTime::create(kPollSeconds), CallFunc::create([this] { getHttp(); })}));
        poll->setTag(kPollActionTag);
        runAction(poll);
    }

    Size win = Director::getInstance()->getWinSize();
    setPositionX(-win.width);
    runAction(EaseBackOut::create(MoveTo::create(0.5, Vec2(0, 0))));
}

// An empty string means nothing is missing. An absent UI node or bg gives the same message as an
// absent button, since there is no button to press in either case.
std::string CaiNiXiHuanView::whatIsMissing() {
    Node* bg = getUINode() ? getUINode()->getChildByName("bg") : nullptr;
    if (!bg || !bg->getChildByName("btn_close")) return std::string(kLayout) + " has no bg/btn_close";
    return {};
}

void CaiNiXiHuanView::onEnter() {
    setName(promotion::kCaiViewName);
    BrixSDKManager::hideBanner();
    BrixBaseView::onEnter();
}

void CaiNiXiHuanView::onExit() {
    Node* parent = getParent();
    // The banner stays hidden while one of these two views still stands beside this one. Without a
    // parent there is nothing to look through, and it is shown.
    if (!parent || (!parent->getChildByName(promotion::kAppViewName) &&
                    !parent->getChildByName(promotion::kTuiChuViewName)))
        BrixSDKManager::showBanner();
    BrixBaseView::onExit();
}

void CaiNiXiHuanView::getHttp() {
    if (!AppManager::getInstance()->getIsHuoBao()) return;
    // Stopped before the filling starts: another tick would reset remaining_ and run a second
    // chain over the same slots.
    stopActionByTag(kPollActionTag);
    startFilling();
}

void CaiNiXiHuanView::startFilling() {
    remaining_ = promotion::allIndices(AppManager::getInstance()->getHuoBaoList().size());
    addIcon();
}

int CaiNiXiHuanView::getSuiJiShu() { return promotion::drawWithoutRepetition(remaining_, chosen_); }

void CaiNiXiHuanView::addIcon() {
    Node* slots = getSlots();
    auto& hot = AppManager::getInstance()->getHuoBaoList();
    // Stops at the smaller of the two counts: 6 slots and 4 apps fill four slots.
    if (!slots || slotsFilled_ >= static_cast<int>(slots->getChildrenCount()) ||
        slotsFilled_ >= static_cast<int>(hot.size()))
        return;
    Node* slot = slots->getChildren()[static_cast<size_t>(slotsFilled_)].get();
    ++slotsFilled_;
    // currentPick_ must be the index of the app handed to addIcon(slot, app), which reads it back
    // to request the icon. It stays unchanged through the retries, because the next draw waits for
    // this icon.
    currentPick_ = getSuiJiShu();
    if (currentPick_ < 0) return;
    addIcon(slot, &hot[static_cast<size_t>(currentPick_)]);
}

void CaiNiXiHuanView::addIcon(Node* slot, APP_TYPE* app) {
    if (!slot || !app) return;
    slot->setVisible(true);
    slot->setColor(Color3B(255, 255, 255));
    // The label gets a shortened name and is visible while the icon is still on its way, unlike on
    // the wall, where the slot waits hidden.
    promotion::fitName(dynamic_cast<Label*>(slot->getChildByName("name")), promotion::cutAppName(app->app_name));
    // The tap finds the app by the full name.
    slot->setName(app->app_name);
    ENGINE_LOG_DEBUG("cai slot: %s", slot->getName().c_str());
    for (auto& child : slot->getChildren()) ENGINE_LOG_DEBUG("cai slot child: %s", child->getName().c_str());

    Node* kuang = slot->getChildByName("kuang");
    Node* spinner = getSpinner();
    if (app->icon) {
        if (spinner) spinner->setVisible(false);
        promotion::addIconToFrame(kuang, *app);
        // The next slot starts only now, so one late icon holds up the rest. With the icons
        // already loaded, the calls nest once per slot and the frame fills in one go.
        addIcon();
        return;
    }
    if (spinner) {
        spinner->setVisible(true);
        if (kuang && spinner->getParent())
            spinner->setPosition(spinner->getParent()->convertToNodeSpace(slot->convertToWorldSpace(kuang->getPosition())));
    }
    int pick = currentPick_;
    AppManager::getInstance()->addPngHttp3(pick);
    // Keeps the slot alive until the callback runs; the app goes along as an index, not as a
    // pointer into the list.
    RefPtr<Node> keepSlot(slot);
    runAction(Sequence::create({DelayTime::create(kIconRetrySeconds),
                                CallFunc::create([this, keepSlot, pick] { retryIcon(keepSlot.get(), pick); })}));
}

void CaiNiXiHuanView::retryIcon(Node* slot, int pick) {
    auto& hot = AppManager::getInstance()->getHuoBaoList();
    // An index beyond the end of a list that has shrunk ends the filling here.
    if (pick < 0 || pick >= static_cast<int>(hot.size())) return;
    addIcon(slot, &hot[static_cast<size_t>(pick)]);
}

bool CaiNiXiHuanView::onTouchBegan(Touch* touch) {
    if (!touchEnabled_) return false;
    setClickNode(nullptr);
    Vec2 at = touch->getLocation();
    // Slots are tried before the buttons, and the first hit wins.
    if (Node* slots = getSlots())
        for (auto& slot : slots->getChildren())
            if (getIsClickNode(slot.get(), at)) {
                setClickNode(slot.get());
                break;
            }
    Node* bg = getUINode() ? getUINode()->getChildByName("bg") : nullptr;
    for (const char* button : {"btn_more", "btn_close"}) {
        if (getClickNode() || !bg) break;
        Node* node = bg->getChildByName(button);
        if (getIsClickNodeAtLeast(node, at)) setClickNode(node);
    }
    // Claimed even beside everything: nothing below the pop-up gets the touch.
    return true;
}

void CaiNiXiHuanView::onTouchEnded(Touch*) {
    Node* node = getClickNode();
    setClickNode(nullptr);
    // The node found at touch down decides; where the finger lifts plays no part.
    if (!node || !touchEnabled_) return;
    Node* parent = node->getParent();
    // A filled slot bears its app's name, so it is recognised by its parent. Testing this before
    // the button names lets an app that is named like a button still open as an app.
    if (parent && parent->getName() == "kuang_root") {
        for (const APP_TYPE& app : AppManager::getInstance()->getHuoBaoList())
            if (app.app_name == node->getName()) {
                BrixSDKManager::onApp(app.app_link, app.package, app.is_recommend);
                return;
            }
        return;
    }
    if (node->getName() == "btn_close") {
        // Turns further touches away, so the sequence below cannot be started twice.
        touchEnabled_ = false;
        Size win = Director::getInstance()->getWinSize();
        // Leaves to the right, though it came in from the left. The scene resumes before
        // RemoveSelf takes the view away, and the callback captures nothing of the view.
        runAction(Sequence::create({
            EaseBackIn::create(MoveTo::create(0.5, Vec2(win.width, 0))),
            CallFunc::create([] { game_resume(BrixMainLayer::getInstance()->getUINode()); }),
            RemoveSelf::create(),
        }));
    } else if (node->getName() == "btn_more") {
        Scene* root = Director::getInstance()->getRunningScene();
        // One wall however often the button is pressed.
        if (!root || root->getChildByName(AppView::kName)) return;
        if (auto wall = AppView::create()) root->addChild(wall);
    }
}

void CaiNiXiHuanView::onTouchCancelled(Touch*) { setClickNode(nullptr); }

}  // namespace game
