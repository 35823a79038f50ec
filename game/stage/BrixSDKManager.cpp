/*
 * Passes the game's requests to the Java host and keeps the on-screen banner state in step with
 * them. showBanner marks the banner as wanted, and changeBanner moves the scene up only when it
 * has loaded too; hideBanner reverses this. Calls that leave the game go through leaveGame, which
 * runs them at once or hands them to the gate that was set.
 */
#include "game/stage/BrixSDKManager.h"

#include "engine/bridge/JavaBridge.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/framework/BrixData.h"
#include "game/framework/HostNumber.h"
#include "game/framework/LanguageManager.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixScreenManager.h"
#include "game/stage/StageHooks.h"

namespace game {

using engine::bridge::callHostString;
using engine::bridge::callHostVoid;

namespace {
BrixSDKManager::LeaveGate& leaveGate() {
    // Built on first use, so the gate can be set or asked at any point of start-up.
    static BrixSDKManager::LeaveGate gate;
    return gate;
}
void leaveGame(std::function<void()> leave) {
    // The gate receives the action itself and decides when, or whether, it runs.
    if (leaveGate()) leaveGate()(std::move(leave));
    else leave();
}
}  // namespace

void BrixSDKManager::setLeaveGate(LeaveGate gate) { leaveGate() = std::move(gate); }

void BrixSDKManager::setPlaceholdersVisible(bool visible) {
    engine::Scene* root = engine::Director::getInstance()->getRunningScene();
    if (!root) return;
    if (auto* bg = root->getChildByName(kBannerBackdropName)) bg->setVisible(visible);
    if (auto* ads = root->getChildByName(kBannerFrameName)) ads->setVisible(visible);
}

void BrixSDKManager::showBanner() {
    // Relies on the scene numbers being ordered: those below SCENE_OPENDOOR get no banner.
    if (BrixScreenManager::getInstance()->getCurrentScene() < SCENE_OPENDOOR) return;
    BrixData* data = BrixData::getInstance();
    if (data->getBannerClose()) return;
    // Must come before changeBanner, which returns early while this flag is false.
    data->setBannerVisible(true);
    changeBanner();
    callHostVoid("showBanner");
}

void BrixSDKManager::hideBanner() {
    setPlaceholdersVisible(false);
    // With the flag cleared, a later changeBanner cannot raise the main layer for a hidden banner.
    BrixData::getInstance()->setBannerVisible(false);
    BrixMainLayer::getInstance()->setPositionY(0);
    callHostVoid("hideBanner");
}

void BrixSDKManager::changeBanner() {
    BrixData* data = BrixData::getInstance();
    // Both flags are needed. When the banner loads only after showBanner, changeBanner has to be
    // called again for the layer to move.
    if (!data->getBannerVisible() || !data->getBannerSuccess()) return;
    setPlaceholdersVisible(true);
    BrixMainLayer::getInstance()->setPositionY(static_cast<float>(getBannerHeight()));
}

std::optional<int> BrixSDKManager::hostNumber(const std::string& text, int lowest, int highest) {
    return readHostNumber(text, lowest, highest);
}

int BrixSDKManager::getBannerHeight() {
    auto text = callHostString("getBannerHeight");
    // No answer from the host leaves just the extra 15.
    if (!text) return kBannerExtra;
    // A height the screen cannot hold would push the scene off it: counted as no number.
    std::optional<int> height = hostNumber(*text, 0, kMostBannerHeight);
    // "50" gives 65 in the end; "250" is over the limit of 200 and gives 15 with a warning. Empty
    // text gives 15 silently.
    if (!height) {
        if (!text->empty()) ENGINE_LOG_WARN("host: banner height \"%s\" is no height of 0-%d; 0 used", text->c_str(), kMostBannerHeight);
        return kBannerExtra;
    }
    return *height + kBannerExtra;
}

void BrixSDKManager::showChaYeAds() {
    int32_t scene = BrixScreenManager::getInstance()->getCurrentScene();
    if (scene == SCENE_OPENDOOR || scene == SCENE_TAKETOOTH || scene == SCENE_TROPHY) showInterstial();
}

void BrixSDKManager::showInterstial() {
    if (!BrixButtonLayer::getInstance()->getCanBeShowFull()) return;
    // Cleared before the host is asked, so a success reported from then on is not overwritten.
    BrixData::getInstance()->setInterstitialSuccess(false);
    callHostVoid("showInterstitial");
}

void BrixSDKManager::showSplash() { callHostVoid("showSplash"); }

void BrixSDKManager::onApp(const std::string& link, const std::string& package, bool isRecommend) {
    // The app list service decides whether this build may download directly.
    bool selfType = BrixData::getInstance()->getSelfType();
    ENGINE_LOG_DEBUG("onApp isRecommend=%d selfType=%d", isRecommend ? 1 : 0, selfType ? 1 : 0);
    // All three must hold for a direct download: a recommended app with selfType set but an empty
    // package falls through to its link, as does any app that is not recommended.
    if (isRecommend && selfType && !package.empty()) {
        // The package is captured by value, because a gate may run the action after onApp has
        // returned and its arguments are gone.
        leaveGame([package] { callHostVoid("onDownApp", package); });
        return;
    }
    // A recommended app whose link names no package is opened by its link instead.
    if (isRecommend && selfType) ENGINE_LOG_WARN("onApp: the app's link names no package; its link is opened");
    leaveGame([link] { callHostVoid("onApp", link); });
}

void BrixSDKManager::getLanguage() { LanguageManager::getInstance()->askDeviceLanguage(); }

void BrixSDKManager::onYinSiZhengCe() {
    engine::Scene* root = engine::Director::getInstance()->getRunningScene();
    if (!root) return;
    const auto& make = stageHooks().policyViewer;
    if (!make) return;
    // The hook may return no viewer, and then nothing is added.
    if (auto viewer = make()) root->addChild(viewer);
}

void BrixSDKManager::onExit() { callHostVoid("onExit"); }
void BrixSDKManager::onAllInit() { callHostVoid("onAllInit"); }
void BrixSDKManager::showAuthority() { callHostVoid("showAuthority"); }
void BrixSDKManager::showCommon() {
    leaveGame([] { callHostVoid("showCommon"); });
}
void BrixSDKManager::onCommon(std::function<void()> afterCall) {
    // afterCall moves into the action, so it runs only if the gate lets the action run, and after
    // the host call.
    leaveGame([afterCall = std::move(afterCall)] {
        callHostVoid("onCommon");
        if (afterCall) afterCall();
    });
}

}  // namespace game
