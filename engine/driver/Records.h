#pragma once
// What the driver's `host`, `sound` and `request` conditions read: every host call and
// callback (from the Java bridge's observers), every effect started and every HTTP request
// sent (from engine/core/Records.h), each with the game time it happened at. Optionally
// appends the host records to a log file, one a line.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bridge/JavaBridge.h"

namespace engine::driver {

class Records {
public:
    struct Entry {
        std::string text;  // sound: the name played; request: the full URL
        double time = 0;
    };

    // Listens from construction to destruction.
    Records();
    ~Records();
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    const std::vector<BridgeRecord>& host() const { return host_; }
    const std::vector<Entry>& sounds() const { return sounds_; }
    const std::vector<Entry>& requests() const { return requests_; }

    // Appends every later host record to FILE; false when it cannot be opened.
    bool openHostLog(const std::string& path);

private:
    std::vector<BridgeRecord> host_;
    std::vector<Entry> sounds_, requests_;
    int bridgeObserver_ = 0, serviceObserver_ = 0;
    std::FILE* hostLog_ = nullptr;
};

// A call or callback named METHOD, with ARG as its first argument when given.
bool hostMatches(const BridgeRecord& record, std::string_view method, std::optional<std::string_view> arg);
// The name as played, or a name under a folder ("sound/click.mp3" for "click.mp3").
bool soundMatches(std::string_view played, std::string_view file);
// "PATH?QUERY" against the path and query of a URL (scheme and host ignored); a wanted
// text with "://" is compared with the whole URL.
bool requestMatches(std::string_view url, std::string_view wanted);

}  // namespace engine::driver
