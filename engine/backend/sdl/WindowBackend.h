#pragma once
// Runs the engine in an SDL2 window: a GPU renderer (software when none is available),
// frames in real time at the Director's interval, the mouse and touches as touches,
// Escape/Backspace/the Android back key as the back key, minimising as going to the
// background. Closing the window or Director::end() ends the run.
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class WindowBackend {
public:
    // True when a video driver opens (a display is there).
    static bool displayAvailable();

    // `size`: the window in pixels. `title` is used when the game does not open the window
    // itself while launching.
    WindowBackend(Size size, std::string title);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Launches the application and runs the frame loop; returns the exit status. With a
    // screenshot path, the last frame is also written there as PNG; `maxFrames` >= 0 ends
    // the run after that many frames (smoke tests).
    int run(const std::string& screenshot = "", int maxFrames = -1);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
