/*
 * Fills a row of slots with app icons, one after another, and opens the app whose slot or button
 * is tapped. onRun hides and empties the slots, then starts filling at once or polls until
 * AppManager has both lists. The first slot draws from the new list and the later ones from the
 * hot list; each finished slot starts the next, and the last starts the wiggle. A slot, its name
 * label and its button belong together by tag, and slotsFilled_ tells which slot the chain has
 * reached.
 */
#include "game/promotion/AddMoreView.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/core/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/TimelineAction.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/promotion/AppManager.h"
#include "game/promotion/PromotionViews.h"
#include "game/promotion/Recommendations.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"

BRIX_LAYOUT_CONTRACT("apps/add_more_anim_node.csb", "root/#1", "root/#2", "root/#3", "name_root/#1",
                     "name_root/#2", "name_root/#3", "anzhuang_root/#1", "anzhuang_root/#2", "anzhuang_root/#3");

namespace game {

using namespace engine;

namespace {
// Gives the first match or null, and accepts a null parent, so callers can pass getNames() or
// getInstallButtons() unchecked.
Node* childWithTag(Node* parent, int tag) {
    if (!parent) return nullptr;
    for (auto& child : parent->getChildren())
        if (child->getTag() == tag) return child.get();
    return nullptr;
}
}  // namespace

Node* AddMoreView::getSlots() { return getUINode() ? getUINode()->getChildByName("root") : nullptr; }
Node* AddMoreView::getNames() { return getUINode() ? getUINode()->getChildByName("name_root") : nullptr; }
Node* AddMoreView::getInstallButtons() {
    return getUINode() ? getUINode()->getChildByName("anzhuang_root") : nullptr;
}

void AddMoreView::onRun() {
    setName("addMoreView");
    auto ui = BrixReaderManager::getActionNodeFromStudio(kLayout, ALIGN_NONE, SCALE_NONE, false);
    setUINode(ui.get());
    addChild(ui);
    // Held on its first frame until play_anim.
    if (auto* timeline = studio::TimelineAction::getFrom(ui.get())) timeline->gotoFrameAndPause(0);
    setVisible(false);

    if (Node* slots = getSlots()) {
        for (auto& slot : slots->getChildren()) {
            if (auto* name = dynamic_cast<Label*>(childWithTag(getNames(), slot->getTag()))) name->setString("");
            // The spinner is a child of the slot, so it stays hidden with it and appears when
            // addIcon shows the slot before its icon has arrived.
            if (auto spinner = promotion::createSpinner()) {
                Size size = slot->getContentSize();
                spinner->setPosition(size.width / 2, size.height / 2);
                slot->addChild(spinner);
            }
            showSlot(slot.get(), false);
        }
    }

    AppManager* apps = AppManager::getInstance();
    if (apps->getIsHuoBao() && apps->getIsXin()) {
        startFilling();
    } else {
        auto poll = RepeatForever::create(
            Sequence::create({DelayTime::create(kPollSeconds), CallFunc::create([this] { getHttp(); })}));
        // The tag is how getHttp finds this action again to stop it.
        poll->setTag(kPollActionTag);
        runAction(poll);
    }
}

void AddMoreView::play_anim() {
    setVisible(true);
    if (auto* timeline = studio::TimelineAction::getFrom(getUINode())) timeline->gotoFrameAndPlay(0, false);
}

void AddMoreView::getHttp() {
    AppManager* apps = AppManager::getInstance();
    if (!apps->getIsHuoBao() || !apps->getIsXin()) return;
    // Stopped before filling starts, since another round of the poll would call startFilling again
    // and reset remaining_ in the middle of the chain.
    stopActionByTag(kPollActionTag);
    startFilling();
}

void AddMoreView::startFilling() {
    remaining_ = promotion::allIndices(AppManager::getInstance()->getHuoBaoList().size());
    addIcon();
}

int AddMoreView::getSuiJiShu() { return promotion::drawWithoutRepetition(remaining_, chosen_); }

// Takes the next slot and picks an app for it. The chain ends quietly when kShownApps is reached,
// the layout has no further slot, or there is nothing left to draw.
void AddMoreView::addIcon() {
    int k = slotsFilled_;
    if (k >= kShownApps) return;
    Node* slots = getSlots();
    if (!slots || k >= static_cast<int>(slots->getChildrenCount())) return;
    Node* slot = slots->getChildren()[static_cast<size_t>(k)].get();
    // Counted before the icon is placed: the other addIcon reads 1 as "first slot, new list" and
    // kShownApps as "last slot".
    ++slotsFilled_;
    AppManager* apps = AppManager::getInstance();
    if (k == 0) {
        auto& fresh = apps->getXinList();
        // Nothing to draw from (and no remainder by zero).
        if (fresh.empty()) return;
        currentPick_ = randomMod(static_cast<int>(fresh.size()));
        // The hot picks leave out the new one: the lists may both name it.
        const std::string& link = fresh[static_cast<size_t>(currentPick_)].app_link;
        // remaining_ holds indices into the hot list, so links are compared through it: if hot
        // entry 1 has the new app's link, remaining_ goes from 0, 1, 2 to 0, 2.
        auto& hot = apps->getHuoBaoList();
        remaining_.erase(std::remove_if(remaining_.begin(), remaining_.end(),
                                        [&](int i) { return hot[static_cast<size_t>(i)].app_link == link; }),
                         remaining_.end());
        addIcon(slot, &fresh[static_cast<size_t>(currentPick_)]);
        return;
    }
    currentPick_ = getSuiJiShu();
    // A negative index means that no hot app is left to draw; the slot then stays hidden.
    if (currentPick_ < 0) return;
    addIcon(slot, &apps->getHuoBaoList()[static_cast<size_t>(currentPick_)]);
}

void AddMoreView::showSlot(Node* slot, bool shown) {
    slot->setVisible(shown);
    // A play button without its app above it would do nothing.
    if (Node* button = childWithTag(getInstallButtons(), slot->getTag())) button->setVisible(shown);
}

// Places the icon, or asks for it and tries again after kIconRetrySeconds. Until the icon is there
// the next slot is not started, so slotsFilled_ and currentPick_ still belong to this slot when
// the retry comes.
void AddMoreView::addIcon(Node* slot, APP_TYPE* app) {
    if (!slot || !app) return;
    showSlot(slot, true);
    slot->setColor(Color3B(255, 255, 255));
    bool fromNewList = slotsFilled_ == 1;
    if (!app->icon) {
        int pick = currentPick_;
        if (fromNewList)
            AppManager::getInstance()->addPngHttp(pick);
        else
            AppManager::getInstance()->addPngHttp3(pick);
        // The reference keeps the slot alive during the wait. The app is remembered by list and
        // index, not by pointer, because the list may change before the retry.
        RefPtr<Node> keepSlot(slot);
        runAction(Sequence::create({DelayTime::create(kIconRetrySeconds), CallFunc::create([this, keepSlot, fromNewList, pick] {
                                        retryIcon(keepSlot.get(), fromNewList, pick);
                                    })}));
        return;
    }
    if (RefPtr<Sprite> icon = promotion::iconSprite(*app)) {
        Size size = slot->getContentSize();
        Size picture = icon->getContentSize();
        slot->addChild(icon, -1);
        icon->setPosition(size.width / 2, size.height / 2);
        // Stretches the picture to the slot in each direction separately: a slot 100 wide and a
        // picture 99 wide give 100 / (99 + 1) = 1. The added 1 also keeps the divisor above zero
        // for a picture without size.
        icon->setScale(size.width / (picture.width + 1), size.height / (picture.height + 1));
    }
    if (Node* spinner = slot->getChildByName(promotion::kSpinnerName)) slot->removeChild(spinner, true);
    promotion::fitName(dynamic_cast<Label*>(childWithTag(getNames(), slot->getTag())), promotion::cutAppName(app->app_name));
    // The tap finds the app by the full name.
    slot->setName(app->app_name);
    if (slotsFilled_ == kShownApps)
        startWiggling();
    else
        addIcon();
}

void AddMoreView::retryIcon(Node* slot, bool fromNewList, int pick) {
    AppManager* apps = AppManager::getInstance();
    auto& list = fromNewList ? apps->getXinList() : apps->getHuoBaoList();
    // The list is looked up afresh, so the index is checked against its present length. If it no
    // longer fits, the chain stops at this slot.
    if (pick < 0 || pick >= static_cast<int>(list.size())) return;
    addIcon(slot, &list[static_cast<size_t>(pick)]);
}

void AddMoreView::startWiggling() {
    Node* slots = getSlots();
    if (!slots) return;
    // One second of rest for each slot makes the wiggle travel along the row: with three slots the
    // starts are at 0, 1 and 2 s, and a round is 0.5 s of turning plus 3 s of rest.
    double rest = static_cast<double>(slots->getChildrenCount());
    double delay = 0;
    for (auto& slot : slots->getChildren()) {
        slot->runAction(Sequence::create({
            DelayTime::create(delay),
            RepeatForever::create(Sequence::create({
                RotateTo::create(0.15, 10),
                RotateTo::create(0.2, -10),
                RotateTo::create(0.15, 0),
                DelayTime::create(rest),
            })),
        }));
        delay += 1;
    }
}

// Measures from the node's position in its parent's space, so the turning of a wiggling slot does
// not move its touch area. With a diameter of 100, a point 49 away hits and one exactly 50 away
// misses.
bool AddMoreView::getIsClickNodeCircle(Node* node, const Vec2& point, float diameter) {
    if (!node || !node->getParent() || !node->isVisible() || node->getOpacity() == 0 ||
        !BrixScreenManager::getScreenNodeVisible(node))
        return false;
    Vec2 local = node->getParent()->convertToNodeSpace(point);
    return node->getPosition().distance(local) < diameter / 2;
}

bool AddMoreView::onTouchBegan(Touch* touch) {
    if (!touchEnabled_) return false;
    setClickNode(nullptr);
    Vec2 at = touch->getLocation();
    Node* slots = getSlots();
    if (!slots) return false;
    for (auto& slot : slots->getChildren())
        if (getIsClickNodeCircle(slot.get(), at, kTouchDiameter)) {
            setClickNode(slot.get());
            return true;
        }
    // Tried only after the slots, so a slot wins where the two overlap. A button hands over the
    // slot with its tag, and onTouchEnded therefore deals with slots alone.
    if (Node* buttons = getInstallButtons())
        for (auto& button : buttons->getChildren())
            if (getIsClickNodeAtLeast(button.get(), at)) {
                setClickNode(childWithTag(slots, button->getTag()));
                break;
            }
    return getClickNode() != nullptr;
}

// Finds the app by the slot's name, which addIcon sets once the icon is in place. The hot list is
// searched first and the first equal name ends the search, so an app in both lists is opened once.
void AddMoreView::onTouchEnded(Touch*) {
    Node* slot = getClickNode();
    setClickNode(nullptr);
    if (!slot || !slot->getParent() || slot->getParent()->getName() != "root") return;
    AppManager* apps = AppManager::getInstance();
    for (auto* list : {&apps->getHuoBaoList(), &apps->getXinList()})
        for (const APP_TYPE& app : *list)
            if (app.app_name == slot->getName()) {
                BrixSDKManager::onApp(app.app_link, app.package, app.is_recommend);
                return;
            }
}

void AddMoreView::onTouchCancelled(Touch*) { setClickNode(nullptr); }

}  // namespace game
