package toothtest.game;

// A host without getBannerHeight.
public class BareHost {
    public static void showSplash() {}
}
