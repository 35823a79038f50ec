#pragma once
// The game's calls to the Java host (but the device-language question, which the language
// manager asks itself): static calls of the host's methods through the Java
// bridge (a method that cannot be found is skipped), and the banner bookkeeping that keeps the
// on-screen placeholders and the main layer's offset in step with the host's banner.
#include <functional>
#include <optional>
#include <string>

namespace game {

class BrixSDKManager {
public:
    static constexpr const char* kBannerBackdropName = "banner_bg";
    static constexpr const char* kBannerFrameName = "__ads";
    // Added to the host's banner height, and the height when the host cannot be asked.
    static constexpr int kBannerExtra = 15;
    // The tallest banner the host may report, in points; a taller one, a negative one or text
    // that is no whole number counts as 0.
    static constexpr int kMostBannerHeight = 200;

    // From the open-door scene on, unless the user closed the banner.
    static void showBanner();
    static void hideBanner();
    // Shows the placeholders and raises the main layer once the banner is wanted and loaded.
    static void changeBanner();
    static int getBannerHeight();
    // 0.5 s after each scene change: an interstitial in the open-door, take-tooth and trophy scenes.
    static void showChaYeAds();
    static void showInterstial();
    static void showSplash();
    // Every call that leaves the game (a store page, a download, the rating, the host's shell
    // action) goes through the leave gate: without one (the default) at once, with one (the
    // parent_gate setting) once a grown-up has passed it, or never.
    using LeaveGate = std::function<void(std::function<void()> leave)>;
    static void setLeaveGate(LeaveGate gate);
    // A recommended app without a package name, where the host would download it, is opened
    // by its link (logged).
    static void onApp(const std::string& link, const std::string& package, bool isRecommend);
    // Has the language manager ask the host for the device language.
    static void getLanguage();
    // The policy text viewer over everything.
    static void onYinSiZhengCe();
    // readHostNumber (HostNumber.h): the number a host's text starts with, when in range.
    static std::optional<int> hostNumber(const std::string& text, int lowest, int highest);
    static void onExit();
    static void onAllInit();
    static void showAuthority();
    static void showCommon();
    // The host's rating action; `afterCall` runs once it has been asked.
    static void onCommon(std::function<void()> afterCall = {});

    // Shows or hides both banner placeholders on the running scene.
    static void setPlaceholdersVisible(bool visible);
};

}  // namespace game
