#pragma once
// The few values that differ between installations: the app server, the own package name,
// font files, where data and resources live, and logging. Each value comes from, in rising
// order: built-in defaults, the settings file in the data directory, the environment, the
// command line.
//
//   key in the file   environment             command line
//   server            TOOTHFAIRY_SERVER       --server URL       scheme and host, e.g. https://apps.example.com
//   package           TOOTHFAIRY_PACKAGE      --package NAME     this application's own package name
//   fonts             TOOTHFAIRY_FONTS        --fonts A:B        font files tried in order
//   (not in the file) TOOTHFAIRY_DATA_DIR     --data-dir DIR     key-value store and settings file
//   res               TOOTHFAIRY_RES          --res DIR          resource root
//   log_level         TOOTHFAIRY_LOG_LEVEL    --log-level L      debug, info, warning, error, off
//   log_file          TOOTHFAIRY_LOG_FILE     --log-file FILE    empty: standard error
//   parent_gate       TOOTHFAIRY_PARENT_GATE  --parent-gate      on/off (alone: on); a grown-ups' gate
//                                                                before every way out of the game
//
// The file holds "key = value" lines; "#" starts a comment line. One that is no regular file
// or larger than kMaxFileBytes is logged once and not read (never waited on).
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Settings {
public:
    static constexpr const char* kFileName = "settings.conf";
    // A few lines by hand; anything larger (or no regular file) is logged and not read.
    static constexpr size_t kMaxFileBytes = 64 * 1024;
    // Looks up an environment variable; null when unset.
    using EnvLookup = std::function<const char*(const char*)>;

    static Settings* getInstance();
    Settings();

    // Builds every layer afresh. Options this module knows are taken out of argv (both
    // "--opt value" and "--opt=value"); everything else is returned in order for the
    // caller's own parsing. A known option without its value, or a value that does not
    // fit, is logged and leaves the lower layer's value. argv[0] is the program.
    std::vector<std::string> load(int argc, const char* const* argv, const EnvLookup& env = {});
    // Hands the values to the engine: resource root, log level and log file.
    void apply() const;

    // Empty, or "http(s)://host[:port]" without a trailing slash.
    const std::string& getServerUrl() const { return serverUrl_; }
    // Whether requests to the app server may be sent. Without a server it is false, and the
    // first caller after each change of the setting logs one line saying so, so that an
    // offline game neither sends requests nor fills its log with their failures.
    bool serverConfigured();
    const std::string& getPackageName() const { return packageName_; }
    const std::vector<std::string>& getFontPaths() const { return fontPaths_; }
    const std::string& getDataDir() const { return dataDir_; }
    const std::string& getResourceRoot() const { return resourceRoot_; }
    const std::string& getLogLevel() const { return logLevel_; }
    const std::string& getLogFile() const { return logFile_; }
    // Stores' family and kids categories ask for it; off by default.
    bool getParentGate() const { return parentGate_; }

    // Tests and tools set single values directly (same checks as the other layers).
    bool set(const std::string& key, const std::string& value);

    // "https://Host.example/" -> "https://Host.example"; false when it is not an
    // http(s) URL with a host.
    static bool normalizeServerUrl(const std::string& in, std::string* out);

private:
    bool setFrom(const std::string& key, const std::string& value, const char* source);
    void readFile(const std::string& path);

    std::string serverUrl_;
    bool noServerLogged_ = false;
    std::string packageName_;
    std::vector<std::string> fontPaths_;
    std::string dataDir_;
    std::string resourceRoot_;
    std::string logLevel_;
    std::string logFile_;
    bool parentGate_ = false;
};

}  // namespace engine
