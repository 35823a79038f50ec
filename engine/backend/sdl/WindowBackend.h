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

    // run() in pieces, for a loop that someone else owns. start() launches the application
    // and opens the window; frame() handles the events and steps and draws one frame at the
    // Director's interval in real time (while minimised it waits a little for the window to
    // come back and returns without a frame); false once the window is closed or the
    // Director ends. saveScreenshot() draws the last frame again and writes it as PNG.
    bool start();
    bool frame();
    bool saveScreenshot(const std::string& path);
    // The next frame steps no more than one interval, however long the caller kept away
    // (an activity paused): game time never jumps.
    void restartClock();
    // The draw surface is gone (a lost device, a surface destroyed): every texture is made and
    // uploaded again on its next draw, render targets included.
    void forgetTextures();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
