package toothtest.game;

import com.brix.toothfairy.ADBannerManager;
import com.brix.toothfairy.APPListManager;

// Calls the game's callbacks from a Java thread of its own, and waits for it to end.
public class OtherThreads {
    public static void bannerSuccess() throws InterruptedException { onOtherThread(ADBannerManager::onBannerSuccess); }
    public static void appList(String list) throws InterruptedException {
        onOtherThread(() -> APPListManager.setAppList(list));
    }

    private static void onOtherThread(Runnable callback) throws InterruptedException {
        Thread t = new Thread(callback, "not-the-loop");
        t.start();
        t.join();
    }
}
