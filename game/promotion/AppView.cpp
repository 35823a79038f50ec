/*
 * Builds a scrolling page of apps and fills it one icon at a time. onRun sets up the nodes and, if
 * need be, polls until AppManager has both lists. getHttp then sizes the page and starts a chain
 * in which addIcon shows one app and calls for the next, through addXin for the new block and
 * later through addGengDuoCeng and addGengDuoIcon for the hot rows. newIconsPlaced_, currentRow_
 * and rowSlot_ hold the chain's place, and hotMode_ tells addIcon which of them to read. Clearing
 * touchEnabled_ in onClose turns new touches away and ends the chain.
 */
#include "game/promotion/AppView.h"

#include <cmath>

#include "engine/action/Action.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/promotion/AppManager.h"
#include "game/promotion/PromotionViews.h"
#include "game/promotion/Recommendations.h"
#include "game/stage/BrixSDKManager.h"

BRIX_LAYOUT_CONTRACT("apps/apps_shu.csb", "gundong/xin/*/kuang", "gundong/xin/*/name", "gundong/gengduo", "end",
                     "close");
BRIX_LAYOUT_CONTRACT("apps/apps_shu_close.csb", "close");
BRIX_LAYOUT_CONTRACT("apps/apps_1ceng_shu.csb", "gengduo/*/kuang", "gengduo/*/name");

namespace game {

using namespace engine;

// Before C++17 the header's constexpr table needs this definition to link, because the range-for
// in addIcon binds a reference to one of its rows.
constexpr int AppView::kBadgeTable[6][4];

void AppView::onRun() {
    auto background = BrixReaderManager::getNodeFromStudio680_1024(kBackgroundLayout, ALIGN_CENTER, SCALE_BIG);
    auto page = BrixReaderManager::getNodeFromStudio680_1024(kPageLayout, ALIGN_TOP_CENTER, SCALE_SMALL);
    auto close = BrixReaderManager::getNodeFromStudio680_1024(kCloseLayout, ALIGN_LEFT_TOP, SCALE_SMALL);
    setUIBgNode(background.get());
    setUINode(page.get());
    closeLayout_ = close.get();

    Node* xin = getXinNode();
    Node* firstSlot = xin && !xin->getChildren().empty() ? xin->getChildren().front().get() : nullptr;
    if (firstSlot) firstSlot->setVisible(false);
    addChild(background);

    Size win = Director::getInstance()->getWinSize();
    float top = static_cast<float>(promotion::unsafeTop());
    // The wall's own listener forwards every touch to it.
    ScrollView* scroll = addForwardedScroll(Size(win.width, win.height - top), kScrollName);
    scroll->getContainer()->addChild(page);
    // One window tall until the lists size it: the page shows from its top at once, with the
    // spinner over the first slot, also when the lists never come.
    scroll->setContentSize(win);
    scroll->scrollToMinOffset();

    addChild(close);
    close->setPositionY(close->getPositionY() - top);

    // The page's own close node would scroll away with the page, so it is hidden; the one in use
    // comes from kCloseLayout and is a child of this view.
    for (auto& child : page->getChildren())
        if (child->getName() == "close") child->setVisible(false);
    if (xin)
        for (auto& slot : xin->getChildren()) slot->setVisible(false);

    // As a child of the page the spinner scrolls along with it. The frame's position is in the
    // slot's space, so it is converted through world space into the page's.
    if (auto spinner = promotion::createSpinner()) {
        page->addChild(spinner);
        if (Node* kuang = firstSlot ? firstSlot->getChildByName("kuang") : nullptr)
            spinner->setPosition(page->convertToNodeSpace(firstSlot->convertToWorldSpace(kuang->getPosition())));
        spinner->setVisible(true);
        spinner->setOpacity(155);
    }

    auto waitForLists = [this] {
        AppManager* apps = AppManager::getInstance();
        // With both lists in hand one direct call is enough; otherwise getHttp runs every 0.1
        // seconds until it stops the action by its tag.
        if (apps->getIsXin() && apps->getIsHuoBao()) {
            getHttp();
            return;
        }
        auto poll = RepeatForever::create(
            Sequence::create({DelayTime::create(0.1), CallFunc::create([this] { getHttp(); })}));
        poll->setTag(kPollActionTag);
        runAction(poll);
    };
    // While the first-time flag is set, spinner and filling hold back for half a second, as long
    // as the slide-in below takes.
    if (AppManager::getInstance()->getisFirst()) {
        if (Node* spinner = getSpinner()) spinner->setVisible(false);
        runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([this, waitForLists] {
                                        if (Node* spinner = getSpinner()) spinner->setVisible(true);
                                        waitForLists();
                                    })}));
    } else {
        waitForLists();
    }

    setPositionX(-win.width);
    runAction(EaseBackOut::create(MoveTo::create(0.5, Vec2(0, 0))));
}

