package toothtest.callbacks;

public class APPListManager {
    public static native void setAppList(String list);
}
