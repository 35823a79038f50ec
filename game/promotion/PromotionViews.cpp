/*
 * Orders the touch priorities of stacked pop-ups, checks whether one is still showing, and turns
 * app icons into sprites fitted to a frame. The functions keep no state of their own; they work on
 * the node tree, AppManager and the UI layer. An icon that has not arrived yields null, which
 * callers must allow for.
 */
#include "game/promotion/PromotionViews.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/privacy/YinSiZhengCeKuangView.h"
#include "game/promotion/AppManager.h"
#include "game/stage/BrixLayers.h"

namespace game::promotion {

void restackPopUps(engine::Node* parent, const engine::Node* leaving) {
    if (!parent) return;
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    int below = 0;  // priority of the pop-up under the current one; 0: none yet
    for (auto& child : parent->getChildren()) {
        if (child.get() == leaving) continue;
        auto* popUp = dynamic_cast<StackedPopUp*>(child.get());
        if (!popUp || !popUp->stackListener()) continue;
        int priority = popUp->stackPriority(below != 0);
        // Lower numbers are asked first: over a pop-up at -10, a wish for -9 becomes -11, while a
        // wish for -12 stays.
        if (below != 0) priority = std::min(priority, below - 1);
        events->setFixedPriority(popUp->stackListener(), priority);
        // Zero means none yet, so a stackPriority of 0 would make the next pop-up count as the
        // lowest.
        below = priority;
    }
}

bool anotherPromotionIsUp(engine::Node* parent) {
    if (parent && (parent->getChildByName(kAppViewName) || parent->getChildByName(kTuiChuViewName) ||
                   parent->getChildByName(kCaiViewName)))
        return true;
    return BrixUiLayer::getInstance()->getChildByName(kCaiViewName) != nullptr;
}

engine::RefPtr<engine::Sprite> iconSprite(const APP_TYPE& app) {
    if (!app.icon) return nullptr;
    AppManager::getInstance()->noteIconUsed(app.icon.get());
    return engine::Sprite::createWithImage(app.icon.get());
}

engine::Sprite* addIconToFrame(engine::Node* frame, const APP_TYPE& app) {
    engine::RefPtr<engine::Sprite> icon = iconSprite(app);
    if (!frame || !icon) return nullptr;
    engine::Size size = frame->getContentSize();
    engine::Size picture = icon->getContentSize();
    frame->addChild(icon, -1);
    icon->setPosition(size.width / 2, size.height / 2);
    // Each axis scales on its own: a 200 by 100 picture in a 100 by 100 frame gets 0.5 and 1. The
    // test avoids dividing by zero.
    if (picture.width > 0 && picture.height > 0) icon->setScale(size.width / picture.width, size.height / picture.height);
    return icon.get();
}

engine::RefPtr<engine::Sprite> createSpinner() {
    auto spinner = engine::Sprite::create(kSpinnerPicture);
    if (!spinner) return nullptr;
    spinner->setName(kSpinnerName);
    spinner->setScale(0.5f);
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(8, 360)));
    return spinner;
}

int unsafeTop() { return YinSiZhengCeKuangView::getUnsafeTop(); }

}  // namespace game::promotion
