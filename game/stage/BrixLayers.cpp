/*
 * Handles the back key for the scene root, records the current scene view, and hides the banner
 * while a shell pop-up is up. The key listener lives from onEnter to onExit of the background
 * layer.
 */
#include "game/stage/BrixLayers.h"

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/framework/BrixData.h"
#include "game/framework/SavedKeys.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/StageHooks.h"

namespace game {

namespace {
constexpr const char* kExitDialogName = "tuichu_view";
}

void BrixBgLayer::onEnter() {
    Layer::onEnter();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    if (keyListener_) events->removeEventListener(keyListener_);
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    events->addEventListenerWithSceneGraphPriority(keyListener_, this);
}

void BrixBgLayer::onExit() {
    if (keyListener_) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(keyListener_);
    keyListener_ = nullptr;
    Layer::onExit();
}

void BrixBgLayer::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back) return;
    // Back over the grown-ups' gate closes the gate only.
    if (const auto& close = stageHooks().closeOnBack; close && close()) return;
    // Until the stored agreement is given, the back key opens no dialog.
    if (!savedkeys::getYinSiAgree()) return;
    engine::Scene* root = engine::Director::getInstance()->getRunningScene();
    // The dialog is found again by the name set below, so repeated presses do not stack a second
    // one.
    if (!root || root->getChildByName(kExitDialogName)) return;
    const auto& make = stageHooks().exitDialog;
    auto dialog = make ? make() : nullptr;
    if (!dialog) return;
    dialog->setName(kExitDialogName);
    root->addChild(dialog);
}

void BrixMainLayer::addUINode(engine::Node* node) {
    if (!node) return;
    addChild(node);
    setUINode(node);
}

void BrixUiLayer::addHideBannerUI(engine::Node* node) {
    if (!node) return;
    addChild(node);
    // Read before hideBanner, which clears this flag; removeHideBannerUI needs the earlier state
    // to know whether to bring the banner back.
    bannerWasVisible_ = BrixData::getInstance()->getBannerVisible();
    if (bannerWasVisible_) BrixSDKManager::hideBanner();
}

void BrixUiLayer::removeHideBannerUI(engine::Node* node) {
    if (node && node->getParent() == this) removeChild(node, true);
    // showBanner applies its own conditions, so a banner closed by the user meanwhile stays away.
    if (bannerWasVisible_) BrixSDKManager::showBanner();
}

}  // namespace game
