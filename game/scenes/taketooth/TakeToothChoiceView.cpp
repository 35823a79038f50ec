/*
 * Shows a layout of choices over a gray layer, remembers the tag of the one tapped last and
 * reports it to the parent scene when the confirm button is tapped. A press only records the node
 * it hit; the release acts on it, through onChoice or onSure. The two subclasses at the end differ
 * here only in which scene method receives the number.
 */
#include "game/scenes/taketooth/TakeToothChoiceView.h"

#include "engine/core/Color.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/scenes/SceneNodes.h"
#include "game/scenes/taketooth/TakeToothView.h"
#include "game/stage/BrixEffectManager.h"

namespace game {

using engine::Node;

// The numbers behind the tags name the pictures the scene puts on the bed.
BRIX_LAYOUT_CONTRACT("2_wanju.csb", "wanju#1", "wanju#2", "wanju#3", "wanju#4", "sure");
BRIX_LAYOUT_CONTRACT("2_yinbi.csb", "yinbi#1", "yinbi#2", "yinbi#3", "yinbi#4", "sure");

namespace {
const engine::Color3B kChosenTint(166, 166, 166);
}  // namespace

void TakeToothChoiceView::onRun() {
    addGrayLayer();
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(getLayoutName(), ALIGN_CENTER, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
    if (Node* sure = scenes::childAt(ui, {kSureName})) sure->setVisible(false);
}

// An empty string means the layout is complete. The button is checked first; after that one child
// with the choice name is enough, so a layout with a single choice passes.
std::string TakeToothChoiceView::whatIsMissing() {
    Node* ui = getUINode();
    const std::string layout = getLayoutName();
    if (!scenes::childAt(ui, {kSureName})) return layout + " has no \"" + kSureName + "\"";
    for (auto& child : ui->getChildren())
        if (child->getName() == getChoiceName()) return {};
    return layout + " has no \"" + getChoiceName() + "\" to choose";
}

bool TakeToothChoiceView::onTouchBegan(engine::Touch* touch) {
    // Modal: every touch is claimed, so nothing behind the pop-up is touched.
    setClickNode(nullptr);
    Node* ui = getUINode();
    if (getIsClose() || !ui) return true;
    const std::string choice = getChoiceName();
    for (auto& child : ui->getChildren()) {
        const std::string& name = child->getName();
        if ((name == choice || name == kSureName) && getIsClickNode(child.get(), touch->getLocation())) {
            setClickNode(child.get());
            break;
        }
    }
    return true;
}

// The recorded node is forgotten before it is acted on, so one press acts at most once, and a
// release while the pop-up closes does nothing.
void TakeToothChoiceView::onTouchEnded(engine::Touch*) {
    Node* clicked = getClickNode();
    if (!clicked) return;
    setClickNode(nullptr);
    if (getIsClose()) return;
    if (clicked->getName() == kSureName)
        onSure();
    else
        onChoice(clicked);
}

void TakeToothChoiceView::onChoice(Node* choice) {
    setChosenNum(choice->getTag());
    const std::string name = getChoiceName();
    // All choices turn white before the new one is tinted, which clears the previous mark; the
    // other way round would wipe the new tint.
    for (auto& child : getUINode()->getChildren())
        if (child->getName() == name) child->setColor(engine::Color3B::white());
    choice->setColor(kChosenTint);
    Node* sure = scenes::childAt(getUINode(), {kSureName});
    if (sure && !sure->isVisible()) {
        sure->setVisible(true);
        BrixEffectManager::getInstance()->addDressUpPar(sure);
    }
}

void TakeToothChoiceView::onSure() {
    auto* scene = dynamic_cast<TakeToothView*>(getParent());
    if (!scene) return;
    // Copied now, so the callback passes on the number held when the button was tapped.
    int n = getChosenNum();
    // Runs while the pop-up is still the scene's child, so both are alive.
    scene->removeSUINode(this, ADD_UI_ZOOM, [this, scene, n] { onConfirm(scene, n); });
}

void TakeToothWanJuView::onConfirm(TakeToothView* scene, int n) { scene->addWanJu(n); }

void TakeToothYinBiView::onConfirm(TakeToothView* scene, int n) { scene->addYinBi(n); }

}  // namespace game
