/*
 * Runs a strip of draggable tools that shows at most one per step. changeStep hides them all and
 * lets addTool slide in the one that is needed; touch down starts a drag through the drop-view
 * base, and moving onto the target calls the scene at once, without waiting for the finger to
 * lift. The scene must be the direct parent, since it is found by casting getParent(). The strip
 * does not advance the step itself: the scene does so and calls changeStep again.
 */
#include "game/scenes/taketooth/TakeToothToolView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/scenes/SceneNodes.h"
#include "game/scenes/taketooth/TakeToothView.h"
#include "game/widgets/BrixHeadManager.h"

namespace game {

using engine::Node;
using engine::Vec2;

BRIX_LAYOUT_CONTRACT("2_ui.csb", "mobang", "wanju", "yinbi");

namespace {
// Tested in this order on touch down.
constexpr const char* kTools[] = {"mobang", "wanju", "yinbi"};
}  // namespace

// Null under any other parent; targetOf and onTouchMoved check for that.
TakeToothView* TakeToothToolView::scene() { return dynamic_cast<TakeToothView*>(getParent()); }

Node* TakeToothToolView::tool(const char* name) { return scenes::childAt(getUINode(), {name}); }

// Looked up on every call, so the hint and the hit test both use the scene's present node. The toy
// and the coin go to the bed part that bears the tool's own name.
Node* TakeToothToolView::targetOf(Node* tool) {
    TakeToothView* owner = scene();
    if (!owner || !tool) return nullptr;
    const std::string& name = tool->getName();
    if (name == "mobang") return owner->fairyBody();
    if (name == "wanju") return owner->bedPart("wanju");
    if (name == "yinbi") return owner->bedPart("yinbi");
    return nullptr;
}

void TakeToothToolView::onRun() {
    using namespace engine;
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_BOTTOM_CENTER, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
    // The strip stays empty until the first changeStep that names a tool.
    for (auto& child : ui->getChildren()) child->setVisible(false);
}

// Steps without a tool end in the default case and leave the strip empty.
void TakeToothToolView::changeStep(int step) {
    if (Node* ui = getUINode())
        for (auto& child : ui->getChildren()) child->setVisible(false);
    switch (step) {
        case TAKETOOTH_WAND: addTool("mobang"); break;
        case TAKETOOTH_TOY: addTool("wanju"); break;
        case TAKETOOTH_COIN: addTool("yinbi"); break;
        default: break;
    }
}

void TakeToothToolView::addTool(const char* name) {
    using namespace engine;
    Node* shown = tool(name);
    if (!shown) return;
    shown->setVisible(true);
    // The resting place has to be read before the tool is moved, as it is where the slide ends.
    // With a window 680 wide, a home x of 100 starts at 100 - 340 = -240.
    Vec2 home = shown->getPosition();
    shown->setPosition(home - Vec2(Director::getInstance()->getWinSize().width / 2, 0));
    shown->runAction(EaseBackOut::create(MoveTo::create(kSlideSeconds, home)));
    // Due once it has slid in, unless the child has grabbed it by then.
    BrixHeadManager::addHintAfter(this, kSlideSeconds, [this, shown] {
        BrixHeadManager::getInstance()->addMoveHead(shown, targetOf(shown), "");
    });
    // A separate action, so the swing runs during the slide and goes on after it: half a second to
    // 30 degrees, half a second to -30, and again.
    shown->runAction(RepeatForever::create(
        Sequence::create({RotateTo::create(kSwingSeconds, kSwingAngle), RotateTo::create(kSwingSeconds, -kSwingAngle)})));
}

Node* TakeToothToolView::toolAt(const Vec2& point) {
    // A missing tool is passed on as null, so getIsClickNode has to accept null.
    for (const char* name : kTools)
        if (Node* candidate = tool(name); getIsClickNode(candidate, point)) return candidate;
    return nullptr;
}

bool TakeToothToolView::claimsOtherTouch(engine::Touch* touch) { return toolAt(touch->getLocation()) != nullptr; }

bool TakeToothToolView::onTouchBegan(engine::Touch* touch) {
    setClickNode(nullptr);
    Node* grabbed = toolAt(touch->getLocation());
    if (!grabbed) return false;
    // The tool can be grabbed during its half-second slide, before the hint is due, so both a hint
    // already showing and one still pending are dropped.
    BrixHeadManager::getInstance()->removeMoveHead(MOVEHEAD_REMOVE);
    BrixHeadManager::cancelHint(this);
    setDropNode(grabbed);
    onDropBegin(touch, "", false, false);
    return true;
}

void TakeToothToolView::onTouchMoved(engine::Touch* touch) {
    Node* dragged = getDropNode();
    if (!dragged) return;
    engine::Sprite* view = getDropingView();
    TakeToothView* owner = scene();
    // The visible drag picture serves as the once-only mark: it is hidden after the hit, so
    // further moves over the target do not call the scene again.
    if (owner && view && view->isVisible() && getIsClickNode(targetOf(dragged), touch->getLocation())) {
        const std::string& name = dragged->getName();
        if (name == "mobang")
            owner->addMoFaBangAction();
        else if (name == "wanju")
            owner->addWanJuTool();
        else if (name == "yinbi")
            owner->addYinBiTool();
        view->setVisible(false);
        // Used up: it stays in place, untouchable, until the next step hides it.
        dragged->setOpacity(0);
    }
    // Also runs after a hit, so the base goes on following the finger until it lifts.
    onDropMove(touch);
}

void TakeToothToolView::onTouchEnded(engine::Touch* touch) {
    if (getDropNode()) onDropEnd(touch);
}

}  // namespace game