void AppView::onEnter() {
    // Dropping the old listener first keeps a repeated enter from leaving two registered for this
    // view.
    removeTouchListener(listener_);
    listener_ = addFixedTouchListener(kTouchPriority);
    setName(kName);
    // Above whatever wall or dialog it was opened over, and only as long as it is drawn so.
    promotion::restackPopUps(getParent());
    BrixSDKManager::hideBanner();
    Node::onEnter();
}

void AppView::onExit() {
    // With the flag down, an opening skips the half-second wait, the fade of icons already loaded
    // and the pause between icons.
    AppManager::getInstance()->setisFirst(false);
    // A lookup by kName, like the one behind the more button of CaiNiXiHuanView, must not find a
    // wall that is leaving.
    setName(kRemovedName);
    if (!promotion::anotherPromotionIsUp(getParent())) BrixSDKManager::showBanner();
    removeTouchListener(listener_);
    promotion::restackPopUps(getParent(), this);
    setClickNode(nullptr);
    Node::onExit();
}

Node* AppView::getXinNode() const {
    Node* page = const_cast<AppView*>(this)->getUINode();
    Node* gundong = page ? page->getChildByName("gundong") : nullptr;
    return gundong ? gundong->getChildByName("xin") : nullptr;
}

Node* AppView::getGengDuoNode() const {
    Node* page = const_cast<AppView*>(this)->getUINode();
    Node* gundong = page ? page->getChildByName("gundong") : nullptr;
    return gundong ? gundong->getChildByName("gengduo") : nullptr;
}

Node* AppView::getSpinner() const {
    Node* page = const_cast<AppView*>(this)->getUINode();
    return page ? page->getChildByName(promotion::kSpinnerName) : nullptr;
}

ScrollView* AppView::getScrollView() const { return dynamic_cast<ScrollView*>(getChildByName(kScrollName)); }

void AppView::getHttp() {
    AppManager* apps = AppManager::getInstance();
    Node* page = getUINode();
    ScrollView* scroll = getScrollView();
    // The page's height depends on the hot list alone, so this step can come several polls before
    // the first icon. The flag lets it happen once: the page is moved relative to where it stands,
    // and a second pass would move it again.
    if (waitingForLists_ && apps->getIsHuoBao() && page && scroll) {
        waitingForLists_ = false;
        // Rounds up to whole rows of four: 8 apps give 2 rows, 9 give 3, an empty list gives 0.
        hotRows_ = static_cast<int>((apps->getHuoBaoList().size() + 3) / 4);
        Node* xin = getXinNode();
        Node* gengduo = getGengDuoNode();
        Node* end = page->getChildByName("end");
        if (xin && gengduo && end) {
            float s = xin->getScaleX();
            // Puts the end marker below the last row: at scale 1, three rows place it 840 under
            // gengduo.
            end->setPositionY(gengduo->getPositionY() - kRowSpacing * s * static_cast<float>(hotRows_));
            if (end->getPositionY() < 0) scrollEnabled_ = true;
            // Where the page ends in the view with the content unscrolled.
            float l = page->getPositionY() + end->getPositionY() * page->getScaleY();
            Size win = Director::getInstance()->getWinSize();
            // Leaves the marker 20 above the bottom of the content. With a window 1000 high and l
            // at -300 the height is 1320, and the page moves up by 320, which brings the marker to
            // 20.
            float height = win.height - l + 20;
            scroll->setContentSize(Size(win.width, height));
            page->setPositionY(page->getPositionY() + height - win.height);
            scroll->scrollToMinOffset();
        }
    }
    // Both lists are needed, since the hot rows follow the new block without another check. The
    // poll has to stop here: hotMode_ stays false until the new block is done, so a later tick
    // would start a second chain.
    if (!hotMode_ && apps->getIsXin() && apps->getIsHuoBao()) {
        stopActionByTag(kPollActionTag);
        addXin();
    }
}

void AppView::addXin() {
    if (!touchEnabled_) return;
    AppManager* apps = AppManager::getInstance();
    Node* xin = getXinNode();
    int slots = xin ? static_cast<int>(xin->getChildrenCount()) : 0;
    auto& list = apps->getXinList();
    // Ends at whichever runs out first: with 8 slots and 5 apps the sixth call finds
    // newIconsPlaced_ at 5 and turns to the hot rows. A missing block counts as 0 slots.
    if (newIconsPlaced_ >= slots || static_cast<size_t>(newIconsPlaced_) >= list.size()) {
        hotMode_ = true;
        double delay = apps->getisFirst() ? 0 : 0.33;
        runAction(Sequence::create({DelayTime::create(delay), CallFunc::create([this] { addGengDuo(); })}));
        return;
    }
    int k = newIconsPlaced_++;
    addIcon(xin->getChildren()[static_cast<size_t>(k)].get(), &list[static_cast<size_t>(k)], true);
}

