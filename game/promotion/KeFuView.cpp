/*
 * Shows a modal panel over a gray layer and takes it down through its close node. A press is
 * spread over two callbacks: onTouchBegan remembers the node that was hit, and onTouchEnded acts
 * on it.
 */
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

std::string KeFuView::whatIsMissing() {
    if (!getUINode() || !getUINode()->getChildByName("close")) return std::string(kLayout) + " has no close";
    return {};
}

bool KeFuView::onTouchBegan(Touch* touch) {
    setClickNode(nullptr);
    Node* close = getUINode() ? getUINode()->getChildByName("close") : nullptr;
    if (getIsClickNodeAtLeast(close, touch->getLocation())) setClickNode(close);
    // Modal: every touch is swallowed.
    return true;
}

void KeFuView::onTouchEnded(Touch*) {
    // Taken out and cleared first, so a remembered node serves one lift only; null means that no
    // press on close is pending.
    Node* close = getClickNode();
    setClickNode(nullptr);
    if (!close || getIsClose()) return;
    setIsClose(true);
    if (getParent()) removeFromParentAndCleanup(true);
}

void KeFuView::onTouchCancelled(Touch*) { setClickNode(nullptr); }

}  // namespace game
