/*
 * Shows a hand on the effect layer that either taps one spot or glides between two, and holds back
 * a hand whose key repeats until an idle wait is over. Adding either kind first removes both, so
 * the two do not show together. One timer node on the running scene counts the wait for both
 * kinds, and its callback finds the hand by name when the time is up. Delayed hints are separate
 * and run as actions of their owner.
 */
#include "game/widgets/BrixHeadManager.h"

#include "engine/action/Action.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;

namespace {
constexpr const char* kTapPicture = "head3.png";
constexpr const char* kTapPressedPicture = "head4.png";
constexpr const char* kMovePicture = "head2.png";
// Where the fingertip lies on each picture.
const Vec2 kTapAnchor(0.25f, 0.7f);
const Vec2 kMoveAnchor(0.0f, 1.0f);

Vec2 toWorld(Node* node, const Vec2& local) {
    // The point is in the coordinates of the node's parent, as positions are, not in the node's
    // own.
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
}
}  // namespace

BrixHeadManager::BrixHeadManager() : timer_(Node::create()) {
    // With no scene running yet, the node stays unattached until timer() finds one.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) scene->addChild(timer_);
}

Node* BrixHeadManager::timer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The manager outlives scenes, so the node moves to whichever one is running now; its actions
    // belong there.
    if (scene && timer_->getParent() != scene) {
        if (timer_->getParent()) timer_->removeFromParent();
        scene->addChild(timer_);
    }
    return timer_.get();
}

void BrixHeadManager::stopTimer() { timer()->stopAllActions(); }

Vec2 BrixHeadManager::getHeadPoint(Node* node, int position) {
    if (!node) return Vec2();
    Vec2 f;
    switch (position) {
        case HEAD_LEFT_BOTTOM: f = Vec2(0, 0); break;
        case HEAD_RIGHT_MIDDLE: f = Vec2(1, 0.5f); break;
        case HEAD_CENTER: f = Vec2(0.5f, 0.5f); break;
        // Other values mean the node's own position, which is where its anchor point lies.
        default: return toWorld(node, node->getPosition());
    }
    const Vec2& p = node->getPosition();
    const Vec2& a = node->getAnchorPoint();
    const engine::Size& s = node->getContentSize();
    // Steps from the anchor to the wanted fraction of the scaled size; rotation is not considered.
    // A node at (100, 50), size 80 x 40, anchor (0.5, 0.5) and scale 1 has its right middle at 100
    // + 0.5 * 80 = 140, 50.
    Vec2 local(p.x + (f.x - a.x) * s.width * node->getScaleX(), p.y + (f.y - a.y) * s.height * node->getScaleY());
    return toWorld(node, local);
}

void BrixHeadManager::applyKey(Node* hand, const std::string& key) {
    if (key.empty()) return;
    // Only the latest key is remembered: for "a", "a", "b", "a" just the second hand starts
    // hidden. An empty key shows the hand at once and leaves the remembered key alone.
    if (key == lastKey_) {
        hand->setVisible(false);
        addToolTime();
        return;
    }
    lastKey_ = key;
}

void BrixHeadManager::addClickHead(Node* node, int position, const std::string& key) {
    if (!node) return;
    // A countdown left from an earlier hand would find the new one by name and reveal it too soon.
    stopTimer();
    BrixEffectLayer* effects = BrixEffectLayer::getInstance();
    effects->removeChildByName(kClickHeadName);
    removeMoveHead(MOVEHEAD_REMOVE);

    auto hand = Sprite::create(kTapPicture);
    if (!hand) return;
    effects->addChild(hand, kHeadZOrder, kClickHeadName);
    hand->setScale(BrixScreenManager::getScreenSmallScale680_1024());
    hand->setAnchorPoint(kTapAnchor);
    // The point is worked out once, so the hand does not follow a node that moves later.
    hand->setPosition(effects->convertToNodeSpace(getHeadPoint(node, position)));

    auto taps = engine::Animation::create();
    taps->addSpriteFrameWithFile(kTapPicture);
    taps->addSpriteFrameWithFile(kTapPressedPicture);
    taps->setDelayPerUnit(kTapFrameSeconds);
    hand->runAction(engine::RepeatForever::create(engine::Animate::create(taps)));

    applyKey(hand, key);
}

