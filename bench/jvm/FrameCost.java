import com.brix.toothfairy.ADInterstialManager;
import com.brix.toothfairy.GameLibrary;
import com.brix.toothfairy.GameMain;

// What a frame costs when the Java host owns the loop (docs/performance.md): the game's first
// 600 frames after launch with consent given (the logo, the splash, the curtain, the home
// scene) and the 600 frames after them (the home scene), each frame's step() plus the delivery
// of the due callbacks; then one bare Java -> native crossing and one native callback from
// Java, each averaged over many calls.
//
//   FrameCost DATA_DIR   (a data directory in which consent was given)
public final class FrameCost {
    private static final int FRAMES = 600;

    public static void main(String[] args) {
        String[] options = {"--headless", "--size", "540x960", "--data-dir", args[0], "--frames", "100000"};
        GameMain.Loop loop = GameMain.prepare(options);
        if (GameLibrary.start(options) != 0) throw new IllegalStateException("the game did not start");
        // Start-up, then as many frames of the home scene, where nothing calls the host.
        long[] phase = new long[2];
        int calls = 0, startUpCallbacks = 0;
        for (int i = 0; i < 2 * FRAMES; i++) {
            int callsBefore = loop.hostCalls();
            long t0 = System.nanoTime();
            GameLibrary.step();
            loop.deliverDue();
            phase[i / FRAMES] += System.nanoTime() - t0;
            if (i < FRAMES) calls += loop.hostCalls() - callsBefore;
            if (i == FRAMES - 1) startUpCallbacks = loop.callbacksDelivered();
        }
        final int crossings = 1_000_000;
        double sink = 0;
        long t0 = System.nanoTime();
        for (int i = 0; i < crossings; i++) sink += GameLibrary.gameTime();
        long crossing = System.nanoTime() - t0;
        final int callbacks = 100_000;
        t0 = System.nanoTime();
        for (int i = 0; i < callbacks; i++) ADInterstialManager.onInterstitialSuccess();
        long callback = System.nanoTime() - t0;
        GameLibrary.finish();

        System.out.printf("start-up frames: %.1f us a frame (%d host calls, %d callbacks)%n", phase[0] / 1e3 / FRAMES,
                          calls, startUpCallbacks);
        System.out.printf("home scene frames: %.1f us a frame%n", phase[1] / 1e3 / FRAMES);
        System.out.printf("Java -> native crossing (gameTime): %.0f ns%n", (double) crossing / crossings);
        System.out.printf("native callback from Java (onInterstitialSuccess): %.0f ns%n", (double) callback / callbacks);
        if (sink < 0) System.out.println(sink);
    }
}
