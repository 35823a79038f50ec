package toothtest.game;

// A host whose methods throw.
public class ThrowingHost {
    public static String getBannerHeight() { throw new IllegalStateException("no banner today"); }
    public static void showSplash() { throw new UnsupportedOperationException("no splash"); }
}
