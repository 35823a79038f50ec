package toothtest.callbacks;

public class ADBannerManager {
    public static native void onBannerSuccess();
    public static native void onBannerClose();
}
