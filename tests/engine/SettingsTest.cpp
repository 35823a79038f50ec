/*
 * Runs Settings::load on made-up command lines, environments and files, and checks which value
 * wins. Later layers override earlier ones: defaults, then the settings file, then the
 * environment, then the command line. The data directory has to be settled before the file is
 * read, as it says where the file is. A value that does not fit is logged and the layer below
 * stays in force. The last test covers the log itself: level names, and the form of lines written
 * to a file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "ServicesSupport.h"
#include "engine/io/Settings.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::TempDir;
using enginetest::writeFile;

namespace {

struct Env {
    std::map<std::string, std::string> vars;
    // Takes the place of the process environment, so variables set on the machine play no part in
    // what is looked up here. The lambda keeps this and returns pointers into the map, so the Env
    // must outlive the lookup.
    Settings::EnvLookup lookup() const {
        return [this](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
    }
};

// Puts a program name in front, where argv[0] belongs, and returns the arguments that Settings did
// not take for itself.
std::vector<std::string> load(Settings& s, std::vector<const char*> args, const Env& env) {
    args.insert(args.begin(), "toothfairy");
    return s.load(static_cast<int>(args.size()), args.data(), env.lookup());
}

TEST(Settings, EachLayerOverridesTheOneBelow) {
    TempDir home;
    std::string data = home.path() + "/.local/share/toothfairy";
    writeFile(data + "/" + Settings::kFileName,
              "# written by hand\n"
              "server = https://file.example.com/\n"
              "package = com.file.app\n"
              "fonts = /f/a.ttf : /f/b.ttc\n"
              "log_level = warning\n");
    // No server or fonts here, so those must come from the file, while package and log level are
    // set in the file, here and on the command line.
    Env env{{{"HOME", home.path()}, {"TOOTHFAIRY_PACKAGE", "com.env.app"}, {"TOOTHFAIRY_LOG_LEVEL", "error"}}};
    Settings s;

    // Defaults only (another home without a file).
    TempDir empty;
    load(s, {}, Env{{{"HOME", empty.path()}}});
    EXPECT_EQ(s.getServerUrl(), "");
    EXPECT_EQ(s.getDataDir(), empty.path() + "/.local/share/toothfairy");
    EXPECT_EQ(s.getFontPaths().size(), 2u);
    EXPECT_EQ(s.getLogLevel(), "info");

    // File < environment < command line.
    auto rest = load(s, {"--headless", "--package", "com.cli.app", "--log-level=debug", "--frames", "30"}, env);
    EXPECT_EQ(s.getDataDir(), data);
    EXPECT_EQ(s.getServerUrl(), "https://file.example.com");  // from the file, slash dropped
    // The list is split at the colon and the blanks around it are dropped.
    EXPECT_EQ(s.getFontPaths(), (std::vector<std::string>{"/f/a.ttf", "/f/b.ttc"}));
    EXPECT_EQ(s.getPackageName(), "com.cli.app");
    EXPECT_EQ(s.getLogLevel(), "debug");
    // Options that Settings does not know come back in their order, together with the 30 that
    // followed --frames.
    EXPECT_EQ(rest, (std::vector<std::string>{"--headless", "--frames", "30"}));

    // The same object is loaded again without options: the command line values of the last load
    // must be gone and the environment's show.
    load(s, {}, env);
    EXPECT_EQ(s.getPackageName(), "com.env.app");
    EXPECT_EQ(s.getLogLevel(), "error");
}

TEST(Settings, TheDataDirectoryNamedOnTheCommandLineHoldsTheFileThatIsRead) {
    TempDir a, b;
    writeFile(a / Settings::kFileName, "server = http://a.example\n");
    writeFile(b / Settings::kFileName, "server = http://b.example:8080\ndata_dir = /nowhere\n");
    Env env{{{"TOOTHFAIRY_DATA_DIR", a.path()}}};
    Settings s;
    load(s, {}, env);
    EXPECT_EQ(s.getServerUrl(), "http://a.example");
    LogCapture log;
    // The environment still names directory a, but the command line wins, so the file in b is read
    // instead.
    load(s, {"--data-dir", b.path().c_str()}, env);
    EXPECT_EQ(s.getDataDir(), b.path());  // the file cannot move the data directory
    EXPECT_EQ(s.getServerUrl(), "http://b.example:8080");
}

TEST(Settings, ValuesThatDoNotFitAreLoggedAndLeaveTheLowerLayer) {
    TempDir dir;
    Env env{{{"TOOTHFAIRY_DATA_DIR", dir.path()}, {"TOOTHFAIRY_SERVER", "http://env.example"}}};
    Settings s;
    const std::vector<std::pair<std::vector<const char*>, const char*>> cases = {
        {{"--server", "ftp://x.example"}, "http://env.example"},
        {{"--server", "https://"}, "http://env.example"},
        {{"--server", "not a url"}, "http://env.example"},
        {{"--server", "file:///etc"}, "http://env.example"},
        {{"--server"}, "http://env.example"},  // no value
        {{"--server", "HTTPS://Apps.Example.com//"}, "https://Apps.Example.com"},
        {{"--server", ""}, ""},  // explicitly offline
    };
    for (const auto& [args, expected] : cases) {
        LogCapture log;
        load(s, args, env);
        EXPECT_EQ(s.getServerUrl(), expected) << (args.size() > 1 ? args[1] : "(none)");
        // Works because no accepted value in the table equals the one from the environment; keep
        // it so when adding cases.
        bool fits = std::string(expected) != "http://env.example";
        EXPECT_EQ(log.errors(), fits ? 0 : 1) << (args.size() > 1 ? args[1] : "(none)");
    }
    LogCapture log;
    load(s, {"--log-level", "loud"}, env);
    // No lower layer names a level here, so the default is what remains.
    EXPECT_EQ(s.getLogLevel(), "info");
    EXPECT_EQ(log.errors(), 1);
}

// A settings file that is no small regular file is never waited on nor read whole: one log
// line, and the values it would have set keep their defaults.
TEST(Settings, ASettingsFileThatIsNoSmallRegularFileIsLoggedOnceAndLeavesTheDefaults) {
    struct Case {
        const char* what;
        // Puts the odd entry at the path where Settings will look. An ASSERT that fails inside one
        // of these leaves just the lambda, not the test.
        std::function<void(const std::string& path)> make;
    };
    const Case cases[] = {
        {"a named pipe nobody writes to", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a link to an endless device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"a huge file", [](const std::string& p) {
             // 2 << 20 is 2,097,152 bytes of filler after a line that would be good by itself, so
             // taking in just the start of the file would show up as a server.
             writeFile(p, "server = http://big.example\n" + std::string(2 << 20, '#'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.path() + "/" + Settings::kFileName;
        c.make(path);
        Settings s;
        LogCapture log;
        load(s, {}, Env{{{"TOOTHFAIRY_DATA_DIR", dir.path()}}});
        EXPECT_EQ(s.getServerUrl(), "");
        EXPECT_EQ(s.getLogLevel(), "info");
        // Counts lines of all levels, so together with the next check it means one Error line and
        // nothing beside it.
        ASSERT_EQ(LogCapture::lines().size(), 1u);
        EXPECT_EQ(log.errorsContaining(Settings::kFileName), 1);
    }
}

TEST(Settings, TheParentGateIsOffUnlessASwitchTurnsItOn) {
    TempDir dir;
    Settings s;
    struct Case {
        std::string file;
        std::vector<const char*> args;
        bool on;
        int errors;
    } cases[] = {
        {"", {}, false, 0},
        {"parent_gate = on\n", {}, true, 0},
        {"parent_gate = Yes\n", {}, true, 0},
        {"parent_gate = maybe\n", {}, false, 1},
        {"", {"--parent-gate"}, true, 0},                         // alone: on
        {"", {"--parent-gate", "--headless"}, true, 0},           // and the next option stays an option
        {"parent_gate = on\n", {"--parent-gate=off"}, false, 0},  // the command line wins
        {"", {"--parent-gate=2"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (c.args.empty() ? "" : c.args[0]));
        // Written anew for each case, because the directory is shared and the last file would
        // still be there.
        writeFile(dir / Settings::kFileName, c.file);
        LogCapture log;
        auto rest = load(s, c.args, Env{{{"TOOTHFAIRY_DATA_DIR", dir.path()}}});
        // The Settings object is shared too, so a case expected to be off also shows that an
        // earlier on was not carried over.
        EXPECT_EQ(s.getParentGate(), c.on);
        EXPECT_EQ(log.errors(), c.errors);
        // Applies to the one case with two arguments: --headless must not be eaten as the value of
        // --parent-gate.
        if (c.args.size() > 1) EXPECT_EQ(rest, (std::vector<std::string>{"--headless"}));
    }
}

TEST(Log, LevelsByNameAndLinesStampedWithGameTime) {
    LogLevel l;
    // Case does not matter, and warn and warning give the same level.
    for (auto [text, level] : std::vector<std::pair<const char*, LogLevel>>{
             {"debug", LogLevel::Debug}, {"INFO", LogLevel::Info}, {"warn", LogLevel::Warning},
             {"warning", LogLevel::Warning}, {"Error", LogLevel::Error}, {"off", LogLevel::Off}}) {
        ASSERT_TRUE(log::parseLevel(text, &l)) << text;
        EXPECT_EQ(l, level) << text;
    }
    EXPECT_FALSE(log::parseLevel("verbose", &l));

    TempDir dir;
    // The level is global, so it is put back for the tests that follow.
    LogLevel saved = log::level();
    log::setLevel(LogLevel::Debug);
    ASSERT_TRUE(log::setFile(dir / "game.log"));
    ENGINE_LOG_DEBUG("http fail: %s", "Couldn't connect to server");
    ENGINE_LOG_INFO("AppList : Bottom_New[%d] = %d", 0, 5);
    log::setFile("");
    log::setLevel(saved);
    std::string text = enginetest::readFile(dir / "game.log");
    // Matches from the level letter on and leaves out the time before it, which can differ.
    EXPECT_NE(text.find(" D] http fail: Couldn't connect to server\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" I] AppList : Bottom_New[0] = 5\n"), std::string::npos) << text;
    EXPECT_EQ(text[0], '[');
}

}  // namespace
