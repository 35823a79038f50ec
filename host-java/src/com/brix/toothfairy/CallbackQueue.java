package com.brix.toothfairy;

import java.util.ArrayList;
import java.util.List;

// The host's callbacks waiting for their moment, timed on the game's clock. Only the loop
// thread uses it: host methods add to it while a frame runs, and the loop delivers what is due
// between frames.
final class CallbackQueue {
    // Game time is a sum of frame steps; a callback due "now" must not wait a frame for rounding.
    private static final double EPSILON = 1e-9;

    private static final class Entry {
        final double due;
        final Runnable callback;
        Entry(double due, Runnable callback) {
            this.due = due;
            this.callback = callback;
        }
    }

    private final List<Entry> entries = new ArrayList<>();
    private int delivered;

    // Due `seconds` of game time from now (0: between this frame and the next).
    void later(double seconds, Runnable callback) {
        entries.add(new Entry(GameLibrary.gameTime() + seconds, callback));
    }

    // Runs every callback that is due, earliest first and in the order they were added;
    // callbacks added meanwhile wait for the next turn.
    void deliverDue() {
        if (entries.isEmpty()) return;
        double now = GameLibrary.gameTime() + EPSILON;
        List<Entry> due = new ArrayList<>();
        for (Entry e : entries)
            if (e.due <= now) due.add(e);
        if (due.isEmpty()) return;
        entries.removeAll(due);
        due.sort((a, b) -> Double.compare(a.due, b.due));  // stable: equal times keep their order
        for (Entry e : due) {
            e.callback.run();
            delivered++;
        }
    }

    int deliveredCount() { return delivered; }
    int waitingCount() { return entries.size(); }
}
