/*
 * Plays the phone host's part by registering a handler for each host method and answering with the
 * same native callbacks. Handlers that only need to be seen write a log line. Those with a reply
 * send it through soon(), for the next frame, or later(), as a delayed action on the running
 * scene. The configuration is read when a handler runs, through the captured host object, which
 * therefore has to outlive the registry's use.
 */
#include "game/host/DesktopHost.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "engine/action/Action.h"
#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/host/NativeCallbacks.h"
#include "game/promotion/AppManager.h"

namespace game {

using namespace engine;

namespace {

// A callback that a phone's host sends right away still reaches the game between frames:
// here at the start of the next frame, before anything else in it.
void soon(std::function<void()> fn) { Director::getInstance()->performOnMainThread(std::move(fn)); }

// The host's later callbacks run on the engine's thread, timed on game time.
void later(double seconds, std::function<void()> fn) {
    Scene* root = Director::getInstance()->getRunningScene();
    // With no running scene there is nothing to carry the delay, so the callback runs at once.
    if (!root) {
        fn();
        return;
    }
    root->runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create(std::move(fn))}));
}

// Gives the comma-separated form that setAppList() splits again; an empty list gives an empty
// text.
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
    return out;
}

}  // namespace

DesktopHost::DesktopHost(DesktopHostConfig config) : config_(std::move(config)) {}

// With own "b", configured "a" gives "b", "a", while configured "a", "b" stays as it is, so the
// own package is not added twice.
std::vector<std::string> DesktopHost::installedPackages(const std::vector<std::string>& configured,
                                                        const std::string& own) {
    std::vector<std::string> packages;
    if (std::find(configured.begin(), configured.end(), own) == configured.end()) packages.push_back(own);
    packages.insert(packages.end(), configured.begin(), configured.end());
    return packages;
}

// Only the leading letters count, in lower case: "ru_RU.UTF-8" becomes "ru" and gives 8, while "C"
// becomes "c", is not in the table and gives 2.
int DesktopHost::languageOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The numbers are those of LANGUAGE_TYPE and have to change together with it.
    static const struct {
        const char* code;
        int number;
    } kCodes[] = {{"zh", 1}, {"en", 2}, {"ar", 3}, {"pt", 4},  {"es", 5},  {"vi", 6},
                  {"id", 7}, {"ru", 8}, {"fr", 9}, {"ko", 10}, {"ja", 11}, {"th", 12}};
    for (auto& entry : kCodes)
        if (code == entry.code) return entry.number;
    return 2;
}

int DesktopHost::languageOfEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset and the next one is tried. The first non-empty one
        // decides, even if its language is unknown.
        if (value && *value) return languageOfLocale(value);
    }
    return 2;
}

void DesktopHost::install(HostRegistry& registry) {
    registry.registerVoid("showSplash", [] {
        later(kSplashSeconds, [] {
            // The first callback resumes the background sound, the second starts the move from the
            // logo scene to the home scene.
            callbacks::ADSplashActivity::onCloseSplash();
            callbacks::ADSplashActivity::onSplashClose();
        });
    });
    registry.registerVoid("showBanner", [this] {
        // The banner loads once per host object, so repeated requests bring no second success
        // callback. The game remembers that success itself.
        if (config_.noAds || bannerRequested_) return;
        bannerRequested_ = true;
        later(kBannerLoadSeconds, [] { callbacks::ADBannerManager::onBannerSuccess(); });
    });
    registry.registerVoid("showInterstitial", [this] {
        if (config_.noAds) return;
        // The success arrives on the next frame and the close a second later, so the game sees
        // them in that order.
        soon([] { callbacks::ADInterstialManager::onInterstitialSuccess(); });
        later(kInterstitialSeconds, [] { callbacks::ADInterstialManager::onInterstitialCloseComplete(); });
    });
    registry.registerString("getBannerHeight", [this] { return std::to_string(config_.bannerHeight); });
    registry.registerString("getLanguage", [this] {
        return std::to_string(config_.language ? *config_.language : languageOfEnvironment());
    });
    registry.registerVoid("onAllInit", [this] {
        // The list is built now and captured by value, so the delayed callback does not depend on
        // this handler's locals.
        std::string installed = joined(installedPackages(config_.installed, AppManager::getOwnPackage()));
        soon([installed] { callbacks::APPListManager::setAppList(installed); });
    });
    registry.registerVoid("onExit", [] {
        ENGINE_LOG_DEBUG("host: exit");
        // Saved values are flushed before the director is told to end.
        KeyValueStore::getInstance()->flush();
        Director::getInstance()->end();
    });
    registry.registerVoidString("onApp", [](const std::string& link) { ENGINE_LOG_DEBUG("host: open app %s", link.c_str()); });
    registry.registerVoidString("onDownApp", [](const std::string& package) {
        ENGINE_LOG_DEBUG("host: download app %s", package.c_str());
    });
    registry.registerVoid("showCommon", [] { ENGINE_LOG_DEBUG("host: shell action"); });
    registry.registerVoid("onCommon", [] { ENGINE_LOG_DEBUG("host: common"); });
    registry.registerVoid("showAuthority", [] { ENGINE_LOG_DEBUG("host: permissions asked"); });
    registry.registerVoid("hideBanner", [] { ENGINE_LOG_DEBUG("host: banner hidden"); });
}

void installDesktopHost(const DesktopHostConfig& config) {
    // Both objects are kept for the life of the process because the registered handlers point into
    // the host.
    static std::unique_ptr<HostRegistry> registry;
    static std::unique_ptr<DesktopHost> host;
    if (!registry) {
        registry = std::make_unique<HostRegistry>();
        host = std::make_unique<DesktopHost>(config);
        host->install(*registry);
    }
    // Runs on later calls too, making the same registry current again if another had replaced it.
    bridge::setCurrent(registry.get());
}

}  // namespace game
