#pragma once
// The host's native callbacks, one function per Java native method, grouped by the Java class
// that declares it. The host calls them on the engine's thread; each acts at once.
#include <string>

namespace game::callbacks {

namespace ADBannerManager {
void onBannerSuccess();
void onBannerClose();
}  // namespace ADBannerManager

namespace ADInterstialManager {
void onInterstitialSuccess();
void onInterstitialCloseComplete();
}  // namespace ADInterstialManager

namespace ADSplashActivity {
void onCloseSplash();
void onSplashClose();
}  // namespace ADSplashActivity

namespace APPListManager {
// `list`: the installed packages, comma-separated.
void setAppList(const std::string& list);
}  // namespace APPListManager

}  // namespace game::callbacks
