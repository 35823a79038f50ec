/*
 * Turns the command line into an Options value. loadCommandLine() hands the raw arguments to the
 * settings first and gives the list that comes back to parseCommandLine(), which looks up options
 * with a value in a table of handlers and compares plain switches one by one. The small parsers
 * before it check form and range, and write their result only on success. Apart from this, one
 * process-wide Options object is kept for current() and setCurrent(); parsing does not touch it.
 */
#include "engine/driver/Options.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/Numbers.h"

namespace engine::driver {

namespace {

// Both bounds are included. Callers pass limits such as INT_MAX or UINT_MAX, which is what makes
// their later casts to a narrower type lossless.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    auto v = parseInteger(s);
    if (!v || *v < lo || *v > hi) return false;
    out = *v;
    return true;
}

bool parseFloat(const std::string& s, float& out) {
    auto v = engine::parseFloat(s);
    // The parser accepts a written "inf" or "nan". A NaN would slip through a test such as v[2] <=
    // 0 in parseRect(), because comparing it gives false, so both are refused here.
    if (!v || !std::isfinite(*v)) return false;
    out = *v;
    return true;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    // getline() reports no empty part after a final separator. Adding it makes "1,2,3,4," five
    // parts, which parseRect() refuses, where it would otherwise pass as four.
    if (!s.empty() && s.back() == sep) parts.emplace_back();
    return parts;
}

bool parseSize(const std::string& s, Size& out) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    // The split is at the first 'x', so in "1x2x3" the height is "2x3" and fails as a number. An
    // empty or zero side fails too.
    if (!parseInt(s.substr(0, x), 1, 8192, w) || !parseInt(s.substr(x + 1), 1, 8192, h)) return false;
    out = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

bool parseRect(const std::string& s, Rect& out) {
    auto parts = split(s, ',');
    if (parts.size() != 4) return false;
    float v[4];
    for (int i = 0; i < 4; ++i)
        if (!parseFloat(parts[i], v[i])) return false;
    // Only width and height must be positive; X and Y may be zero or negative.
    if (v[2] <= 0 || v[3] <= 0) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

Options& currentOptions() {
    // Made on first use and never deleted, so a reference from current() stays valid even while
    // static objects are destroyed at exit.
    static Options* o = new Options();
    return *o;
}

}  // namespace

Size Options::windowSize() const {
    // A size given explicitly wins in both modes; the defaults apply only without one.
    if (size) return *size;
    return headless ? Size(1080, 1920) : Size(540, 960);
}

// Written by hand and tied to nothing: a new option must be added both here and in
// parseCommandLine(). Some options listed here, such as --server, have no entry there and would be
// unknown if they reached it.
const char* usage() {
    return "usage: toothfairy [options]\n"
           "  --headless                 no window, offscreen rendering, fixed 1/60 s steps\n"
           "  --window-renderer          headless steps, drawn in a window through its renderer (timings)\n"
           "  --raster-threads N         headless: threads filling the offscreen frame (default: cores, at most 4)\n"
           "  --memory-class MB          the device's memory class (MiB), as a phone's host reports it\n"
           "  --size WxH                 window size in pixels (540x960 windowed, 1080x1920 headless)\n"
           "  --safe-area X,Y,W,H        safe-area rectangle in window pixels (default: the window)\n"
           "  --density D                window pixels per dp of the screen (0.5-8), as a phone's host reports it\n"
           "  --data-dir DIR             where the key-value store and the settings file live\n"
           "  --server URL               app server base URL (also TOOTHFAIRY_SERVER, settings file)\n"
           "  --package NAME             the application's own package name (also TOOTHFAIRY_PACKAGE)\n"
           "  --res PATH                 the game files: a folder or a zip archive (files under assets/)\n"
           "  --fonts A:B                font files tried in order\n"
           "  --log-level L / --log-file FILE   debug, info, warning, error, off / log to a file\n"
           "  --installed a,b,c          installed packages the desktop host reports besides this game\n"
           "  --language N               language number the desktop host reports\n"
           "  --banner-height N          banner height the desktop host reports\n"
           "  --no-ads                   the desktop host never loads a banner or interstitial\n"
           "  --host-log FILE            append every host call and callback, one a line\n"
           "  --seed N                   seed the C library's generator (tests only)\n"
           "  --script FILE              run a driver script, print its summary, exit with its status\n"
           "  --screenshot FILE          write the last frame as PNG on exit\n"
           "  --frames N                 without a script: stop after N frames\n"
           "  --stop-on-exit             a script ends where the game asks the host to exit\n"
           "  --sample FILE              headless: draw and append a memory sample (CSV) every few seconds\n"
           "  --sample-every S           seconds of game time between samples (default 10)\n"
           "  --record-draws DIR         headless: each measure writes its frames' draw lists to DIR/NAME.draws\n"
           "  --demo-scene[=NAME]        run the driver's demo scene, or the fixture scene NAME, instead of the game (tests only)\n";
}

bool parseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error) {
    // Everything is collected in this local copy, which the handlers capture by reference, and
    // reaches `out` only at the very end, so a failed parse leaves the caller's options as they
    // were. In the handlers, && keeps the assignment from running until the value has parsed, and
    // the comma turns the assignment into true.
    Options o;
    using Handler = std::function<bool(const std::string&)>;
    // Options that take a value; each handler answers whether the value is well formed.
    const std::map<std::string, Handler> valued = {
        {"--size", [&](const std::string& v) { Size s; return parseSize(v, s) && (o.size = s, true); }},
        {"--safe-area", [&](const std::string& v) { Rect r; return parseRect(v, r) && (o.safeArea = r, true); }},
        {"--installed",
         [&](const std::string& v) {
             // The list replaces an earlier one, so the last --installed counts. Empty names are
             // skipped: "a,,b" gives two names, and an empty value is accepted as an empty list.
             std::vector<std::string> names;
             for (auto& p : split(v, ','))
                 if (!p.empty()) names.push_back(p);
             o.installed = names;
             return true;
         }},
        {"--language",
         [&](const std::string& v) { long long n; return parseInt(v, 0, INT_MAX, n) && (o.language = int(n), true); }},
        {"--banner-height",
         [&](const std::string& v) { long long n; return parseInt(v, 0, INT_MAX, n) && (o.bannerHeight = int(n), true); }},
        {"--host-log", [&](const std::string& v) { return !v.empty() && (o.hostLog = v, true); }},
        {"--raster-threads",
         [&](const std::string& v) { long long n; return parseInt(v, 1, 16, n) && (o.rasterThreads = int(n), true); }},
        {"--memory-class",
         [&](const std::string& v) { long long n; return parseInt(v, 1, 1 << 20, n) && (o.memoryClassMb = int(n), true); }},
        {"--seed",
         [&](const std::string& v) { long long n; return parseInt(v, 0, UINT_MAX, n) && (o.seed = unsigned(n), true); }},
        {"--script", [&](const std::string& v) { return !v.empty() && (o.script = v, true); }},
        {"--screenshot", [&](const std::string& v) { return !v.empty() && (o.screenshot = v, true); }},
        {"--sample", [&](const std::string& v) { return !v.empty() && (o.sampleFile = v, true); }},
        {"--record-draws", [&](const std::string& v) { return !v.empty() && (o.recordDraws = v, true); }},
        {"--density",
         [&](const std::string& v) {
             float d = 0;
             return parseFloat(v, d) && d >= 0.5f && d <= 8 && (o.density = d, true);
         }},
        {"--sample-every",
         [&](const std::string& v) {
             float s = 0;
             // At 60 steps a second the interval must last at least one step: 0.01 gives 0.6 and
             // is refused, 0.02 gives 1.2 and passes. The upper limit is one day.
             return parseFloat(v, s) && s * 60 >= 1 && s <= 86400 && (o.sampleEvery = s, true);
         }},
        {"--frames", [&](const std::string& v) { long long n; return parseInt(v, 0, INT_MAX, n) && (o.frames = int(n), true); }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Only the first '=' divides, so "--script=a=b" has the value "a=b". The value is
            // copied before the name is cut short, and the lookup below then finds the same
            // handler for "--size=WxH" and "--size WxH".
            inlineValue = a.substr(eq + 1);
            a.resize(eq);
        }
        auto it = valued.find(a);
        // The demo scene may be named (--demo-scene=NAME); alone it is the driver's own.
        if (a == "--demo-scene" && inlineValue) {
            // Only the form with '=' is dealt with here; a bare --demo-scene goes on to the
            // switches below and leaves the name unset.
            if (inlineValue->empty()) {
                error = "--demo-scene: bad value ''";
                return false;
            }
            o.demoScene = true;
            o.demoName = *inlineValue;
            continue;
        }
        // Must come before the switches, which compare the name alone: "--headless=1" would
        // otherwise count as --headless and its value be lost.
        if (inlineValue && it == valued.end()) {
            error = "option '" + a + "' takes no value";
            return false;
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--window-renderer") {
            o.windowRenderer = true;
        } else if (a == "--no-ads") {
            o.noAds = true;
        } else if (a == "--stop-on-exit") {
            o.stopOnExit = true;
        } else if (a == "--demo-scene") {
            o.demoScene = true;
        } else if (it != valued.end()) {
            if (!inlineValue && i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Without '=' the next argument is consumed whatever it looks like: in "--script
            // --headless" the script is named "--headless" and the switch is not set.
            std::string v = inlineValue ? *inlineValue : args[++i];
            if (!it->second(v)) {
                error = a + ": bad value '" + v + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // The lists are what our rasteriser is handed; a window's renderer is not ours.
    if (!o.recordDraws.empty() && o.windowRenderer) {
        // Tested after the loop so that the order of the two options does not matter.
        error = "--record-draws records the offscreen frame, not --window-renderer";
        return false;
    }
    out = o;
    return true;
}

bool loadCommandLine(int argc, const char* const* argv, Settings& settings, Options& out, std::string& error,
                     const Settings::EnvLookup& env) {
    // Loading comes first, so when the parse below fails, whatever load() did to the settings
    // stays done.
    std::vector<std::string> rest = settings.load(argc, argv, env);
    return parseCommandLine(rest, out, error);
}

const Options& current() { return currentOptions(); }
// Assigns into the same object, so a reference taken earlier from current() sees the new values.
// No lock is taken here.
void setCurrent(const Options& options) { currentOptions() = options; }

}  // namespace engine::driver
