package toothtest.jvm;

import com.brix.toothfairy.GameLibrary;
import java.util.concurrent.atomic.AtomicBoolean;

// Forwards touches, the back key, background and foreground from the Java side between frames
// while java_input.txt checks what the game made of them; tries the library from a thread that
// is not the loop's; then the game itself, without a script, on a host that calls back into the
// library while the game launches (ReentrantHost), ends on quit().
//
//   JavaInput SCRIPT
public final class JavaInput {
    private static int failures;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("JavaInput: failed: " + what);
        }
    }

    // Window pixels from the top-left on the demo scene at 540x960.
    private static final float[] LAMP = {270, 960 - 144};
    private static final float[] TOOTH = {162, 960 - 576};
    private static final float[] PILLOW = {378, 960 - 336};

    public static void main(String[] args) throws Exception {
        String[] common = {"--demo-scene", "--seed", "7", "--headless", "--size", "540x960", "--data-dir", "data"};
        String[] scripted = concat(common, new String[] {"--host-log", "host.log", "--script", args[0]});
        check(GameLibrary.start(scripted) == 0, "start with the script");
        check(GameLibrary.start(scripted) == 1, "a second start while the game runs is refused");
        int frame = 0;
        while (GameLibrary.step()) {
            frame++;
            if (frame == 2) tap(LAMP);
            if (frame == 8) fromAnotherThread();
            if (frame == 13) GameLibrary.touch(GameLibrary.TOUCH_DOWN, 4, TOOTH[0], TOOTH[1]);
            if (frame > 13 && frame <= 23) {
                float f = (frame - 13) / 10f;
                GameLibrary.touch(GameLibrary.TOUCH_MOVE, 4, TOOTH[0] + (PILLOW[0] - TOOTH[0]) * f,
                                  TOOTH[1] + (PILLOW[1] - TOOTH[1]) * f);
            }
            if (frame == 24) {
                GameLibrary.touch(GameLibrary.TOUCH_UP, 4, PILLOW[0], PILLOW[1]);
                GameLibrary.background();
            }
            if (frame == 45) GameLibrary.foreground();
            if (frame == 90) GameLibrary.back();
        }
        String result = GameLibrary.scriptResult();
        check("9 passed, 0 failed".equals(result), "the script's checks: " + result);
        check(GameLibrary.finish() == 0, "the scripted run's status");

        // The game itself without a script, on a host that calls back into the library while the
        // game launches; the run goes on until the host quits: the frame after quit() is none.
        GameLibrary.setHostClass("toothtest.jvm.ReentrantHost");
        String[] game = {"--headless", "--size", "540x960", "--data-dir", "data-game", "--frames", "100000"};
        check(GameLibrary.start(game) == 0, "start without a script");
        check(ReentrantHost.bannerHeightCalls > 0, "the launch asked the host for the banner height");
        check(!ReentrantHost.steppedInside, "a step from inside the launch is refused");
        check(ReentrantHost.finishedInside == 1, "finish from inside the launch is refused");
        for (int i = 0; i < 5; i++) check(GameLibrary.step(), "a frame before quit");
        double before = GameLibrary.gameTime();
        GameLibrary.quit();
        check(!GameLibrary.step(), "no frame after quit");
        check(GameLibrary.gameTime() == before, "the game time stands after quit");
        check(GameLibrary.scriptResult() == null, "no script result without a script");
        check(GameLibrary.finish() == 0, "the second run's status");
        check(GameLibrary.start(new String[] {"--no-such-option"}) == 2, "a bad command line gives 2");

        System.out.println("JavaInput: " + (failures == 0 ? "all checks passed" : failures + " checks failed"));
        System.exit(failures == 0 ? 0 : 1);
    }

    private static void tap(float[] at) {
        GameLibrary.touch(GameLibrary.TOUCH_DOWN, 1, at[0], at[1]);
        GameLibrary.touch(GameLibrary.TOUCH_UP, 1, at[0], at[1]);
    }

    // Everything the library offers, from a thread that does not own the loop: refused.
    private static void fromAnotherThread() throws InterruptedException {
        double before = GameLibrary.gameTime();
        AtomicBoolean stepped = new AtomicBoolean(true);
        Thread other = new Thread(() -> {
            tap(LAMP);
            GameLibrary.back();
            stepped.set(GameLibrary.step());
        }, "not-the-loop");
        other.start();
        other.join();
        check(!stepped.get(), "a step from another thread is refused");
        check(GameLibrary.gameTime() == before, "no frame ran on the other thread");
    }

    private static String[] concat(String[] a, String[] b) {
        String[] out = new String[a.length + b.length];
        System.arraycopy(a, 0, out, 0, a.length);
        System.arraycopy(b, 0, out, a.length, b.length);
        return out;
    }
}
