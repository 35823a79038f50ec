/*
 * Builds the installation's settings by sending every layer through one checked setter, from the
 * weakest to the strongest, so a refused value leaves the lower layer's in place. load() starts
 * from the defaults, collects the known command-line options, settles the data directory, reads
 * the settings file found there, and then applies the environment and the collected options. A
 * table ties together each setting's spellings in the three sources. The resource root and logging
 * values take effect only when apply() hands them over, so it belongs after load().
 */
#include "engine/io/Settings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/StoreFile.h"

namespace engine {

namespace {

// The option spelling is the canonical name that setFrom branches on. A new row needs a branch
// there too, or its value is accepted without being stored.
struct Key {
    const char* file;    // null: not read from the settings file
    const char* env;
    const char* option;  // without the leading "--"
    bool flag = false;   // on the command line alone it means "on"
};

const Key kKeys[] = {
    {"server", "TOOTHFAIRY_SERVER", "server"},
    {"package", "TOOTHFAIRY_PACKAGE", "package"},
    {"fonts", "TOOTHFAIRY_FONTS", "fonts"},
    {nullptr, "TOOTHFAIRY_DATA_DIR", "data-dir"},
    {"res", "TOOTHFAIRY_RES", "res"},
    {"log_level", "TOOTHFAIRY_LOG_LEVEL", "log-level"},
    {"log_file", "TOOTHFAIRY_LOG_FILE", "log-file"},
    {"parent_gate", "TOOTHFAIRY_PARENT_GATE", "parent-gate", true},
};

const char* kDefaultFonts[] = {
    "fonts/DejaVuSans.ttf",
    "fonts/wqy-microhei.ttc",
};

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Empty pieces are dropped: "a::b:" gives "a" and "b". The loop runs while start equals the size,
// which is still a valid position for substr, and ends once start has passed it.
std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(':', start);
        if (end == std::string::npos) end = s.size();
        std::string piece = trim(s.substr(start, end - start));
        if (!piece.empty()) out.push_back(piece);
        start = end + 1;
    }
    return out;
}

// A variable that is set but empty counts as unset. The last resort is relative to the working
// directory.
std::string defaultDataDir(const Settings::EnvLookup& env) {
    const char* xdg = env("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/toothfairy";
    const char* home = env("HOME");
    if (home && *home) return std::string(home) + "/.local/share/toothfairy";
    return "toothfairy-data";
}

// Case is ignored, and *on stays untouched when the word is not recognised. The cast to unsigned
// char matters because tolower is undefined for negative char values.
bool parseSwitch(const std::string& value, bool* on) {
    std::string v;
    for (char c : value) v += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v == "on" || v == "true" || v == "yes" || v == "1") *on = true;
    else if (v == "off" || v == "false" || v == "no" || v == "0") *on = false;
    else return false;
    return true;
}

// Finds a row by either spelling, so "log_level" and "log-level" give the same one. The null check
// comes first because data-dir has no file spelling.
const Key* keyByName(const std::string& key) {
    for (const auto& k : kKeys)
        if ((k.file && key == k.file) || key == k.option) return &k;
    return nullptr;
}

}  // namespace

// Never deleted, so the pointer stays usable while other static objects are being destroyed at
// exit.
Settings* Settings::getInstance() {
    static Settings* instance = new Settings();
    return instance;
}

Settings::Settings() {
    EnvLookup env = [](const char* name) -> const char* { return std::getenv(name); };
    dataDir_ = defaultDataDir(env);
    resourceRoot_ = FileUtils::defaultResourceRoot();
    fontPaths_.assign(std::begin(kDefaultFonts), std::end(kDefaultFonts));
    logLevel_ = "info";
}

bool Settings::normalizeServerUrl(const std::string& in, std::string* out) {
    std::string url = trim(in);
    while (!url.empty() && url.back() == '/') url.pop_back();
    size_t sep = url.find("://");
    if (sep == std::string::npos) return false;
    std::string scheme = url.substr(0, sep);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    std::string host = url.substr(sep + 3);
    if (host.empty() || host[0] == '/' || host[0] == ':') return false;
    // Refuses spaces, control characters, queries and fragments. The cast keeps bytes above 127
    // from comparing as negative and being refused as control characters.
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '?' || c == '#') return false;
    *out = scheme + "://" + host;
    return true;
}

bool Settings::serverConfigured() {
    if (!serverUrl_.empty()) return true;
    if (!noServerLogged_) {
        ENGINE_LOG_INFO("settings: no app server set (--server, TOOTHFAIRY_SERVER); no requests are sent");
        noServerLogged_ = true;
    }
    return false;
}

bool Settings::set(const std::string& key, const std::string& value) { return setFrom(key, value, "set"); }

