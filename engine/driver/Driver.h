#pragma once
// `toothfairy`'s run: applies the options, opens the window or the headless backend, launches
// the application with the game's delegate, then runs a script, a number of frames, or the
// window until it is closed. See docs/driver.md.
#include "engine/driver/Options.h"

namespace engine {
class ApplicationDelegate;
}

namespace engine::driver {

// The exit status: 0, 1 when a check failed or something could not be done.
int run(const Options& options, ApplicationDelegate& delegate);

// main(): parses the command line (status 2 and the usage for a bad one), then run().
int main(int argc, const char* const* argv, ApplicationDelegate& game, ApplicationDelegate* demo = nullptr);

}  // namespace engine::driver
