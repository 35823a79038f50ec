/*
 * Shows a long text in a scroll view below a fixed close bar. onRun builds the frame and calls
 * addNeiRong, which builds the page if YinSiZhengCeManager has the text, and otherwise requests it
 * and tries again after kPollSeconds while a spinner turns. The press decides whether the close
 * button or the page owns a finger, and the later touch events follow that choice. Entering and
 * leaving the view hide and show the host's banner.
 */
#include "game/privacy/YinSiZhengCeKuangView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/privacy/YinSiZhengCeManager.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"

BRIX_LAYOUT_CONTRACT("yinsizhengcekuang/yinsizhengcekuang_shu.csb", "info");
BRIX_LAYOUT_CONTRACT("yinsizhengcekuang/yinsizhengcekuang_shu_close.csb", "close", "tiao");

namespace game {

using namespace engine;

namespace {
// The banner is the host's from the home scene on; before that there is none to hide.
bool bannerScene() {
    int32_t scene = BrixScreenManager::getInstance()->getCurrentScene();
    return scene != 0 && scene != SCENE_LOGO;
}
}  // namespace

// The height above the safe area, cut to whole pixels: a window 1600 high with a safe area 1500
// high that starts at 40 gives 60.
int YinSiZhengCeKuangView::getUnsafeTop() {
    auto* director = Director::getInstance();
    Rect safe = director->getSafeAreaRect();
    return static_cast<int>(director->getWinSize().height - safe.size.height - safe.origin.y);
}

void YinSiZhengCeKuangView::prefetchText(const std::string& text) {
    // The layout is built only to read the font file and size from "info", so the glyphs prepared
    // match those the page will draw.
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kTextLayout, ALIGN_TOP_CENTER, SCALE_SMALL);
    if (auto* info = ui ? dynamic_cast<Label*>(ui->getChildByName("info")) : nullptr)
        Label::prefetchGlyphs(text, info->getFontFile(), info->getFontSize());
}

void YinSiZhengCeKuangView::onEnter() {
    if (bannerScene()) BrixSDKManager::hideBanner();
    SUIView::onEnter();
}

void YinSiZhengCeKuangView::onExit() {
    if (bannerScene()) BrixSDKManager::showBanner();
    SUIView::onExit();
}

void YinSiZhengCeKuangView::onRun() {
    auto background = BrixReaderManager::getNodeFromStudio680_1024(kBackgroundLayout, ALIGN_CENTER, SCALE_BIG);
    setUIBgNode(background.get());
    setUINode(BrixReaderManager::getNodeFromStudio680_1024(kTextLayout, ALIGN_TOP_CENTER, SCALE_SMALL).get());
    auto close = BrixReaderManager::getNodeFromStudio680_1024(kCloseLayout, ALIGN_TOP_CENTER, SCALE_FULL_X);
    closeNode_ = close.get();
    addChild(background);
    addChild(close);
    // Needs closeNode_, which it moves, so it comes after the assignment above.
    addBuJu();

    if (YinSiZhengCeManager::getInstance()->getYinSiNeiRong().empty()) {
        if (auto spinner = Sprite::create(kSpinnerPicture)) {
            Size win = Director::getInstance()->getWinSize();
            // buildTextPage finds the spinner by this name to remove it.
            spinner->setName(kSpinnerName);
            spinner->setScale(BrixScreenManager::getScreenSmallScale680_1024());
            spinner->setPosition(convertToNodeSpace(Vec2(win.width / 2, win.height / 2)));
            spinner->runAction(RepeatForever::create(RotateBy::create(8, 360)));
            addChild(spinner);
        }
    }
    // Called in both cases: with the text at hand it builds the page at once, without it the
    // polling starts.
    addNeiRong();
}

void YinSiZhengCeKuangView::addBuJu() {
    Size win = Director::getInstance()->getWinSize();
    float top = static_cast<float>(getUnsafeTop());
    // Lowers the close bar by the unsafe strip, which the band below then covers.
    if (closeNode_) closeNode_->setPositionY(closeNode_->getPositionY() - top);
    if (auto band = Sprite::create("hei.png")) {
        Size image = band->getContentSize();
        band->setAnchorPoint({0.5f, 1});
        band->setPosition(win.width / 2, win.height);
        // Stretches the picture to the window's width and the strip's height: with `top` at 60 and
        // a picture 10 high, the vertical scale is 6.
        if (image.width > 0 && image.height > 0) band->setScale(win.width / image.width, top / image.height);
        addChild(band);
    }
}

