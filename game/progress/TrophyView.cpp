/*
 * Builds a trophy screen from a background and a layout, then sets the pictures from the state in
 * TrophyManager. showOpenTrophy reads the layout through getUINode, so onRun must store it first.
 */
#include "game/progress/TrophyView.h"

#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/framework/TrophyManager.h"
#include "game/stage/BrixEffectLayer.h"

namespace game {

using namespace engine;

BRIX_LAYOUT_CONTRACT("jiangbei.csb", "jiangbei", "jiangbeihui");

// Has to name the same two layouts that onRun opens; otherwise they are missing from the pictures
// decoded ahead.
SceneFiles TrophyView::sceneFiles() {
    SceneFiles f;
    f.layouts = {kBackground, kLayout};
    f.pictures = {BrixEffectLayer::kStarPicture};
    return f;
}

void TrophyView::onRun() {
    setName("trophy_view");
    auto bg = BrixReaderManager::getNodeFromStudio680_1024(kBackground, ALIGN_CENTER, SCALE_BIG);
    setUIBgNode(bg.get());
    addChild(bg);
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
    showOpenTrophy();
}

// Both pictures of a trophy carry its tag: while trophy 2 is not open, "jiangbeihui" tagged 2 is
// visible and "jiangbei" tagged 2 is hidden.
void TrophyView::showOpenTrophy() {
    Node* ui = getUINode();
    if (!ui) return;
    TrophyManager* trophies = TrophyManager::getInstance();
    for (auto& child : ui->getChildren()) {
        if (child->getName() == "jiangbei")
            child->setVisible(trophies->getTrophy(child->getTag()).open);
        else if (child->getName() == "jiangbeihui")
            child->setVisible(!trophies->getTrophy(child->getTag()).open);
    }
}

}  // namespace game
