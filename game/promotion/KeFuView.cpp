#include "game/promotion/KeFuView.h"

#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"

BRIX_LAYOUT_CONTRACT("kefu/kefu_shu.csb", "close");

namespace game {

using namespace engine;

void KeFuView::onRun() {
    setName(kName);
    addGrayLayer();
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);
}

bool KeFuView::onTouchBegan(Touch* touch) {
    setClickNode(nullptr);
    Node* close = getUINode() ? getUINode()->getChildByName("close") : nullptr;
    if (getIsClickNode(close, touch->getLocation())) setClickNode(close);
    presses_.press(touch, getClickNode());
    // Modal: every touch is swallowed.
    return true;
}

void KeFuView::onTouchEnded(Touch* touch) {
    if (!presses_.release(touch) || getIsClose()) return;
    setIsClose(true);
    RefPtr<Node> keep(this);  // removing the panel must not free it inside its own handler
    if (getParent()) removeFromParentAndCleanup(true);
}

void KeFuView::onTouchCancelled(Touch* touch) { presses_.cancel(touch); }

void KeFuView::onExit() {
    presses_.clear();
    SUIView::onExit();
}

}  // namespace game
