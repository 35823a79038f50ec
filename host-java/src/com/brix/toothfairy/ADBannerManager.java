package com.brix.toothfairy;

// The banner's callbacks into the game; called on the loop thread only.
public final class ADBannerManager {
    private ADBannerManager() {}

    public static native void onBannerSuccess();
    public static native void onBannerClose();
}
