// toothfairy: a window when a display is there, else (or with --headless) the offscreen
// backend for a fixed number of frames. The scripted driver builds on the headless backend.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/WindowBackend.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/shell/GameApp.h"

namespace {
bool parseSize(const char* s, engine::Size& out) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(s, "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    out = engine::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    bool headless = false, sizeGiven = false;
    engine::Size size;
    int frames = -1;  // headless default: 120
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool hasValue = i + 1 < argc;
        if (std::strcmp(a, "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(a, "--size") == 0 && hasValue) {
            if (!parseSize(argv[++i], size)) {
                std::fprintf(stderr, "toothfairy: --size wants WxH, got '%s'\n", argv[i]);
                return 2;
            }
            sizeGiven = true;
        } else if (std::strcmp(a, "--screenshot") == 0 && hasValue) {
            screenshot = argv[++i];
        } else if (std::strcmp(a, "--frames") == 0 && hasValue) {
            frames = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "toothfairy: unknown option '%s'\n", a);
            return 2;
        }
    }
    if (!headless && !engine::WindowBackend::displayAvailable()) headless = true;

    game::GameAppDelegate delegate;
    engine::Application::getInstance()->setDelegate(&delegate);
    auto* director = engine::Director::getInstance();
    int status = 0;
    if (headless) {
        engine::HeadlessBackend backend(sizeGiven ? size : engine::Size(1080, 1920));
        if (!backend.isReady() || !backend.launch()) return 1;
        backend.run(frames < 0 ? 120 : frames);
        if (!screenshot.empty() && !backend.saveScreenshot(screenshot)) status = 1;
        std::printf("toothfairy: ran %lu frames, %.3f s of game time\n", director->getFrameCount(),
                    director->getGameTime());
        director->reset();
    } else {
        engine::WindowBackend window(sizeGiven ? size : engine::Size(540, 960), "My Game");
        status = window.run(screenshot, frames);
        director->reset();
    }
    engine::Application::getInstance()->setDelegate(nullptr);
    return status;
}
