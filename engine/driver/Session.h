#pragma once
// One run of the game as the command line describes it (docs/driver.md), stepped one frame at
// a time. `toothfairy` drives a session with its own loop (driver::run); a host that owns the
// frame loop itself, such as the Java host, calls step() from its loop and forwards its input
// between frames.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/driver/Options.h"
#include "engine/driver/Script.h"

namespace engine {
class ApplicationDelegate;
}

namespace engine::driver {

class Session {
public:
    enum class TouchPhase { Down, Move, Up, Cancel };

    // Makes `options` the current ones and starts listening for the host log and the
    // script's records; nothing is opened yet.
    Session(const Options& options, ApplicationDelegate& delegate);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the backend (headless for a script, without a display or when asked; else the
    // window) and launches the application. False when the host log, the backend or the
    // launch fails; finish() then gives the status.
    bool start();
    // One frame: a script's next frame, a headless step, or a window frame at real time.
    // False once the run is over (the script has ended, the frame count is reached, the
    // Director ends without a script, the window is closed); no frame is stepped then.
    bool step();
    // Writes the screenshot, prints a script's summary, closes the backend. The exit status:
    // 0; 1 when a check failed, the screenshot could not be written or the start failed.
    // Later calls give the same status.
    int finish();

    bool headless() const { return headless_; }
    bool scripted() const { return !options_.script.empty(); }
    // The script's checks so far (its result once step() has returned false).
    ScriptResult scriptResult() const;

    // Input from the loop's owner, between frames. Touches are in window pixels from the
    // top-left, as a touch screen reports them; `id` names a finger while it is down.
    void touch(TouchPhase phase, int id, float x, float yFromTop);
    void back();
    // Going to the background lifts every finger as cancelled first.
    void enterBackground();
    void enterForeground();
    // Ends the run after this frame (a script still runs to its end, as on the command line).
    void quit();

    // The life of a phone's activity (docs/jvm-host.md), between frames.
    // Paused: fingers lifted as cancelled, the application in the background (the store
    // written, the Director stopped), the sound held, touches and the back key ignored; step()
    // runs no frame, and returns true, until resume(), whose first frame is one interval long
    // whatever time passed.
    void pause();
    void resume();
    bool paused() const { return paused_; }
    // Short of memory: the texture cache's unused pictures, the kept ones too, are dropped and
    // their memory handed back. Logs the resident memory before and after; returns the bytes
    // of pixels dropped.
    size_t lowMemory();
    // The draw surface is gone: no frame is drawn until surfaceMade(), and every texture is
    // made and uploaded again on the first draw after it.
    void surfaceLost();
    void surfaceMade();
    bool hasSurface() const { return surface_; }
    // A new safe area, in window pixels as --safe-area gives it; one outside the window or
    // empty is refused (logged) and the last one stays. The game lays out by it from its next
    // scene on.
    bool setSafeArea(const Rect& area);

private:
    struct Impl;
    Options options_;
    ApplicationDelegate& delegate_;
    std::unique_ptr<Impl> impl_;
    bool headless_ = false;
    bool started_ = false;
    bool finished_ = false;
    int status_ = 0;
    int frames_ = 0;
    bool paused_ = false;
    bool surface_ = true;
    std::map<int, Vec2> fingers_;  // touches down, in the engine's coordinates
};

}  // namespace engine::driver
