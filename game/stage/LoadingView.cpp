/*
 * Puts up two pictures that fade in, plus a touch listener, when the node enters the graph.
 * onClear starts the dissolve and schedules the removal, and that removal leads to onExit, which
 * gives the listener back. Touches therefore stay blocked until the last tile is gone.
 */
#include "game/stage/LoadingView.h"

#include "engine/action/Action.h"
#include "engine/action/GridActions.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

using namespace engine;

void LoadingView::onEnter() {
    GridNode::onEnter();
    auto* events = Director::getInstance()->getEventDispatcher();
    if (listener_) events->removeEventListener(listener_);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // Claiming the touch is what lets the swallowing take effect; a listener that returns false
    // would pass it on.
    listener_->onTouchBegan = [](Touch*) { return true; };
    events->addEventListenerWithFixedPriority(listener_, kTouchPriority, this);

    Size win = Director::getInstance()->getWinSize();
    Vec2 centre(win.width / 2, win.height / 2);
    if (auto bg = Sprite::create(kBackgroundPicture)) {
        bg->setScale(BrixScreenManager::getScreenFullScaleX680_1024(), BrixScreenManager::getScreenFullScaleY680_1024());
        bg->setPosition(centre);
        bg->setOpacity(0);
        addChild(bg);
        bg->runAction(FadeTo::create(0.5, 255));
    }
    if (auto name = Sprite::create(kNamePicture)) {
        // Fitted by the smaller ratio to keep its shape, unlike the stretched background: in a
        // 1360 x 2048 window it is min(2, 3.01) = 2.
        name->setScale(BrixScreenManager::getScreenSmallScale(680, 680));
        name->setPosition(centre);
        name->setOpacity(0);
        addChild(name);
        name->runAction(FadeTo::create(0.5, 255));
    }
}

void LoadingView::onExit() {
    if (listener_) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_ = nullptr;
    GridNode::onExit();
}

void LoadingView::onClear() {
    runAction(TiledFadeOut::create(kDissolveSeconds, kGridTiles, kGridTiles));
    // Runs beside the dissolve, not after it, so both must last equally long.
    runAction(Sequence::create({DelayTime::create(kDissolveSeconds), RemoveSelf::create()}));
}

}  // namespace game
