package com.brix.toothfairy;

// The Java host application: starts the game with the command line of the toothfairy
// executable (docs/driver.md), owns the frame loop on this thread and delivers the host's
// callbacks between frames, as a phone's host does on the engine's thread.
//
//   java -Djava.library.path=build/game -cp build/host-java/classes com.brix.toothfairy.GameMain [options]
public final class GameMain {
    private GameMain() {}

    public static void main(String[] args) {
        System.exit(run(args));
    }

    // The exit status of the command line.
    public static int run(String[] args) {
        Loop loop = prepare(args);
        int status = GameLibrary.start(args);
        if (status != 0) return status;
        while (GameLibrary.step()) {
            loop.deliverDue();
            loop.runPosted();
        }
        status = GameLibrary.finish();
        System.out.println("java host: " + loop.hostCalls() + " host calls, " + loop.callbacksDelivered()
                           + " callbacks delivered");
        return status;
    }

    // The host set up for the options of a run, before GameLibrary.start(args).
    public static Loop prepare(String[] args) {
        Loop loop = new Loop();
        HostService.configure(HostService.HostOptions.parse(args), loop.queue);
        return loop;
    }

    // What the loop does between two frames, and what it has counted.
    public static final class Loop {
        private final CallbackQueue queue = new CallbackQueue();
        private final java.util.concurrent.ConcurrentLinkedQueue<Runnable> posted =
            new java.util.concurrent.ConcurrentLinkedQueue<>();

        private Loop() {}

        // The host's callbacks that are due, on this thread.
        public void deliverDue() { queue.deliverDue(); }
        // From any thread (an activity's lifecycle on the UI thread): runs on the loop thread
        // between two frames, in the order posted.
        public void post(Runnable r) { posted.add(r); }
        public void runPosted() {
            for (Runnable r; (r = posted.poll()) != null;) r.run();
        }
        public int hostCalls() { return HostService.callCount(); }
        public int callbacksDelivered() { return queue.deliveredCount(); }
    }
}
