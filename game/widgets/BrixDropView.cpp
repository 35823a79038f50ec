#include "game/widgets/BrixDropView.h"

#include "engine/action/Action.h"
#include "engine/scene/MotionStreak.h"
#include "game/framework/BrixSoundManager.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Sprite;
using engine::Vec2;

namespace {
constexpr const char* kPickUpSound = "anniuA.mp3";
constexpr const char* kStreakPicture = "common/streak.png";
constexpr float kStreakFade = 1.0f;
constexpr float kStreakMinSegment = 1.0f;
constexpr float kStreakStroke = 10.0f;
}  // namespace

void setShadowsVisible(Node* node, bool visible) {
    if (!node || !node->getParent()) return;
    for (auto& child : node->getParent()->getChildren())
        if (child.get() != node && child->getName() == "yingzi" && child->getTag() == node->getTag())
            child->setVisible(visible);
}

void setNodeAndShadowsVisible(Node* node, bool visible) {
    if (!node) return;
    node->setVisible(visible);
    setShadowsVisible(node, visible);
}

BrixDropView::~BrixDropView() = default;

void BrixDropView::onDropBegin(engine::Touch* touch, const std::string& file, bool visible, bool streak) {
    dragging_ = true;
    BrixSoundManager::getInstance()->onPlayEffect(kPickUpSound);
    Node* node = getDropNode();
    if (node) {
        node->setVisible(visible);
        if (!visible) setShadowsVisible(node, false);
    }

    RefPtr<Sprite> view;
    if (!file.empty()) {
        view = Sprite::create(file);
    } else if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && sprite->getTexture()) {
        view = Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect(), sprite->isTextureRectRotated());
    }
    // Nothing to show: the drag goes on without a picture and ends as usual.
    setDropingView(view.get());

    BrixEffectLayer* effects = BrixEffectLayer::getInstance();
    float scale = BrixScreenManager::getScreenSmallScale680_1024();
    Vec2 at = touch ? effects->convertToNodeSpace(touch->getLocation()) : Vec2();
    if (view) {
        effects->addChild(view, kDropViewZOrder, kDropViewName);
        view->setScale(scale);
        // Centred under the finger, wherever on the node it was grabbed.
        view->setPosition(at);
    }

    removeStreak();
    if (streak && view) {
        auto trail = engine::MotionStreak::create(kStreakFade, kStreakMinSegment, kStreakStroke * scale,
                                                  engine::Color3B::white(), kStreakPicture);
        if (trail) {
            trail->setPosition(view->getPosition());
            effects->addChild(trail);
            streak_ = trail;
        }
    }
}

void BrixDropView::onDropMove(engine::Touch* touch) {
    Sprite* view = getDropingView();
    if (!touch || !view) return;
    Node* parent = view->getParent();
    view->setPosition(parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation());
    if (streak_) streak_->setPosition(view->getPosition());
}

void BrixDropView::onDropEnd(engine::Touch* touch) {
    dragging_ = false;
    onDropEndCallBack(touch);
    removeStreak();
}

void BrixDropView::onDropEndCallBack(engine::Touch*) { onRemoveDropView(DROP_NODE_SHOW); }

void BrixDropView::removeStreak() {
    if (streak_ && streak_->getParent()) streak_->removeFromParent();
    streak_ = nullptr;
}

void BrixDropView::onRemoveDropView(int mode) {
    dragging_ = false;
    // The final call acts on the dragging view and drop node of this drag, not on whatever
    // the fields hold 0.3 s later: a drag begun meanwhile keeps its own.
    // The call runs as an action of the dragging view, so that view is alive whenever it
    // runs; the drop node and this view are held until then.
    RefPtr<Sprite> view = getDropingView();
    RefPtr<Node> node = getDropNode();
    RefPtr<BrixDropView> self(this);
    auto finish = [self, view, node, mode] {
        auto& flights = self->flights_;
        for (size_t i = 0; i < flights.size(); ++i)
            if (flights[i].first == view) {
                flights.erase(flights.begin() + static_cast<long>(i));
                break;
            }
        if (view) {
            BrixEffectLayer::getInstance()->endFlight(view);
            if (self->getDropingView() == view.get()) self->setDropingView(nullptr);
            if (view->getParent()) view->removeFromParent();
        }
        if (node) {
            if (mode == DROP_NODE_SHOW)
                setNodeAndShadowsVisible(node, true);
            else if (mode == DROP_NODE_HIDE)
                node->setVisible(false);
        }
        if (self->getDropNode() == node.get()) self->setDropNode(nullptr);
    };
    // A picture off the stage, or a node that left it (its cell scrolled away, its view
    // closed), has nowhere to fly: the drag ends at once. So does a drop that landed (its
    // picture already hidden): nothing is seen flying, so nothing may hold the next touch.
    if (!view || !view->isRunning() || !view->isVisible() || (node && !node->isRunning())) {
        if (view) view->stopAllActions();
        finish();
        return;
    }
    Vec2 target = view->getPosition();
    if (node) {
        Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
        target = view->getParent() ? view->getParent()->convertToNodeSpace(world) : world;
    }
    flights_.emplace_back(view, finish);
    if (view->getParent() == BrixEffectLayer::getInstance()) BrixEffectLayer::getInstance()->beginFlight(view, node);
    view->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kFlyBackSeconds, target), engine::CallFunc::create(std::move(finish))}));
}

void BrixDropView::endDragsNow() {
    dragging_ = false;
    removeStreak();
    // The drag under way first flies back like any other, then every flight ends now.
    if (Sprite* view = getDropingView()) {
        bool flying = false;
        for (auto& f : flights_) flying = flying || f.first.get() == view;
        if (!flying) onRemoveDropView(DROP_NODE_SHOW);
    }
    auto flights = flights_;
    for (auto& [view, finish] : flights) {
        view->stopAllActions();
        finish();
    }
    flights_.clear();
}

void BrixDropView::onExit() {
    endDragsNow();
    BrixBaseView::onExit();
}

}  // namespace game
