package toothtest.jvm;

import com.brix.toothfairy.ADBannerManager;
import com.brix.toothfairy.ADSplashActivity;
import com.brix.toothfairy.APPListManager;
import com.brix.toothfairy.GameLibrary;
import com.brix.toothfairy.GameMain;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

// An activity's life in one process, as a phone lives it: five activities made one after the
// other, each starting the game on a data folder of its own and running lifecycle.txt, with
// the host's callbacks arriving before the first start, between the runs and after the last.
//
//   Lifecycle SCRIPT [GAME OPTIONS...]     (XDG_DATA_HOME set to a folder of the test's own)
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
        List<String> options = Arrays.asList(args).subList(1, args.length);
        File xdg = new File(System.getenv().getOrDefault("XDG_DATA_HOME", "xdg"));

        // The library is loaded, the game not started yet: an ads library answering early is
        // refused and opens nothing.
        GameLibrary.gameTime();
        lateCallbacks();
        for (int run = 1; run <= 5; run++) {
            File data = new File("run" + run);
            deleteTree(data);
            List<String> a = new ArrayList<>(options);
            a.addAll(Arrays.asList("--headless", "--size", "540x960", "--data-dir", data.getPath(), "--host-log",
                                   "host-" + run + ".log", "--script", script));
            String[] runArgs = a.toArray(new String[0]);
            GameMain.Loop loop = GameMain.prepare(runArgs);
            check(GameLibrary.start(runArgs) == 0, "run " + run + " starts");
            int frame = 0;
            while (GameLibrary.step()) {
                loop.deliverDue();
                // A NUL inside a Java string reaches the host log whole.
                if (run == 2 && ++frame == 10) APPListManager.setAppList("com.a\u0000b,com.moonbeamkids.toothfairy");
            }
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
        check(!new File(xdg, "toothfairy").exists(), "nothing was written outside the given data folders");

        System.out.println("Lifecycle: " + (failures == 0 ? "all checks passed" : failures + " checks failed"));
        System.exit(failures == 0 ? 0 : 1);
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
