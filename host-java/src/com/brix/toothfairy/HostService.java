package com.brix.toothfairy;

import java.util.ArrayList;
import java.util.List;

// The host methods the game calls (static, looked up by name and signature), answered the way
// the desktop host answers them: the splash closes 1.5 s after it is asked for, the banner
// loads 1 s after the first request, an interstitial shows at once and closes 1 s later, the
// language and the installed packages come from the options. Every callback goes through the
// loop's queue and reaches the game on the loop thread between frames.
public final class HostService {
    static final double SPLASH_SECONDS = 1.5;
    static final double BANNER_LOAD_SECONDS = 1.0;
    static final double INTERSTITIAL_SECONDS = 1.0;

    private static HostOptions options = new HostOptions();
    private static CallbackQueue queue = new CallbackQueue();
    private static boolean bannerRequested;
    private static int calls;

    private HostService() {}

    // Before the game starts.
    static void configure(HostOptions hostOptions, CallbackQueue callbackQueue) {
        options = hostOptions;
        queue = callbackQueue;
        bannerRequested = false;
        calls = 0;
    }

    // How many host methods the game has called.
    static int callCount() { return calls; }

    // The game's log lines ("debug", "info", "warning", "error"; the stamped line). Not a host
    // call of the game's: not counted. An Android host hands them to android.util.Log.
    public static void log(String level, String line) { System.err.println(line); }

    public static void showSplash() {
        calls++;
        queue.later(SPLASH_SECONDS, () -> {
            ADSplashActivity.onCloseSplash();
            ADSplashActivity.onSplashClose();
        });
    }

    public static void showBanner() {
        calls++;
        if (options.noAds || bannerRequested) return;
        bannerRequested = true;
        queue.later(BANNER_LOAD_SECONDS, ADBannerManager::onBannerSuccess);
    }

    public static void hideBanner() { calls++; }

    public static String getBannerHeight() {
        calls++;
        return Integer.toString(options.bannerHeight);
    }

    public static void showInterstitial() {
        calls++;
        if (options.noAds) return;
        queue.later(0, ADInterstialManager::onInterstitialSuccess);
        queue.later(INTERSTITIAL_SECONDS, ADInterstialManager::onInterstitialCloseComplete);
    }

    public static String getLanguage() {
        calls++;
        return Integer.toString(options.language != null ? options.language : languageOfEnvironment());
    }

    public static void onAllInit() {
        calls++;
        String installed = String.join(",", installedPackages(options.installed, options.ownPackage()));
        queue.later(0, () -> APPListManager.setAppList(installed));
    }

    // The application quits: the frame loop ends after this frame.
    public static void onExit() {
        calls++;
        GameLibrary.quit();
    }

    public static void onApp(String link) { calls++; }
    public static void onDownApp(String packageName) { calls++; }
    public static void showCommon() { calls++; }
    public static void onCommon() { calls++; }
    public static void showAuthority() { calls++; }

    // What onAllInit reports: this application's own package first (a phone lists the running
    // app as installed) unless the options name it, then the options' packages; the desktop
    // host reports the same (DesktopHost::installedPackages).
    static List<String> installedPackages(List<String> configured, String own) {
        List<String> packages = new ArrayList<>();
        if (!configured.contains(own)) packages.add(own);
        packages.addAll(configured);
        return packages;
    }

    // The language number of a locale such as "ru_RU.UTF-8" (2 for anything unknown), as
    // the desktop host reads it.
    static int languageOfLocale(String locale) {
        StringBuilder code = new StringBuilder();
        for (char c : locale.toCharArray()) {
            if (!Character.isLetter(c) || c > 127) break;
            code.append(Character.toLowerCase(c));
        }
        String[] codes = {"zh", "en", "ar", "pt", "es", "vi", "id", "ru", "fr", "ko", "ja", "th"};
        for (int i = 0; i < codes.length; i++)
            if (codes[i].equals(code.toString())) return i + 1;
        return 2;
    }

    // From LC_ALL, LC_MESSAGES, LANG, in that order.
    static int languageOfEnvironment() {
        for (String name : new String[] {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            String value = System.getenv(name);
            if (value != null && !value.isEmpty()) return languageOfLocale(value);
        }
        return 2;
    }

    // What the command line asks the host to report: --installed a,b --language N
    // --banner-height N --no-ads, each also as --opt=value, and the game's own --package
    // (else TOOTHFAIRY_PACKAGE, else the studio's package for this game). The game checks
    // the whole command line; here a value that does not fit keeps the default.
    static final class HostOptions {
        static final String DEFAULT_PACKAGE = "com.moonbeamkids.toothfairy";

        List<String> installed = new ArrayList<>();
        Integer language;
        int bannerHeight = 50;
        boolean noAds;
        String packageName;

        String ownPackage() {
            if (packageName != null) return packageName.isEmpty() ? DEFAULT_PACKAGE : packageName;
            String fromEnvironment = System.getenv("TOOTHFAIRY_PACKAGE");
            if (fromEnvironment != null && !fromEnvironment.trim().isEmpty()) return fromEnvironment.trim();
            return DEFAULT_PACKAGE;
        }

        static HostOptions parse(String[] args) {
            HostOptions o = new HostOptions();
            for (int i = 0; i < args.length; i++) {
                String name = args[i];
                String value = null;
                int eq = name.indexOf('=');
                if (name.startsWith("--") && eq > 0) {
                    value = name.substring(eq + 1);
                    name = name.substring(0, eq);
                }
                if (name.equals("--no-ads")) {
                    o.noAds = true;
                    continue;
                }
                if (!name.equals("--installed") && !name.equals("--language") && !name.equals("--banner-height")
                    && !name.equals("--package"))
                    continue;
                if (value == null) {
                    if (i + 1 >= args.length) break;
                    value = args[++i];
                }
                try {
                    if (name.equals("--package")) {
                        o.packageName = value.trim();
                    } else if (name.equals("--installed")) {
                        o.installed = new ArrayList<>();
                        for (String p : value.split(",")) if (!p.isEmpty()) o.installed.add(p);
                    } else if (name.equals("--language")) {
                        o.language = Integer.parseInt(value.trim());
                    } else {
                        o.bannerHeight = Integer.parseInt(value.trim());
                    }
                } catch (NumberFormatException e) {
                    // The game refuses the command line.
                }
            }
            return o;
        }
    }
}