void AppView::addGengDuo() {
    currentRow_ = 0;
    addGengDuoCeng(0);
}

void AppView::addGengDuoCeng(int row) {
    // This limit ends the filling: addGengDuoIcon moves on to the next row without checking that
    // there is one.
    if (!touchEnabled_ || row >= hotRows_) return;
    Node* gengduo = getGengDuoNode();
    if (!gengduo) return;
    auto layout = BrixReaderManager::getNodeFromStudio680_1024(kRowLayout, ALIGN_NONE, SCALE_NONE);
    // addGengDuoIcon finds the row by this tag, so it has to equal currentRow_.
    layout->setTag(row);
    gengduo->addChild(layout);
    Node* slots = layout->getChildByName("gengduo");
    if (slots)
        for (auto& slot : slots->getChildren()) slot->setVisible(false);
    float sy = slots ? slots->getScaleY() : 1;
    layout->setPosition(0, -kRowSpacing * static_cast<float>(row) * sy);
    rowSlot_ = 0;
    addGengDuoIcon();
}

void AppView::addGengDuoIcon() {
    if (!touchEnabled_) return;
    AppManager* apps = AppManager::getInstance();
    Node* gengduo = getGengDuoNode();
    Node* row = gengduo ? gengduo->getChildByTag(currentRow_) : nullptr;
    Node* slots = row ? row->getChildByName("gengduo") : nullptr;
    int count = slots ? static_cast<int>(slots->getChildrenCount()) : 0;
    // Index in the whole hot list: row 2, slot 1 gives 9. When the list ends within a row, the
    // remaining slots stay hidden.
    size_t i = static_cast<size_t>(currentRow_) * 4 + static_cast<size_t>(rowSlot_);
    auto& list = apps->getHuoBaoList();
    if (rowSlot_ < count && list.size() > i) {
        Node* slot = slots->getChildren()[static_cast<size_t>(rowSlot_)].get();
        ++rowSlot_;
        addIcon(slot, &list[i], true);
        return;
    }
    // Besides spacing the rows in time, the delay ends the nested calls, so icons already loaded
    // nest no deeper than one row.
    runAction(Sequence::create({DelayTime::create(0.08), CallFunc::create([this] {
                                    ++currentRow_;
                                    addGengDuoCeng(currentRow_);
                                })}));
}

// Fills one slot and passes the turn on once its icon is there. Until then the slot stays hidden
// and the chain waits here, so a late icon holds back those behind it.
void AppView::addIcon(Node* slot, APP_TYPE* app, bool firstTry) {
    if (!slot || !app || !touchEnabled_) return;
    AppManager* apps = AppManager::getInstance();
    Node* kuang = slot->getChildByName("kuang");
    auto* name = dynamic_cast<Label*>(slot->getChildByName("name"));
    slot->setColor(Color3B(255, 255, 255));
    promotion::fitName(name, app->app_name);
    slot->setName(app->app_name);

    Node* spinner = getSpinner();
    if (!app->icon) {
        if (spinner && kuang) {
            spinner->setVisible(true);
            spinner->setPosition(spinner->getParent()->convertToNodeSpace(slot->convertToWorldSpace(kuang->getPosition())));
        }
        // The counters have already moved past this slot, hence the - 1: in row 2 with rowSlot_ at
        // 2 the index is 9.
        if (hotMode_)
            apps->addPngHttp3(currentRow_ * 4 + rowSlot_ - 1);
        else
            apps->addPngHttp(newIconsPlaced_ - 1);
        // The repeat comes after 0.01 seconds and requests the icon again if it is still missing.
        // The RefPtr keeps the slot alive until then.
        RefPtr<Node> keepSlot(slot);
        runAction(Sequence::create({DelayTime::create(0.01), CallFunc::create([this, keepSlot, app] {
                                        addIcon(keepSlot.get(), app, false);
                                    })}));
        return;
    }

    Sprite* icon = promotion::addIconToFrame(kuang, *app);
    slot->setVisible(true);
    if (spinner) spinner->setVisible(false);

    // Icons that had to be waited for fade in; those already loaded appear at once, except while
    // the first-time flag is set.
    if (apps->getisFirst() || !firstTry) {
        if (icon) {
            icon->setOpacity(0);
            icon->runAction(FadeTo::create(0.5, 255));
        }
        if (name) {
            name->setOpacity(0);
            name->runAction(FadeTo::create(0.5, 255));
        }
    }

    bool badge = false;
    if (hotMode_) {
        int i = currentRow_ * 4 + rowSlot_ - 1;
        const int32_t* slots = apps->getBottomNew();
        // Reads six entries, each compared with the app's index in the hot list.
        for (int k = 0; k < 6; ++k) badge = badge || slots[k] == i;
    } else {
        int i = newIconsPlaced_ - 1;
        int pattern = apps->getBadgePattern();
        // Table entries count from 0, so pattern 0 marks the second, fifth, seventh and twelfth
        // new icon. A pattern outside 0 to 5 marks none.
        if (pattern >= 0 && pattern < 6)
            for (int position : kBadgeTable[pattern]) badge = badge || position == i;
    }
    if (badge)
        if (auto mark = Sprite::create(kBadgePicture)) {
            Size size = slot->getContentSize();
            mark->setPosition(0.95f * size.width, 0.95f * size.height);
            slot->addChild(mark);
        }

    auto next = [this] {
        if (hotMode_)
            addGengDuoIcon();
        else
            addXin();
    };
    if (apps->getisFirst())
        runAction(Sequence::create({DelayTime::create(0.01), CallFunc::create(next)}));
    else
        next();
}

