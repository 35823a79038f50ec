// toothfairy: the driver reads the command line and runs the game in a window, headless, or
// under a script (see docs/driver.md).
#include "engine/driver/Driver.h"
#include "game/shell/GameApp.h"
#include "tests/fixtures/driver/DemoGame.h"

int main(int argc, char** argv) {
    game::GameAppDelegate game;
    driverdemo::DemoDelegate demo;  // --demo-scene, for driver tests only
    return engine::driver::main(argc, argv, game, &demo);
}
