/*
 * Turns the host's callbacks into changes of the game's shared state. Each function first records
 * the call on the bridge, then sets flags in BrixData, adjusts the layers, calls the sound manager
 * or moves the scene on. The banner and interstitial results stay behind as flags, for other code
 * to read later.
 */
#include "game/host/NativeCallbacks.h"

#include "engine/action/Action.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixSoundManager.h"
#include "game/promotion/AppManager.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"

namespace game::callbacks {

namespace {
void record(const char* javaClass, const char* method, const std::vector<std::string>& args = {}) {
    engine::bridge::recordCallback(javaClass, method, args);
}

// What follows every full-screen advertisement.
void afterAdvertisement() { BrixSoundManager::getInstance()->onPlayBgSoundAD(); }
}  // namespace

void ADBannerManager::onBannerSuccess() {
    record("ADBannerManager", "onBannerSuccess");
    BrixData::getInstance()->setBannerSuccess(true);
    // The flag is set first, so changeBanner can already see it.
    BrixSDKManager::changeBanner();
}

void ADBannerManager::onBannerClose() {
    record("ADBannerManager", "onBannerClose");
    BrixSDKManager::setPlaceholdersVisible(false);
    BrixData* data = BrixData::getInstance();
    data->setBannerVisible(false);
    data->setBannerSuccess(false);
    data->setBannerClose(true);
    // Puts the main layer back at height 0, now that no banner needs room.
    BrixMainLayer::getInstance()->setPositionY(0);
    BrixButtonLayer::getInstance()->setBannerClose();
}

void ADInterstialManager::onInterstitialSuccess() {
    record("ADInterstialManager", "onInterstitialSuccess");
    BrixData::getInstance()->setInterstitialSuccess(true);
}

void ADInterstialManager::onInterstitialCloseComplete() {
    record("ADInterstialManager", "onInterstitialCloseComplete");
    afterAdvertisement();
}

void ADSplashActivity::onCloseSplash() {
    record("ADSplashActivity", "onCloseSplash");
    afterAdvertisement();
}

void ADSplashActivity::onSplashClose() {
    record("ADSplashActivity", "onSplashClose");
    // Only the logo scene moves on; a close that arrives in a later scene would otherwise send the
    // player back to home.
    if (BrixScreenManager::getInstance()->getCurrentScene() != SCENE_LOGO) return;
    engine::Scene* root = engine::Director::getInstance()->getRunningScene();
    if (!root) return;
    using namespace engine;
    // The change comes 0.3 seconds later, as an action of the running scene, not inside the host's
    // call.
    root->runAction(Sequence::create({DelayTime::create(0.3), CallFunc::create([] {
                                          BrixScreenManager::getInstance()->changeScene(SCENE_HOME, true);
                                      })}));
}

void APPListManager::setAppList(const std::string& list) {
    record("APPListManager", "setAppList", {list});
    // Stored before the three requests below, so whatever they read of the list is the new one.
    BrixData::getInstance()->setAppList(BrixData::getStringVector(list, ","));
    AppManager* apps = AppManager::getInstance();
    apps->addXinAppHttp();
    apps->addHuoBaoAppHttp();
    apps->addTuiChuAppHttp();
}

}  // namespace game::callbacks
