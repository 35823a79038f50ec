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
        CallbackQueue queue = new CallbackQueue();
        HostService.configure(HostService.HostOptions.parse(args), queue);
        int status = GameLibrary.start(args);
        if (status != 0) return status;
        while (GameLibrary.step()) queue.deliverDue();
        status = GameLibrary.finish();
        System.out.println("java host: " + HostService.callCount() + " host calls, " + queue.deliveredCount()
                           + " callbacks delivered");
        return status;
    }
}
