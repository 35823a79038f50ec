// toothfairy: the driver reads the command line and runs the game in a window, headless, or
// under a script (see docs/driver.md). The shared library of the game (JavaEntry.cpp) runs
// the same under a Java host.
#include "engine/driver/Driver.h"
#include "game/GameEntry.h"

int main(int argc, char** argv) {
    return engine::driver::main(argc, argv, game::entry::gameDelegate(), game::entry::demoDelegate());
}
