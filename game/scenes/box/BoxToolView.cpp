/*
 * Turns taps on the bar into calls on the parent BoxView: which item list to fill, and whether the
 * box stands open or closed. The bar keeps no progress of its own; it reads the choices in
 * BrixData, which BoxView sets to 0 on entry, and lets a category through once the one before it
 * is above 0. The confirm tool sets the is-close flag, and from then on both touch handlers return
 * early.
 */
#include "game/scenes/box/BoxToolView.h"

#include "game/framework/BrixData.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/scenes/box/BoxView.h"

namespace game {

using engine::Node;

BRIX_LAYOUT_CONTRACT("3_ui.csb", "tool/tool1/hezi", "tool/tool1/caibu", "tool/tool1/tietu", "tool/tool1/baoshi",
                     "tool/tool1/sure");

Node* BoxToolView::getTool(const char* name) {
    Node* tool = getToolNode();
    Node* group = tool ? tool->getChildByName("tool1") : nullptr;
    return group ? group->getChildByName(name) : nullptr;
}

void BoxToolView::onRun() {
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_BOTTOM_CENTER, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
    // Invisible, and at opacity 0 out of the hit tests, until a gem is chosen.
    if (Node* sure = getTool("sure")) sure->setOpacity(0);
}

bool BoxToolView::onTouchBegan(engine::Touch* touch) {
    if (getIsClose()) return false;
    return ToolView::onTouchBegan(touch);
}

void BoxToolView::onToolClick(engine::Touch*) {
    // Also stops a click whose touch began before the flag was set.
    if (getIsClose()) return;
    BrixSoundManager::getInstance()->onPlayEffect(kTapSound);
    onInitTool();
    onToolClickMove();
    Node* tapped = getClickNode();
    auto* scene = dynamic_cast<BoxView*>(getParent());
    if (!tapped || !scene) return;
    const std::string& name = tapped->getName();
    BrixData* data = BrixData::getInstance();
    // Each category opens once the one before it has a choice.
    if (name == "hezi") {
        scene->onAddList(BOX_HEZI);
        scene->onOpenHeZi();
    } else if (name == "caibu") {
        // While the choice is 0 the tap still sounds and moves the tool, but list and box stay as
        // they are.
        if (data->getBoxHeZi() > 0) {
            scene->onAddList(BOX_CAIBU);
            scene->onOpenHeZi();
        }
    } else if (name == "tietu") {
        if (data->getBoxCaiBu() > 0) {
            scene->onAddList(BOX_TIETU);
            scene->onOpenHeZi();
        }
    } else if (name == "baoshi") {
        if (data->getBoxTieTu() > 0) {
            scene->onAddList(BOX_BAOSHI);
            // Gems need the closed box, because onCloseHeZi is what shows the "baoshi" node.
            scene->onCloseHeZi();
        }
    } else if (name == "sure") {
        // The flag goes up before removeTool, which lowers the bar from wherever it stands and so
        // must not run twice.
        setIsClose(true);
        scene->removeTool();
    }
}

}  // namespace game
