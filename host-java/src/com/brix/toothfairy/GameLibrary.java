package com.brix.toothfairy;

// The game's shared library (libtoothfairy.so). Every method belongs to the thread that called
// start(): that thread owns the frame loop, calls step() once a frame and forwards the input
// between frames. Calls from any other thread are refused by the library.
public final class GameLibrary {
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;
    public static final int TOUCH_CANCEL = 3;

    static {
        System.loadLibrary("toothfairy");
    }

    private GameLibrary() {}

    // The command line of the toothfairy executable (docs/driver.md). 0 when the game runs;
    // 2 for a bad command line, 1 when it could not start.
    public static native int start(String[] args);
    // One frame; false once the run is over (a script has ended, the frame count is reached,
    // the game quit, the window closed).
    public static native boolean step();
    // x, y in window pixels from the top-left.
    public static native void touch(int phase, int id, float x, float y);
    public static native void back();
    public static native void background();
    public static native void foreground();
    // The run ends after this frame (a script still runs to its end).
    public static native void quit();

    // An activity's life, between frames on the loop thread (a host whose lifecycle arrives on
    // another thread posts it there, as GameMain.Loop.post does). Paused: fingers lifted, the
    // store written, the sound held, step() runs no frame until resume(), whose first frame
    // is one interval long.
    public static native void pause();
    public static native void resume();
    // Short of memory: the pictures nothing shows are dropped; the bytes given back.
    public static native long lowMemory();
    // The draw surface is gone: no frame until surfaceMade(), after which every texture is
    // uploaded again.
    public static native void surfaceLost();
    public static native void surfaceMade();
    // A new safe area in window pixels (as --safe-area); false when it is not inside the window.
    public static native boolean setSafeArea(float x, float y, float width, float height);
    public static native double gameTime();
    // "N passed, N failed" of the script; null without one.
    public static native String scriptResult();
    // Screenshot, summary, backend closed; the exit status of the command line.
    public static native int finish();
    // Before start(): the class that holds the host methods (slashes or dots).
    public static native void setHostClass(String name);
}
