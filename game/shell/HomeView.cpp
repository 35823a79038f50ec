/*
 * Builds the title screen from a background and a layout, adds the small shell buttons and the
 * notice, and turns a press on the start button into one delayed change to the map. onRun builds
 * the nodes and then starts the animations, which find their nodes by name in the layout. A touch
 * that goes down on the start button is remembered as the click node; its end checks that node and
 * calls onStart, with started_ blocking a repeat.
 */
#include "game/shell/HomeView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/privacy/YinSiZhengCeShuPingView.h"
#include "game/promotion/AddMoreView.h"
#include "game/promotion/KeFuBtnView.h"
#include "game/promotion/MoreGamesView.h"
#include "game/promotion/PromotionViews.h"
#include "game/promotion/RateUsView.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixEffectManager.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

using namespace engine;

// These two names are looked up at run time below. Without "title" the drop is skipped; without
// "start" there is nothing to press.
BRIX_LAYOUT_CONTRACT("kaichang.csb", "title", "start");

SceneFiles HomeView::sceneFiles() {
    SceneFiles f;
    // The files of the child buttons belong here too, because onRun creates those buttons together
    // with the screen. Something added to onRun without an entry here is not among the files
    // decoded ahead.
    f.layouts = {kBackground, kLayout, KeFuBtnView::kLayout, MoreGamesView::kLayout, AddMoreView::kLayout,
                 YinSiZhengCeShuPingView::kLayout, RateUsView::kLayout};
    f.particles = {MoreGamesView::kParticle};
    f.pictures = {kNoticePicture, MoreGamesView::kButtonPicture, MoreGamesView::iconPicture(1),
                  RateUsView::kPicture, BrixEffectLayer::kStarPicture, promotion::kSpinnerPicture};
    return f;
}

void HomeView::onRun() {
    setName("home_view");
    auto bg = BrixReaderManager::getNodeFromStudio680_1024(kBackground, ALIGN_CENTER, SCALE_BIG);
    setUIBgNode(bg.get());
    addChild(bg);
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);

    // The layout keeps the title left of its place; its own scale carries the shift.
    if (Node* title = ui->getChildByName("title")) title->setPositionX(title->getPositionX() + kTitleShift);
    // Below a notch or status bar, when the platform reports one.
    if (auto kefu = KeFuBtnView::create()) {
        addChild(kefu);
        Director* director = Director::getInstance();
        Rect safe = director->getSafeAreaRect();
        // The origin is at the bottom, so the safe area's top is its y plus its height. In a
        // window 1024 high with a safe area from 34 and 946 high, 1024 - 980 gives 44, and the
        // button moves down by 44; without a notch the result is 0.
        float unsafeTop = director->getWinSize().height - (safe.origin.y + safe.size.height);
        kefu->setPositionY(kefu->getPositionY() - unsafeTop);
    }
    if (auto moreGames = MoreGamesView::create()) {
        addChild(moreGames);
        moreGames->setPositionY(kBottomButtonsY);
    }
    if (auto policy = YinSiZhengCeShuPingView::create()) {
        addChild(policy);
        policy->setPositionY(kBottomButtonsY);
    }
    if (auto rateUs = RateUsView::create()) {
        addChild(rateUs);
        rateUs->setPositionY(kBottomButtonsY);
    }

    onAnimate();

    if (Node* common = ui->getChildByName("common")) {
        common->setScale(0);
        common->setVisible(false);
    }

    if (auto notice = Sprite::create(kNoticePicture)) {
        Size win = Director::getInstance()->getWinSize();
        notice->setAnchorPoint({0.5f, 0});
        notice->setScale(BrixScreenManager::getScreenSmallScale(680, 1024) * 0.33f);
        notice->setPosition(win.width * 0.5f, kNoticeBottom);
        notice->setName("zhuyi");
        addChild(notice);
    }
}

void HomeView::onAnimate() {
    Node* ui = getUINode();
    if (!ui) return;
    if (Node* title = ui->getChildByName("title")) {
        // Raised by 300 first, so that the relative move of -300 ends exactly at the layout's
        // height, whatever that is.
        title->setPositionY(title->getPositionY() + 300);
        title->runAction(Sequence::create({
            EaseBackOut::create(MoveBy::create(0.5, {0, -300})),
            ScaleTo::create(0.1, 1.1f, 0.8f),
            ScaleTo::create(0.1, 0.9f, 1.1f),
            ScaleTo::create(0.1, 1),
        }));
        // Runs beside the drop without disturbing it: this one changes the rotation, the other
        // position and scale. The first wiggle also waits 5 s, while the drop is over after 0.8 s.
        title->runAction(RepeatForever::create(Sequence::create({
            DelayTime::create(5),
            RotateTo::create(0.1, -20),
            RotateTo::create(0.2, 20),
            RotateTo::create(0.1, 0),
        })));
    }
    if (Node* start = ui->getChildByName("start")) {
        start->setScale(0);
        start->runAction(Sequence::create({
            DelayTime::create(0.8),
            EaseBackOut::create(ScaleTo::create(0.5, 1)),
        }));
        start->runAction(RepeatForever::create(Sequence::create({
            EaseBackOut::create(ScaleTo::create(0.5, 1.1f)),
            EaseBackOut::create(ScaleTo::create(0.5, 1)),
        })));
    }
}

bool HomeView::onTouchBegan(Touch* touch) {
    // Forgets the target of an earlier touch, so that a touch that misses the button leaves
    // nothing for onTouchEnded to act on.
    setClickNode(nullptr);
    Node* start = getUINode() ? getUINode()->getChildByName("start") : nullptr;
    if (!getIsClickNode(start, touch->getLocation())) return false;
    setClickNode(start);
    return true;
}

void HomeView::onTouchEnded(Touch*) {
    // The map comes 0.2 s after the press at the earliest, so further taps can arrive meanwhile;
    // the flag keeps them from asking for a second scene change. Where the finger lifts does not
    // matter, only where it went down.
    if (started_) return;
    Node* ui = getUINode();
    if (!ui || !getClickNode() || getClickNode() != ui->getChildByName("start")) return;
    started_ = true;
    onStart();
}

void HomeView::onStart() {
    BrixSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    Node* start = getUINode() ? getUINode()->getChildByName("start") : nullptr;
    if (start) {
        BrixEffectLayer::getInstance()->addParticle("xiaoxing.plist", start);
        // Ends the endless pulse, which would keep writing the scale during the pop. It may stop
        // at any size, hence the reset to 1 before the pop starts.
        start->stopAllActions();
        start->setScale(1);
        BrixEffectManager::getInstance()->playToBigToSmall(start);
    }
    // The wait lets the sparkle and the pop be seen. The callback captures nothing, so it does not
    // depend on this view while the scene changes.
    runAction(Sequence::create({DelayTime::create(0.2), CallFunc::create([] {
                                    BrixScreenManager::getInstance()->changeScene(SCENE_MAP, true);
                                })}));
}

}  // namespace game