// The source only labels the log lines. False means that the key was unknown or the value refused,
// and the setting keeps what it had.
bool Settings::setFrom(const std::string& key, const std::string& rawValue, const char* source) {
    const Key* k = keyByName(key);
    if (!k) {
        ENGINE_LOG_WARN("settings (%s): unknown key '%s' ignored", source, key.c_str());
        return false;
    }
    std::string value = trim(rawValue);
    std::string option = k->option;
    if (option == "server") {
        // Lets serverConfigured() log its notice again, even when the new value is refused below.
        noServerLogged_ = false;
        // An empty server is a valid value: "--server=" takes away one named by a lower layer.
        if (value.empty()) {
            serverUrl_.clear();
            return true;
        }
        std::string url;
        if (!normalizeServerUrl(value, &url)) {
            ENGINE_LOG_ERROR("settings (%s): server '%s' is not an http or https URL; ignored", source,
                             value.c_str());
            return false;
        }
        serverUrl_ = url;
    } else if (option == "package") {
        packageName_ = value;
    } else if (option == "fonts") {
        // Replaces the whole list, the default fonts included; an empty value leaves no fonts.
        fontPaths_ = splitList(value);
    } else if (option == "data-dir") {
        if (value.empty()) {
            ENGINE_LOG_ERROR("settings (%s): empty data directory ignored", source);
            return false;
        }
        dataDir_ = value;
    } else if (option == "res") {
        if (value.empty()) {
            ENGINE_LOG_ERROR("settings (%s): empty resource root ignored", source);
            return false;
        }
        resourceRoot_ = value;
    } else if (option == "log-level") {
        // Parsed here only as a check. The text is what is stored, and apply() parses it again.
        LogLevel level;
        if (!log::parseLevel(value, &level)) {
            ENGINE_LOG_ERROR("settings (%s): unknown log level '%s' ignored", source, value.c_str());
            return false;
        }
        logLevel_ = value;
    } else if (option == "log-file") {
        logFile_ = value;
    } else if (option == "parent-gate") {
        bool on;
        if (!parseSwitch(value, &on)) {
            ENGINE_LOG_ERROR("settings (%s): parent_gate '%s' is not on or off; ignored", source, value.c_str());
            return false;
        }
        parentGate_ = on;
    }
    return true;
}

void Settings::readFile(const std::string& path) {
    using Status = storefile::ReadResult::Status;
    storefile::ReadResult file = storefile::readSmallFile(path, kMaxFileBytes);
    if (file.status == Status::Missing) return;  // no settings file is the usual case
    if (file.status != Status::Ok) {
        ENGINE_LOG_ERROR("settings file %s is not read (%s); using the other settings", path.c_str(),
                         file.reason.c_str());
        return;
    }
    std::istringstream in(file.bytes);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a warning matches the line in an
        // editor.
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        size_t eq = t.find('=');
        // The first '=' splits the line, so a value may contain more of them. A line without one
        // gets an empty key, which matches no row and ends in the warning below.
        std::string key = eq == std::string::npos ? std::string() : trim(t.substr(0, eq));
        const Key* k = keyByName(key);
        // Stricter than keyByName: only the file spelling passes, so "log-level = debug" is
        // ignored here. The data directory cannot be set from the file, which is itself found
        // through that directory.
        if (!k || !k->file || key != k->file) {
            ENGINE_LOG_WARN("settings file %s:%d: not a known 'key = value' line; ignored", path.c_str(), number);
            continue;
        }
        setFrom(key, t.substr(eq + 1), "file");
    }
}

std::vector<std::string> Settings::load(int argc, const char* const* argv, const EnvLookup& envIn) {
    EnvLookup env = envIn ? envIn : [](const char* name) -> const char* { return std::getenv(name); };
    *this = Settings();
    // The constructor derived this from the process environment; it is derived again because the
    // caller's lookup may answer differently.
    dataDir_ = defaultDataDir(env);

    // Command-line options, collected first: the data directory they name decides which
    // settings file is read.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const Key* k = nullptr;
        std::string value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0) {
            std::string name = arg.substr(2);
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
                hasValue = true;
            }
            for (const auto& key : kKeys)
                if (name == key.option) k = &key;
        }
        // Unknown options are passed on whole, with any "=value" part, and so are plain arguments.
        if (!k) {
            rest.push_back(arg);
            continue;
        }
        // A flag does not take the following argument, so switching it off needs the form
        // "--parent-gate=off".
        if (!hasValue && k->flag) {
            value = "on";
        } else if (!hasValue) {
            if (i + 1 >= argc) {
                ENGINE_LOG_ERROR("option --%s needs a value", k->option);
                continue;
            }
            value = argv[++i];
        }
        // Repeated options are all kept in order, so the last one that fits wins when they are
        // applied.
        options.emplace_back(k->option, value);
    }

    // The data directory has to be final before readFile, since it decides which file is opened.
    // The command line comes second and so overrides the environment.
    const char* envDataDir = env("TOOTHFAIRY_DATA_DIR");
    if (envDataDir) setFrom("data-dir", envDataDir, "environment");
    for (const auto& [name, value] : options)
        if (name == "data-dir") setFrom(name, value, "command line");

    readFile(dataDir_ + "/" + kFileName);
    for (const auto& k : kKeys) {
        if (std::strcmp(k.option, "data-dir") == 0) continue;
        // A variable that is set but empty still counts: an empty TOOTHFAIRY_SERVER clears the
        // server named in the file.
        if (const char* v = env(k.env)) setFrom(k.option, v, "environment");
    }
    for (const auto& [name, value] : options)
        if (name != "data-dir") setFrom(name, value, "command line");
    return rest;
}

// The level is set before the log file is opened, so the error about a file that cannot be opened
// is already subject to the new level.
void Settings::apply() const {
    FileUtils::getInstance()->setResourceRoot(resourceRoot_);
    LogLevel level;
    if (log::parseLevel(logLevel_, &level)) log::setLevel(level);
    if (!log::setFile(logFile_)) ENGINE_LOG_ERROR("cannot open log file '%s'; logging to standard error", logFile_.c_str());
}

}  // namespace engine
