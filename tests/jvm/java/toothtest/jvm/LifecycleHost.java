package toothtest.jvm;

import com.brix.toothfairy.GameLibrary;
import com.brix.toothfairy.HostService;

// The Java host's answers (HostService), with the moment of the first home entry (onAllInit)
// noted on the game's clock, so that Lifecycle can act in the home scene's curtain.
public final class LifecycleHost {
    static double allInitAt = -1;

    private LifecycleHost() {}

    static void reset() { allInitAt = -1; }

    public static void onAllInit() {
        if (allInitAt < 0) allInitAt = GameLibrary.gameTime();
        HostService.onAllInit();
    }

    public static void showSplash() { HostService.showSplash(); }
    public static void showBanner() { HostService.showBanner(); }
    public static void hideBanner() { HostService.hideBanner(); }
    public static String getBannerHeight() { return HostService.getBannerHeight(); }
    public static void showInterstitial() { HostService.showInterstitial(); }
    public static String getLanguage() { return HostService.getLanguage(); }
    public static void onExit() { HostService.onExit(); }
    public static void onApp(String link) { HostService.onApp(link); }
    public static void onDownApp(String packageName) { HostService.onDownApp(packageName); }
    public static void showCommon() { HostService.showCommon(); }
    public static void onCommon() { HostService.onCommon(); }
    public static void showAuthority() { HostService.showAuthority(); }
}
