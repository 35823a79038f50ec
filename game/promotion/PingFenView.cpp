#include "game/promotion/PingFenView.h"

#include "engine/scene/Director.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/promotion/PingFenManager.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"

BRIX_LAYOUT_CONTRACT("pingfen_res/PingFen_node.csb", "bg/queren", "bg/quxiao", "bg/close");

namespace game {

using namespace engine;

namespace {
constexpr const char* kButtons[] = {"queren", "quxiao", "close"};
}

void PingFenView::onRun() {
    setName(kName);
    addGrayLayer();
    // Authored around its origin: scaled to the window and put at its centre.
    auto ui = BrixReaderManager::getNodeFromStudio(kLayout, ALIGN_NONE, SCALE_NONE, 680, 1024);
    setUINode(ui.get());
    addChild(ui);
    ui->setScale(BrixScreenManager::getScreenSmallScale(680, 1024));
    Size win = Director::getInstance()->getWinSize();
    // The layout is a child of this view, so the window's centre has to be converted into the
    // view's own coordinates.
    ui->setPosition(convertToNodeSpace(Vec2(win.width / 2, win.height / 2)));
}

std::string PingFenView::whatIsMissing() {
    Node* bg = getUINode() ? getUINode()->getChildByName("bg") : nullptr;
    // A missing bg fails for each name and so ends in the message too.
    for (const char* name : kButtons)
        if (bg && bg->getChildByName(name)) return {};
    return std::string(kLayout) + " has no bg/queren, bg/quxiao or bg/close";
}

bool PingFenView::onTouchBegan(Touch* touch) {
    setClickNode(nullptr);
    Node* bg = getUINode() ? getUINode()->getChildByName("bg") : nullptr;
    if (bg && !getIsClose()) {
        for (const char* name : kButtons) {
            Node* button = bg->getChildByName(name);
            if (getIsClickNodeAtLeast(button, touch->getLocation())) {
                setClickNode(button);
                break;
            }
        }
    }
    // Modal: a touch beside the buttons is swallowed too.
    return true;
}

void PingFenView::onTouchEnded(Touch*) {
    Node* button = getClickNode();
    setClickNode(nullptr);
    // One answer: once closing, nothing more.
    if (!button || getIsClose()) return;
    setIsClose(true);
    if (button->getName() == "queren") {
        // Rated only once the host was really asked (a grown-ups' gate may keep it back).
        BrixSDKManager::onCommon([] { PingFenManager::setHasPingFen(true); });
    }
    if (getParent()) removeFromParentAndCleanup(true);
}

void PingFenView::onTouchCancelled(Touch*) { setClickNode(nullptr); }

}  // namespace game
