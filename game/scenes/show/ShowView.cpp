/*
 * Sets up the girl's stage with a looping fireworks timer and a delayed pop-up, then turns the
 * touches of one finger into dragging or flipping her. A touch that lands on her claims her by
 * setting fingerId_ and the click node together. Moves shift her by the distance since the
 * previous event, and the release compares its place with touchStart_ to tell a tap from a drag.
 * Letting her go clears both marks together, so the next touch can claim her.
 */
#include "game/scenes/show/ShowView.h"

#include <cmath>
#include <string>

#include "engine/action/Action.h"
#include "engine/core/Random.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/promotion/CaiNiXiHuanView.h"
#include "game/scenes/dressup/DressUpView.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixLayers.h"

namespace game {

using engine::Node;
using engine::Vec2;

BRIX_LAYOUT_CONTRACT("4.csb", "girl");

Node* ShowView::girl() {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("girl") : nullptr;
}

SceneFiles ShowView::sceneFiles() {
    SceneFiles f;
    f.layouts = {DressUpView::kBackground, DressUpView::kLayout};
    addDressFiles(f);
    return f;
}

void ShowView::onRun() {
    using namespace engine;
    // The dress-up scene's stage and girl; unlike there, she does not float.
    DressUpView::addGirlLayouts(this);

    const Vec2 none;
    addChiBang(false, nullptr, none);
    addShouChi(false, nullptr, none);
    addLianYiQun(false, nullptr, none);
    addTouFa(false, nullptr, none);
    addXieZi(false, nullptr, none);
    addTouShi(false, nullptr, none);
    addLiZi(false, nullptr, none);

    // The burst comes before the delay, so the first one shows as soon as the action runs and the
    // next ones follow at 3 s, 6 s and so on.
    runAction(RepeatForever::create(
        Sequence::create({CallFunc::create([this] { addBurst(); }), DelayTime::create(kBurstSeconds)})));
    BrixSoundManager::getInstance()->onPlayEffect(kApplause);
    runAction(Sequence::create({DelayTime::create(kRecommendSeconds), CallFunc::create([] {
                                    if (auto popup = CaiNiXiHuanView::create()) BrixUiLayer::getInstance()->addChild(popup);
                                })}));
}

void ShowView::addBurst() {
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // In this order: x, y, then the file.
    int x = engine::randomMod(static_cast<int>(win.width));
    // Separate statements fix the order of the random draws; C++ leaves it open when the draws are
    // arguments of one call.
    int y = engine::randomMod(static_cast<int>(win.height));
    std::string file = "zhanshi" + std::to_string(engine::randomMod(2) + 1) + ".plist";
    BrixEffectLayer::getInstance()->addParticle(file, Vec2(static_cast<float>(x), static_cast<float>(y)));
}

bool ShowView::holds(engine::Touch* touch) const { return fingerId_ >= 0 && touch && touch->getId() == fingerId_; }

bool ShowView::onTouchBegan(engine::Touch* touch) {
    // A finger lifted while the scene was frozen (under the you-may-like pop-up) never ended
    // here: it holds her no longer, nor does a new touch with its id.
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // The touch is not used up here: with finger 0 recorded, a new touch with id 0 clears the old
    // hold and goes on to the hit test, so it can claim her again.
    if (fingerId_ >= 0 && (fingerId_ == touch->getId() || !events->touchLocation(fingerId_, nullptr))) {
        fingerId_ = -1;
        setClickNode(nullptr);
    }
    // One hand moves her; another finger meanwhile is left to the views below.
    if (fingerId_ >= 0) return false;
    touchStart_ = touch->getLocation();
    lastTouch_ = touchStart_;
    Node* g = girl();
    if (!getIsClickNode(g, touchStart_)) return false;
    setClickNode(g);
    fingerId_ = touch->getId();
    return true;
}

void ShowView::onTouchMoved(engine::Touch* touch) {
    Node* g = girl();
    if (!holds(touch) || !g || getClickNode() != g || !g->getParent()) return;
    Node* parent = g->getParent();
    Vec2 now = touch->getLocation();
    // Both points go through the parent's space because positions are in its units: under a parent
    // scaled by 2, a finger move of 10 points shifts her by 5.
    Vec2 from = parent->convertToNodeSpace(lastTouch_);
    Vec2 to = parent->convertToNodeSpace(now);
    g->setPosition(g->getPosition() + (to - from));
    lastTouch_ = now;
}

void ShowView::onTouchEnded(engine::Touch* touch) {
    if (!holds(touch)) return;
    fingerId_ = -1;
    Node* g = girl();
    bool isGirl = g && getClickNode() == g;
    setClickNode(nullptr);
    if (!isGirl) return;
    // Only the start and the end are compared, not the path between them.
    Vec2 d = touch->getLocation() - touchStart_;
    // Truncated to whole points: 10.9 is still a tap, 11 is not.
    if (static_cast<int>(std::fabs(d.x)) <= kTapSlop && static_cast<int>(std::fabs(d.y)) <= kTapSlop)
        g->setScaleX(-g->getScaleX());
}

void ShowView::onTouchCancelled(engine::Touch* touch) {
    if (!holds(touch)) return;
    fingerId_ = -1;
    setClickNode(nullptr);
}

}  // namespace game
