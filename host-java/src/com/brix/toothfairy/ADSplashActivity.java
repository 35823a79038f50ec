package com.brix.toothfairy;

// The splash advertisement's callbacks into the game; called on the loop thread only.
public final class ADSplashActivity {
    private ADSplashActivity() {}

    public static native void onCloseSplash();
    public static native void onSplashClose();
}