void AppView::onClose() {
    if (!touchEnabled_) return;
    // Refuses a second close and makes the filling methods return early, so callbacks still
    // pending add nothing while the wall slides out.
    touchEnabled_ = false;
    if (Node* close = closeLayout_ ? closeLayout_->getChildByName("close") : nullptr) {
        float sx = close->getScaleX(), sy = close->getScaleY();
        close->runAction(Sequence::create({ScaleTo::create(0.1, 1.1f * sx, 0.7f * sy),
                                           ScaleTo::create(0.1, 0.9f * sx, 1.1f * sy), ScaleTo::create(0.1, sx, sy)}));
    }
    Size win = Director::getInstance()->getWinSize();
    // The 0.3 seconds match the three steps of the bounce, so the slide starts when the button is
    // back at its own scale.
    runAction(Sequence::create({DelayTime::create(0.3), EaseBackIn::create(MoveTo::create(0.5, Vec2(-win.width, 0))),
                                RemoveSelf::create()}));
}

bool AppView::onTouchBegan(Touch* touch) {
    if (!touchEnabled_) return false;
    ScrollView* scroll = getScrollView();
    // A finger taking over from another: the page lets go of the old one first.
    if (scroll && scroll->isTouching() && scroll->getTouchId() != touch->getId()) scroll->letGo();
    Node* close = closeLayout_ ? closeLayout_->getChildByName("close") : nullptr;
    if (getIsClickNode(close, touch->getLocation())) {
        setClickNode(close);
    } else {
        if (scroll) scroll->onTouchBegan(touch);
        // The view itself as click node stands for a press on the page; the other touch handlers
        // tell it from the close button by this.
        setClickNode(this);
        touchDown_ = touch->getLocation();
    }
    return true;
}

void AppView::onTouchMoved(Touch* touch) {
    if (getClickNode() != this || !scrollEnabled_) return;
    if (ScrollView* scroll = getScrollView()) scroll->onTouchMoved(touch);
}

void AppView::onTouchEnded(Touch* touch) {
    Node* pressed = getClickNode();
    setClickNode(nullptr);
    if (pressed == this) {
        // The scroll view hears of the end before the checks below, so it lets go of the finger
        // even when the touch is no tap.
        if (ScrollView* scroll = getScrollView()) scroll->onTouchEnded(touch);
        Vec2 at = touch->getLocation();
        // Each axis is checked by itself: a move of 15 by 18 is still a tap, 0 by 21 is not.
        if (!touchEnabled_ || std::fabs(at.x - touchDown_.x) > kTapSlop || std::fabs(at.y - touchDown_.y) > kTapSlop)
            return;
        AppManager* apps = AppManager::getInstance();
        if (openAppAt(getXinNode(), apps->getXinList(), at)) return;
        if (Node* gengduo = getGengDuoNode())
            for (auto& row : gengduo->getChildren())
                if (openAppAt(row->getChildByName("gengduo"), apps->getHuoBaoList(), at)) return;
        return;
    }
    if (pressed && pressed->getName() == "close") onClose();
}

void AppView::onTouchCancelled(Touch* touch) {
    bool page = getClickNode() == this;
    setClickNode(nullptr);
    if (page)
        if (ScrollView* scroll = getScrollView()) scroll->onTouchCancelled(touch);
}

bool AppView::openAppAt(Node* slots, std::vector<APP_TYPE>& apps, const Vec2& point) {
    if (!slots) return false;
    for (auto& slot : slots->getChildren()) {
        if (!getIsClickNode(slot.get(), point)) continue;
        // Relies on addIcon having named the slot after its app. If two entries share a name, the
        // first one opens.
        for (const APP_TYPE& app : apps)
            if (app.app_name == slot->getName()) {
                BrixSDKManager::onApp(app.app_link, app.package, app.is_recommend);
                return true;
            }
    }
    return false;
}

}  // namespace game