void YinSiZhengCeKuangView::addNeiRong() {
    if (!YinSiZhengCeManager::getInstance()->getYinSiNeiRong().empty()) {
        buildTextPage();
        return;
    }
    // Reached on each round that still finds no text, not just the first.
    YinSiZhengCeManager::getInstance()->addYinSiHttp();
    // An action on this view: closing the viewer ends the polling.
    runAction(Sequence::create({DelayTime::create(kPollSeconds), CallFunc::create([this] { addNeiRong(); })}));
}

void YinSiZhengCeKuangView::buildTextPage() {
    // Absent when the text was there from the start.
    if (Node* spinner = getChildByName(kSpinnerName)) removeChild(spinner, true);
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kTextLayout, ALIGN_TOP_CENTER, SCALE_SMALL);
    setUINode(ui.get());

    float h = 0;
    if (auto* info = dynamic_cast<Label*>(ui->getChildByName("info"))) {
        // Plain text only: the label draws the characters as they are.
        info->setAlignment(TextHAlignment::Left, TextVAlignment::Top);
        // Height 0 lets the label grow with its lines, so h becomes the full height of the text at
        // width 640; the box is then fixed with 50 to spare.
        info->setDimensions(640, 0);
        info->setString(YinSiZhengCeManager::getInstance()->getYinSiNeiRong());
        h = info->getContentSize().height;
        info->setDimensions(640, h + 50);
    }

    Size win = Director::getInstance()->getWinSize();
    float top = static_cast<float>(getUnsafeTop());
    float bar = 0;
    if (closeNode_)
        if (Node* tiao = closeNode_->getChildByName("tiao"))
            bar = static_cast<float>(static_cast<int>(tiao->getContentSize().height * closeNode_->getScaleY()));

    // The viewer's modal listener forwards every touch to it.
    ScrollView* scroll = addForwardedScroll(Size(win.width, win.height - top - bar), kScrollName);
    scroll->getContainer()->addChild(ui);

    // The scaled text plus a quarter of the window as blank space at the end. With h 3950, scale
    // 1.5 and a window 1600 high: 4000 * 1.5 + 400 = 6400.
    float content = (h + 50) * ui->getScaleX() + 0.25f * win.height;
    scroll->setContentSize(Size(win.width, content));
    // The layout was placed for one window's height, so it moves up by the extra: 4800 in that
    // example. Its top then meets the top of the content, where reading starts.
    ui->setPositionY(ui->getPositionY() + content - win.height);
    scroll->scrollToMinOffset();
}

// Null until buildTextPage has run, so the touch methods check it.
ScrollView* YinSiZhengCeKuangView::getScrollView() { return dynamic_cast<ScrollView*>(getChildByName(kScrollName)); }

bool YinSiZhengCeKuangView::onTouchBegan(Touch* touch) {
    setClickNode(nullptr);
    // A newer finger takes over the view and the older one's end never comes: the page lets
    // go of it, or it would refuse every later finger.
    ScrollView* page = getScrollView();
    if (page && page->isTouching() && page->getTouchId() != touch->getId()) page->letGo();
    Node* close = closeNode_ ? closeNode_->getChildByName("close") : nullptr;
    // Tested before the page, so a press on the button never starts a scroll.
    if (getIsClickNodeAtLeast(close, touch->getLocation())) {
        setClickNode(close);
    } else if (ScrollView* scroll = getScrollView()) {
        scroll->onTouchBegan(touch);
    }
    return true;
}

void YinSiZhengCeKuangView::onTouchMoved(Touch* touch) {
    // A press that began on the close button must not drag the page.
    if (getClickNode()) return;
    if (ScrollView* scroll = getScrollView()) scroll->onTouchMoved(touch);
}

void YinSiZhengCeKuangView::onTouchEnded(Touch* touch) {
    if (getClickNode()) {
        setClickNode(nullptr);
        // Wherever the finger is let go: the press on the close button decides.
        RefPtr<Node> keep(this);
        // Removal may drop the last other reference to this view; `keep` holds it until the method
        // returns.
        if (getParent()) removeFromParent();
        return;
    }
    if (ScrollView* scroll = getScrollView()) scroll->onTouchEnded(touch);
}

void YinSiZhengCeKuangView::onTouchCancelled(Touch* touch) {
    if (getClickNode()) {
        // A cancelled press on the close button closes the viewer too.
        onTouchEnded(touch);
        return;
    }
    if (ScrollView* scroll = getScrollView()) scroll->onTouchCancelled(touch);
}

}  // namespace game
