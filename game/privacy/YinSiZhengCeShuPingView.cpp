/*
 * Shows one group of pictures from a layout and turns a tap on one of them into a sound and a call
 * to BrixSDKManager. onRun has to store the layout with setUINode before addAction, because
 * pictures() finds the group through it. The click node set in onTouchBegan is what onTouchEnded
 * checks and then clears.
 */
#include "game/privacy/YinSiZhengCeShuPingView.h"

#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/stage/BrixSDKManager.h"

BRIX_LAYOUT_CONTRACT("yinsizhengce/yinsizhengce_shuping.csb", "yinsizhengce", "yinsizhengce/#1");

namespace game {

using namespace engine;

void YinSiZhengCeShuPingView::onRun() {
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_BOTTOM_CENTER, SCALE_FULL_X);
    setUINode(ui.get());
    addChild(ui);
    addAction();
}

Node* YinSiZhengCeShuPingView::pictures() {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("yinsizhengce") : nullptr;
}

void YinSiZhengCeShuPingView::addAction() {
    Node* group = pictures();
    if (!group) return;
    for (auto& child : group->getChildren()) child->setVisible(false);
    for (auto& child : group->getChildren())
        if (child->getTag() == 1) child->setVisible(true);
}

// Clearing the old pick first means a touch that hits nothing leaves no node for onTouchEnded to
// act on.
bool YinSiZhengCeShuPingView::onTouchBegan(Touch* touch) {
    setClickNode(nullptr);
    Node* group = pictures();
    if (!group) return false;
    for (auto& child : group->getChildren()) {
        if (getIsClickNode(child.get(), touch->getLocation())) {
            setClickNode(child.get());
            return true;
        }
    }
    return false;
}

void YinSiZhengCeShuPingView::onTouchEnded(Touch* touch) {
    Node* click = getClickNode();
    // The finger must still be on the picked picture; sliding off it before lifting opens nothing.
    if (!click || !getIsClickNode(click, touch->getLocation())) return;
    // Once: another finger that went down on the button too is lifted to no effect.
    setClickNode(nullptr);
    BrixSoundManager::getInstance()->onPlayEffect("doudou.mp3");
    BrixSDKManager::onYinSiZhengCe();
}

}  // namespace game
