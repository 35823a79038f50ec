package toothtest.jvm;

import com.brix.toothfairy.GameLibrary;

// A host whose getBannerHeight, which the game asks while it launches, calls back into the
// library: a step, a touch, the back key and finish, all of which must be refused.
public final class ReentrantHost {
    static int bannerHeightCalls;
    static boolean steppedInside = true;
    static int finishedInside = -1;

    private ReentrantHost() {}

    public static String getBannerHeight() {
        bannerHeightCalls++;
        steppedInside = GameLibrary.step();
        GameLibrary.touch(GameLibrary.TOUCH_DOWN, 7, 270, 480);
        GameLibrary.touch(GameLibrary.TOUCH_UP, 7, 270, 480);
        GameLibrary.back();
        finishedInside = GameLibrary.finish();
        return "50";
    }
}
