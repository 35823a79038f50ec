#pragma once
// The command line of `toothfairy`. The engine's settings (engine/io/Settings.h) take the
// options they own (--server, --package, --data-dir, --res, --fonts, --log-level,
// --log-file); the driver parses the rest. It acts on what it owns (backend, size, safe
// area, seed, script, screenshot, host log) and keeps what the game's desktop host reports
// (--installed, --language, --banner-height, --no-ads) for the host to read.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/io/Settings.h"

namespace engine::driver {

struct Options {
    bool headless = false;
    // Fixed steps as headless, but drawn through a window's renderer (frame costs in a window).
    bool windowRenderer = false;
    int rasterThreads = 0;  // threads filling the offscreen frame; 0: the backend's default
    int memoryClassMb = 0;  // the device's memory class the host reports; 0: not told
    float density = 0;      // window pixels per dp, as the host reports the screen; 0: not told
    std::optional<Size> size;           // default: 540x960 windowed, 1080x1920 headless
    std::optional<Rect> safeArea;       // window pixels; default the whole window
    // What the desktop host reports.
    std::optional<std::vector<std::string>> installed;
    std::optional<int> language;
    std::optional<int> bannerHeight;
    bool noAds = false;
    std::string hostLog;
    std::optional<unsigned> seed;
    std::string script;
    std::string screenshot;
    std::string sampleFile;    // headless: memory samples as CSV (docs/driver.md)
    float sampleEvery = 10;    // seconds of game time between samples
    std::string recordDraws;   // headless: where `measure` writes its frames' draw lists
    int frames = -1;         // without a script: frames to run (headless default 120; windowed: no limit)
    bool stopOnExit = false;  // a script ends where the game asks the host to exit
    bool demoScene = false;  // tests only: the driver's demo fixture instead of the game
    std::string demoName;    // --demo-scene=NAME: which fixture scene; empty for the driver's own

    // The size the backend opens with.
    Size windowSize() const;
};

// Parses the driver's options ("--opt value" or "--opt=value"); false with a message in
// `error` for an unknown option, a missing value or a malformed one.
bool parseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error);

// The whole command line (argv[0] is the program): the settings load their layers and take
// their options, the driver's options are parsed from the rest.
bool loadCommandLine(int argc, const char* const* argv, Settings& settings, Options& out, std::string& error,
                     const Settings::EnvLookup& env = {});

// One line per option, for --help and error messages.
const char* usage();

// The options of this run (set by run(); empty defaults before).
const Options& current();
void setCurrent(const Options& options);

}  // namespace engine::driver
