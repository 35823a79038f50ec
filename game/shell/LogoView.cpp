/*
 * Shows a backdrop and an icon in the middle of the window, each left out if its picture fails to
 * load, and after half a second hands control to the host's splash. No touch is handled here.
 */
#include "game/shell/LogoView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

using namespace engine;

void LogoView::onRun() {
    Size win = Director::getInstance()->getWinSize();
    Vec2 centre(win.width / 2, win.height / 2);
    if (auto bg = Sprite::create("loader/logo_bj.png")) {
        bg->setScale(BrixScreenManager::getScreenBigScale(680, 1024));
        bg->setPosition(centre);
        addChild(bg);
    }
    if (auto icon = Sprite::create("loader/logo_icon.png")) {
        icon->setScale(BrixScreenManager::getScreenSmallScale(643, 571));
        icon->setPosition(centre);
        addChild(icon);
    }
    // Started even when both pictures are missing, so the launch does not stall on them.
    runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([] { BrixSDKManager::showSplash(); })}));
}

}  // namespace game
