#pragma once
// The command line of `toothfairy`. The driver acts on what it owns (backend, size, safe
// area, seed, script, screenshot, host log); the rest is kept here as settings values for
// the services and the game's desktop host to read.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::driver {

struct Options {
    bool headless = false;
    std::optional<Size> size;           // default: 540x960 windowed, 1080x1920 headless
    std::optional<Rect> safeArea;       // window pixels; default the whole window
    std::optional<std::string> dataDir;
    std::optional<std::string> server;  // app server base URL
    std::optional<std::string> package; // the application's own package name
    std::optional<std::string> resourceRoot;
    // What the desktop host reports.
    std::optional<std::vector<std::string>> installed;
    std::optional<int> language;
    std::optional<int> bannerHeight;
    bool noAds = false;
    std::string hostLog;
    std::optional<unsigned> seed;
    std::string script;
    std::string screenshot;
    int frames = -1;         // without a script: frames to run (headless default 120; windowed: no limit)
    bool demoScene = false;  // tests only: the driver's demo fixture instead of the game

    // The size the backend opens with.
    Size windowSize() const;
};

// Parses argv[1..]; false with a message in `error` for an unknown option, a missing value
// or a malformed one.
bool parseCommandLine(int argc, const char* const* argv, Options& out, std::string& error);

// One line per option, for --help and error messages.
const char* usage();

// The options of this run (set by run(); empty defaults before).
const Options& current();
void setCurrent(const Options& options);

}  // namespace engine::driver
