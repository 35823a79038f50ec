/*
 * Shows a button from a studio layout at the top left and, when it is pressed, puts a KeFuView
 * panel into the UI layer.
 */
#include "game/promotion/KeFuBtnView.h"

#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/promotion/KeFuView.h"
#include "game/stage/BrixLayers.h"

BRIX_LAYOUT_CONTRACT("kefu/kefu_shu_btn.csb", "kefu");

namespace game {

using namespace engine;

void KeFuBtnView::onRun() {
    setName("kefu_btn_view");
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_LEFT_TOP, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
    if (Node* button = getButton()) button->setScale(kButtonScale);
}

Node* KeFuBtnView::getButton() { return getUINode() ? getUINode()->getChildByName("kefu") : nullptr; }

void KeFuBtnView::onPress() {
    // The lookup finds an open panel because KeFuView::onRun sets that name on itself; without it
    // a second press would stack another panel.
    BrixUiLayer* layer = BrixUiLayer::getInstance();
    // Two fingers on the button open one panel.
    if (layer->getChildByName(KeFuView::kName)) return;
    if (auto panel = KeFuView::create()) layer->addChild(panel);
}

}  // namespace game
