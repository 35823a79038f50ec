// Runs the game for a fixed number of frames on an empty scene until the drawing backends exist.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/scene/Director.h"
#include "game/shell/GameApp.h"

int main(int argc, char** argv) {
    int frames = 120;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);
    auto* director = engine::Director::getInstance();
    game::startGame();
    for (int i = 0; i < frames && !director->isEnding(); ++i) {
        director->stepFrame(director->getAnimationInterval());
        director->drawFrame();
    }
    std::printf("toothfairy: ran %lu frames, %.3f s of game time\n", director->getFrameCount(),
                director->getGameTime());
    director->reset();
    return 0;
}