void BrixHeadManager::removeClickHead() { BrixEffectLayer::getInstance()->removeChildByName(kClickHeadName); }

void BrixHeadManager::addMoveHead(const Vec2& from, const Vec2& to, const std::string& key) {
    stopTimer();
    BrixEffectLayer* effects = BrixEffectLayer::getInstance();
    effects->removeChildByName(kClickHeadName);
    removeMoveHead(MOVEHEAD_REMOVE);

    auto hand = Sprite::create(kMovePicture);
    if (!hand) return;
    hand->setName(kMoveHeadName);
    hand->setAnchorPoint(kMoveAnchor);
    hand->setScale(BrixScreenManager::getScreenSmallScale680_1024());
    // Kept in world coordinates for getMoveHeadPath, while the glide itself uses those of the
    // effect layer.
    moveFrom_ = from;
    moveTo_ = to;
    Vec2 start = effects->convertToNodeSpace(from);
    Vec2 end = effects->convertToNodeSpace(to);
    hand->setPosition(start);
    // A plain pointer, since the hand owns this action; a counted reference in the callback would
    // keep the hand alive through its own action.
    Sprite* self = hand.get();
    // Back at the start of each glide, a hand the idle timer has marked becomes visible, so it
    // is never seen appearing mid-path.
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveTo::create(kGlideSeconds, end), engine::CallFunc::create([self, start] {
             self->setPosition(start);
             if (self->getOpacity() == kIdleMark) {
                 self->setOpacity(255);
                 self->setVisible(true);
             }
         })})));
    effects->addChild(hand, kHeadZOrder);

    applyKey(hand, key);
}

void BrixHeadManager::addMoveHead(Node* node, const Vec2& to, const std::string& key) {
    if (!node) return;
    addMoveHead(toWorld(node, node->getPosition()), to, key);
}

void BrixHeadManager::addMoveHead(Node* fromNode, Node* toNode, const std::string& key) {
    if (!fromNode || !toNode) return;
    addMoveHead(toWorld(fromNode, fromNode->getPosition()), toWorld(toNode, toNode->getPosition()), key);
}

void BrixHeadManager::removeMoveHead(int style) {
    BrixEffectLayer* effects = BrixEffectLayer::getInstance();
    if (style == MOVEHEAD_REMOVE) {
        effects->removeChildByName(kMoveHeadName);
        // The timer is shared, so this also cancels the wait of a hidden tap hand.
        stopTimer();
        return;
    }
    // Other styles keep the hand gliding unseen and bring it back after the idle wait.
    if (Node* hand = effects->getChildByName(kMoveHeadName)) {
        hand->setVisible(false);
        addToolTime();
    }
}

void BrixHeadManager::addToolTime() {
    // Each call starts the full wait again, and no two countdowns run at once.
    stopTimer();
    timer()->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kIdleSeconds), engine::CallFunc::create([] {
             BrixEffectLayer* effects = BrixEffectLayer::getInstance();
             // The gliding hand is only marked here; its own callback shows it at the next start
             // of the path. The tap hand has no path and can appear at once.
             if (Node* hand = effects->getChildByName(kMoveHeadName)) hand->setOpacity(kIdleMark);
             if (Node* hand = effects->getChildByName(kClickHeadName)) hand->setVisible(true);
         })}));
}

bool BrixHeadManager::getMoveHeadPath(Vec2* from, Vec2* to) const {
    // A hidden hand counts as well, and either output may be null.
    if (!BrixEffectLayer::getInstance()->getChildByName(kMoveHeadName)) return false;
    if (from) *from = moveFrom_;
    if (to) *to = moveTo_;
    return true;
}

void BrixHeadManager::addHintAfter(engine::Node* owner, float seconds, std::function<void()> show) {
    if (!owner) return;
    // One hint per owner: asking again after 3 s of a 5 s wait makes it show at 8 s, not at 5 s.
    owner->stopActionByTag(kHintActionTag);
    auto hint = engine::Sequence::create({engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(show))});
    hint->setTag(kHintActionTag);
    owner->runAction(hint.get());
}

void BrixHeadManager::cancelHint(engine::Node* owner) {
    if (owner) owner->stopActionByTag(kHintActionTag);
}

}  // namespace game
