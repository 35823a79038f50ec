/*
 * Leads the player through two panels by touch. onRun builds the layout and grows "di" from
 * nothing, onAgree stores the consent and brings in "quanxian_root", and onOk leaves for
 * SCENE_LOGO. The ready flag ties them together: it is false until the first panel has grown and
 * again while the second one grows, and onTouchBegan acts only when it is true. Nodes are looked
 * up by name at each use.
 */
#include "game/privacy/YinSiView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture.h"
#include "engine/studio/LayoutData.h"
#include "engine/studio/LayoutReader.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/framework/SavedKeys.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"

BRIX_LAYOUT_CONTRACT("yinsizhengce_res/yinsi_view_shu.csb", "di", "di/agree", "di/disagree", "di/yinsi_lianjie",
                     "quanxian_root", "quanxian_root/btn_agree", "quanxian_root/btn_disagree", "quanxian_root/btn_ok");

namespace game {

using namespace engine;

namespace {
void show(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}
bool shown(Node* node) { return node && node->isVisible(); }
void playButton() { BrixSoundManager::getInstance()->onPlayEffect(YinSiView::kButtonSound); }
}  // namespace

// A null `name` asks for the panel itself. The result is null when the UI node, the panel or the
// child is missing, which show and shown accept.
Node* YinSiView::find(const char* panel, const char* name) {
    Node* ui = getUINode();
    Node* parent = ui ? ui->getChildByName(panel) : nullptr;
    if (!parent || !name) return parent;
    return parent->getChildByName(name);
}

void YinSiView::preloadPictures() {
    TextureCache::getInstance()->preloadImages(studio::listPictures(studio::loadLayout(kLayout)));
}

void YinSiView::onRun() {
    BrixSoundManager::getInstance()->onPlayEffect(kOpenSound);
    // The first thing a fresh start shows: its pictures are decoded off the main thread and the
    // first frame is drawn at once, without those not in yet (they pop in a few frames later,
    // while the panel grows from nothing).
    preloadPictures();
    // Stays in force until onRun returns, so the layout below is built under it.
    TextureCache::DecodeLater later;
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    setUINode(ui.get());
    addChild(ui);

    if (Node* di = find("di", nullptr)) {
        Size win = Director::getInstance()->getWinSize();
        // A node's position counts in its parent's space, and the layout is scaled to the window,
        // so the window's centre is converted first.
        di->setPosition(di->getParent()->convertToNodeSpace(Vec2(win.width / 2, win.height / 2)));
        di->setScale(0);
        di->runAction(Sequence::create(
            {EaseBackOut::create(ScaleTo::create(0.5, 1)), CallFunc::create([this] { setReady(true); })}));
    }
    if (auto* buttons = BrixButtonLayer::getInstance()) buttons->setVisible(false);
    show(find("quanxian_root", nullptr), false);
    // The switch starts with btn_disagree showing; onOk tells by that button whether the switch
    // was moved.
    show(find("quanxian_root", "btn_agree"), false);
    show(find("quanxian_root", "btn_disagree"), true);
}

bool YinSiView::onTouchBegan(Touch* touch) {
    // Claimed whatever it hits: nothing under the dialog may react before consent.
    if (!getReady()) return true;
    Vec2 p = touch->getLocation();
    // The first hit wins, so one touch sets off one action at most.
    if (getIsClickNode(find("di", "agree"), p)) {
        onAgree();
    } else if (getIsClickNode(find("di", "disagree"), p)) {
        playButton();
        BrixSDKManager::onExit();
    } else if (getIsClickNodeAtLeast(find("di", "yinsi_lianjie"), p)) {
        playButton();
        BrixSDKManager::onYinSiZhengCe();
    } else if (getIsClickNodeAtLeast(find("quanxian_root", "btn_agree"), p)) {
        // The two switch buttons take turns: a press hides the pressed one and shows the other.
        playButton();
        show(find("quanxian_root", "btn_agree"), false);
        show(find("quanxian_root", "btn_disagree"), true);
    } else if (getIsClickNodeAtLeast(find("quanxian_root", "btn_disagree"), p)) {
        playButton();
        show(find("quanxian_root", "btn_agree"), true);
        show(find("quanxian_root", "btn_disagree"), false);
    } else if (getIsClickNode(find("quanxian_root", "btn_ok"), p)) {
        onOk();
    }
    return true;
}

void YinSiView::onAgree() {
    // Stored before anything else, so the consent is kept even when the second panel is missing
    // and the method returns early.
    savedkeys::setYinSiAgree(true);
    playButton();
    show(find("di", nullptr), false);
    Node* panel = find("quanxian_root", nullptr);
    if (!panel) return;
    panel->setVisible(true);
    panel->setScale(0);
    // Closes the gate for the 0.35 seconds of growth, so a second tap cannot press a button of the
    // half-grown panel.
    setReady(false);
    panel->runAction(Sequence::create({ScaleTo::create(0.35, 1), CallFunc::create([this] { setReady(true); })}));
}

void YinSiView::onOk() {
    playButton();
    // Also true after two presses on the switch, since the second brings btn_disagree back.
    bool untouched = shown(find("quanxian_root", "btn_disagree"));
    Node* panel = find("quanxian_root", nullptr);
    show(panel, false);
    if (!untouched || !panel) {
        // The scene change removes this dialog; nothing of it is used afterwards.
        BrixScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
        return;
    }
    // The sequence runs on the panel just hidden: showAuthority comes 0.2 seconds after the press,
    // the scene change at 0.5.
    panel->runAction(Sequence::create({
        DelayTime::create(0.2),
        CallFunc::create([] { BrixSDKManager::showAuthority(); }),
        DelayTime::create(0.3),
        CallFunc::create([panel] {
            // The change empties the main layer, this panel with it, while its action runs.
            RefPtr<Node> keep(panel);
            BrixScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
        }),
        DelayTime::create(0.2),
        CallFunc::create([] { BrixButtonLayer::getInstance()->setVisible(false); }),
    }));
}

}  // namespace game
