#pragma once
// `toothfairy`'s run: applies the options, opens the window or the headless backend, launches
// the application with the game's delegate, then runs a script, a number of frames, or the
// window until it is closed. See docs/driver.md.
#include "engine/driver/Options.h"

namespace engine {
class ApplicationDelegate;
}

namespace engine::driver {

// The exit status: 0, 1 when a check failed or something could not be done. A Session
// (Session.h) stepped to its end.
int run(const Options& options, ApplicationDelegate& delegate);

// The command line into `options` and the settings, which are then applied (the fonts too).
// 0 when ready; 2 with the usage printed for a bad command line, or --demo-scene without
// a demo in this build.
int prepare(int argc, const char* const* argv, Options& options, bool hasDemo);

// What quitting needs after a run: pending transfers are cancelled, the picture decoder's
// thread ends, the store is flushed.
void shutDown();

// Before a new run in the same process (a re-created activity, a test's next case): every
// listed singleton dropped (engine/core/Singletons.h: the game's managers and layers, the
// HTTP client with its waiting handlers told), the scene, its schedules and listeners gone,
// the sounds stopped and no longer held, the search paths cleared, the store closed so that
// its next use opens it in the new run's data directory. Only what is saved on disk carries
// over; the caches of what was read from the resource files stay.
void freshRunState();

// main(): prepare(), run() with the game's delegate or the demo's, shutDown().
int main(int argc, const char* const* argv, ApplicationDelegate& game, ApplicationDelegate* demo = nullptr);

}  // namespace engine::driver
