package toothtest;

import toothtest.callbacks.ADBannerManager;
import toothtest.callbacks.APPListManager;

// Stands in for the game's host service class in the bridge tests.
public class TestHost {
    private static int pings;
    private static String lastLink = "";
    private static String logged = "";

    public static void ping() { pings++; }
    public static String pingCount() { return Integer.toString(pings); }
    public static String getBannerHeight() { return "50"; }
    public static void onApp(String link) { lastLink = link; }
    public static String lastLink() { return lastLink; }
    public static String echo(String text) { return text; }
    public static String join(String a, String b) { return a + "|" + b; }
    public static String utf16Length(String text) { return Integer.toString(text.length()); }
    public static String nothing() { return null; }
    public static int number() { return 7; }
    public void instancePing() { pings++; }
    public static void fail() { throw new IllegalStateException("host failed"); }
    public static String failText() { throw new IllegalStateException("no text"); }

    // The log's lines; "throw" in a line throws, as a broken host's log would.
    public static void log(String level, String line) {
        if (line.contains("throw")) throw new IllegalStateException("log failed");
        logged = level + " " + line + " (" + Thread.currentThread().getName() + ")";
    }
    public static String logged() { return logged; }

    // Host events: each calls a native callback on the thread that called in.
    public static void bannerLoaded() { ADBannerManager.onBannerSuccess(); }
    public static void bannerClosed() { ADBannerManager.onBannerClose(); }
    public static void appsListed(String list) { APPListManager.setAppList(list); }
}
