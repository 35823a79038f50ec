#pragma once
// The stand-in for the Java host on a desktop: registers the host methods in an in-process
// registry and answers them the way a phone would, with the host's callbacks arriving later
// on the engine's thread: timed ones as actions on the running scene, immediate ones at the
// start of the next frame (never inside the host call), as the Java host delivers them
// between frames (host-java/).
#include <optional>
#include <string>
#include <vector>

#include "engine/bridge/HostRegistry.h"

namespace game {

struct DesktopHostConfig {
    // Packages reported through setAppList, besides this application's own, which a phone
    // always lists as installed.
    std::vector<std::string> installed;
    std::optional<int> language;         // else the number of the environment's locale
    int bannerHeight = 50;
    bool noAds = false;                  // the banner never loads, no interstitial shows
};

class DesktopHost {
public:
    static constexpr double kSplashSeconds = 1.5;
    static constexpr double kBannerLoadSeconds = 1.0;
    static constexpr double kInterstitialSeconds = 1.0;

    explicit DesktopHost(DesktopHostConfig config = {});
    // Registers every host method in `registry`; the methods use this host, which must stay
    // alive as long as they can be called.
    void install(engine::HostRegistry& registry);

    // The language number of a locale name such as "ru_RU.UTF-8" (2 for anything unknown).
    static int languageOfLocale(const std::string& locale);
    // From LC_ALL, LC_MESSAGES, LANG, in that order.
    static int languageOfEnvironment();
    // What onAllInit reports: `own` first unless `configured` names it, then `configured`.
    // The Java host reports the same list (host-java/ HostService).
    static std::vector<std::string> installedPackages(const std::vector<std::string>& configured,
                                                      const std::string& own);

    const DesktopHostConfig& config() const { return config_; }

private:
    DesktopHostConfig config_;
    bool bannerRequested_ = false;
};

// The process's desktop host with its registry, made current on the Java bridge.
// The config is that of the first call.
void installDesktopHost(const DesktopHostConfig& config);

}  // namespace game
