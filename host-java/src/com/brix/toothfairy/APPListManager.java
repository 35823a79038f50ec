package com.brix.toothfairy;

// Reports the installed packages to the game; called on the loop thread only.
public final class APPListManager {
    private APPListManager() {}

    // Package names separated by ",".
    public static native void setAppList(String list);
}
