package toothtest.jvm;

import com.brix.toothfairy.ADBannerManager;
import com.brix.toothfairy.ADInterstialManager;
import com.brix.toothfairy.ADSplashActivity;
import com.brix.toothfairy.APPListManager;
import com.brix.toothfairy.GameLibrary;
import com.brix.toothfairy.GameMain;
import java.awt.image.BufferedImage;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import javax.imageio.ImageIO;

// An activity's life in one process, as a phone lives it: five activities made one after the
// other, each starting the game on a data folder of its own and running lifecycle.txt, with
// the host's callbacks arriving before the first start, between the runs and after the last.
// The third is paused in the home scene's curtain and again in the middle of a drag, its pause
// and resume posted from another thread as an activity's UI thread does; the fourth runs
// lifecycle_scenes.txt: the surface lost in the dress-up scene, low memory in the show scene;
// the fifth comes at a new window size.
//
//   Lifecycle SCRIPT SCENES_SCRIPT [GAME OPTIONS...]   (XDG_DATA_HOME: a folder of the test's own)
public final class Lifecycle {
    private static int failures;

    static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.out.println("Lifecycle: failed: " + what);
        }
    }

    public static void main(String[] args) throws Exception {
        String script = args[0];
        String scenesScript = args[1];
        List<String> options = Arrays.asList(args).subList(2, args.length);
        GameLibrary.setHostClass("toothtest.jvm.LifecycleHost");
        File xdg = new File(System.getenv().getOrDefault("XDG_DATA_HOME", "xdg"));

        // The library is loaded, the game not started yet: an ads library answering early is
        // refused and opens nothing.
        GameLibrary.gameTime();
        lateCallbacks();
        for (int run = 1; run <= 5; run++) {
            File data = new File("run" + run);
            deleteTree(data);
            if (run == 4)
                for (String shot : new String[] {"surface_before.png", "surface_after.png", "memory_before.png", "memory_after.png"})
                    new File(shot).delete();
            List<String> a = new ArrayList<>(options);
            // A new window size makes a new activity, as a phone's configuration change does.
            String size = run == 5 ? "600x1000" : "540x960";
            a.addAll(Arrays.asList("--headless", "--size", size, "--data-dir", data.getPath(), "--host-log",
                                   "host-" + run + ".log", "--script", run == 4 ? scenesScript : script));
            String[] runArgs = a.toArray(new String[0]);
            GameMain.Loop loop = GameMain.prepare(runArgs);
            LifecycleHost.reset();
            check(GameLibrary.start(runArgs) == 0, "run " + run + " starts");
            Life life = new Life(loop);
            int frame = 0;
            while (GameLibrary.step()) {
                loop.deliverDue();
                loop.runPosted();
                // A NUL inside a Java string reaches the host log whole.
                if (run == 2 && ++frame == 10) APPListManager.setAppList("com.a\u0000b,com.moonbeamkids.toothfairy");
                if (run == 1 && ++frame == 10) {
                    check(!GameLibrary.setSafeArea(0, 0, 541, 960), "a safe area wider than the window is refused");
                    check(!GameLibrary.setSafeArea(0, 40, 0, 880), "an empty safe area is refused");
                    check(GameLibrary.setSafeArea(0, 40, 540, 880), "a safe area inside the window is taken");
                }
                // An ads library answering on its own thread: handed to the game's thread.
                if (run == 5 && ++frame == 20) life.fromAnotherThread(ADInterstialManager::onInterstitialSuccess);
                if (run == 3) life.pauses();
                if (run == 4) life.surfaceAndMemory();
            }
            if (run == 3) check(life.pauses == 2, "run 3 was paused twice: " + life.pauses);
            if (run == 4) check(life.shotsCompared == 2, "run 4 compared both pairs of shots: " + life.shotsCompared);
            // Destroyed while paused, as an activity in the background is: the next one starts
            // with its sound on.
            if (run == 2) GameLibrary.pause();
            String result = GameLibrary.scriptResult();
            check(result != null && result.endsWith(" 0 failed"), "run " + run + ": the script's checks: " + result);
            check(GameLibrary.finish() == 0, "run " + run + " ends with status 0");
            check(new File(data, "store.kv").isFile(), "run " + run + " stored its consent in its own folder");
            // The activity is gone; its host's last answers are refused.
            lateCallbacks();
        }
        String log = new String(Files.readAllBytes(new File("host-2.log").toPath()), StandardCharsets.UTF_8);
        check(log.contains("callback APPListManager.setAppList \"com.a\\x00b,com.moonbeamkids.toothfairy\""),
              "the NUL is written escaped in the host log");
        String log5 = new String(Files.readAllBytes(new File("host-5.log").toPath()), StandardCharsets.UTF_8);
        check(log5.contains("callback ADInterstialManager.onInterstitialSuccess"),
              "a callback from another thread reached the game on its thread");
        check(!new File(xdg, "toothfairy").exists(), "nothing was written outside the given data folders");

        System.out.println("Lifecycle: " + (failures == 0 ? "all checks passed" : failures + " checks failed"));
        System.exit(failures == 0 ? 0 : 1);
    }

    // What an activity goes through while the game runs, acted on between frames.
    static final class Life {
        final GameMain.Loop loop;
        int pauses;
        int shotsCompared;
        double dragAt = -1;
        Life(GameMain.Loop loop) { this.loop = loop; }

        // Paused in the home scene's curtain (the frame that entered the home scene), then in
        // the middle of a drag: no frame runs and game time stands while paused; the first frame
        // after resume is one step long; the finger is lifted by the pause, so its late up does
        // nothing, and the script's later taps work.
        void pauses() {
            double now = GameLibrary.gameTime();
            if (pauses == 0 && LifecycleHost.allInitAt >= 0) {
                pauseFor(30);
                dragAt = now + 3;
            } else if (pauses == 1 && dragAt >= 0 && now >= dragAt) {
                GameLibrary.touch(GameLibrary.TOUCH_DOWN, 9, 100, 520);
                for (int i = 1; i <= 5; i++) {
                    GameLibrary.touch(GameLibrary.TOUCH_MOVE, 9, 100 + 20 * i, 520);
                    check(GameLibrary.step(), "a frame of the drag");
                }
                pauseFor(20);
                GameLibrary.touch(GameLibrary.TOUCH_UP, 9, 200, 520);
            }
        }

        private void pauseFor(int steps) {
            pauses++;
            postFromAnotherThread(GameLibrary::pause);
            loop.runPosted();
            double before = GameLibrary.gameTime();
            // Input a paused activity cannot get is ignored: the scene stays as it is.
            GameLibrary.touch(GameLibrary.TOUCH_DOWN, 8, 270, 480);
            GameLibrary.back();
            for (int i = 0; i < steps; i++) check(GameLibrary.step(), "the run goes on while paused");
            check(GameLibrary.gameTime() == before, "game time stands while paused");
            postFromAnotherThread(GameLibrary::resume);
            loop.runPosted();
            check(GameLibrary.step(), "a frame after resume");
            double step = GameLibrary.gameTime() - before;
            check(Math.abs(step - 1.0 / 60) < 1e-9, "the first frame after resume is one step: " + step);
        }

        private void postFromAnotherThread(Runnable r) { fromAnotherThread(() -> loop.post(r)); }

        void fromAnotherThread(Runnable r) {
            Thread ui = new Thread(r, "ui");
            ui.start();
            try {
                ui.join();
            } catch (InterruptedException e) {
                throw new RuntimeException(e);
            }
        }

        // The surface lost once its "before" shot is written: no frame while it is gone, then the
        // next frame drawn whole. Low memory once the show scene's shot is written.
        boolean surfaceDone, memoryDone;
        void surfaceAndMemory() {
            if (!surfaceDone && new File("surface_before.png").isFile()) {
                surfaceDone = true;
                GameLibrary.surfaceLost();
                double before = GameLibrary.gameTime();
                for (int i = 0; i < 5; i++) check(GameLibrary.step(), "the run goes on without a surface");
                check(GameLibrary.gameTime() == before, "no frame without a surface");
                GameLibrary.surfaceMade();
            }
            if (surfaceDone && !memoryDone && new File("memory_before.png").isFile()) {
                memoryDone = true;
                long dropped = GameLibrary.lowMemory();
                check(dropped > 0, "low memory in the show scene drops pictures");
                System.out.println("Lifecycle: low memory gave back " + dropped / 1024 + " KiB of pictures");
            }
            compare("surface_before.png", "surface_after.png");
            compare("memory_before.png", "memory_after.png");
        }

        private final java.util.Set<String> compared = new java.util.HashSet<>();
        private void compare(String before, String after) {
            File a = new File(before), b = new File(after);
            if (compared.contains(after) || !b.isFile()) return;
            compared.add(after);
            shotsCompared++;
            try {
                double off = differingShare(ImageIO.read(a), ImageIO.read(b));
                check(off < 0.03, after + " is drawn whole: " + Math.round(off * 1000) / 10.0 + "% of it differs from " + before);
            } catch (java.io.IOException e) {
                check(false, "reading " + before + " and " + after + ": " + e);
            }
        }
    }

    // The share of pixels of which some channel differs by more than 48.
    static double differingShare(BufferedImage a, BufferedImage b) {
        if (a == null || b == null || a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return 1;
        long off = 0;
        for (int y = 0; y < a.getHeight(); y++)
            for (int x = 0; x < a.getWidth(); x++) {
                int p = a.getRGB(x, y), q = b.getRGB(x, y);
                for (int shift = 0; shift < 32; shift += 8)
                    if (Math.abs(((p >>> shift) & 255) - ((q >>> shift) & 255)) > 48) {
                        off++;
                        break;
                    }
            }
        return (double) off / ((long) a.getWidth() * a.getHeight());
    }

    // Every callback the host has, outside a run.
    private static void lateCallbacks() {
        ADBannerManager.onBannerClose();
        ADBannerManager.onBannerSuccess();
        ADSplashActivity.onSplashClose();
        APPListManager.setAppList("com.late");
    }

    static void deleteTree(File f) {
        File[] children = f.listFiles();
        if (children != null)
            for (File c : children) deleteTree(c);
        f.delete();
    }
}
