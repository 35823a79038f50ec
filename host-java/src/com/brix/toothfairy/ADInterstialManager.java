package com.brix.toothfairy;

// The interstitial's callbacks into the game (the name is spelled as the game expects it);
// called on the loop thread only.
public final class ADInterstialManager {
    private ADInterstialManager() {}

    public static native void onInterstitialSuccess();
    public static native void onInterstitialCloseComplete();
}
