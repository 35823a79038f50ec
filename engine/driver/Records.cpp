/*
 * Registers two observers for as long as the object lives: one turns each bridge record into a
 * kept entry and a log line, the other files service records as sounds or requests, stamped with
 * game time. Both capture this, so the destructor removes them before it closes the log. The
 * matching functions below hold no state and decide whether one record answers a script's
 * condition.
 */
#include "engine/driver/Records.h"

#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/scene/Director.h"

namespace engine::driver {

namespace {
double now() { return Director::getInstance()->getGameTime(); }
}  // namespace

Records::Records(bool keep) : keep_(keep) {
    bridgeObserver_ = bridge::addObserver([this](const BridgeRecord& r) {
        if (keep_) host_.push(r);
        if (hostLog_) {
            std::string line = formatBridgeRecord(r);
            std::fprintf(hostLog_, "%s\n", line.c_str());
            std::fflush(hostLog_);  // the log must survive a crash of the run it describes
        }
    });
    serviceObserver_ = records::addObserver([this](records::Kind kind, const std::string& text) {
        if (keep_) (kind == records::Kind::Sound ? sounds_ : requests_).push({text, now()});
    });
}

Records::~Records() {
    bridge::removeObserver(bridgeObserver_);
    records::removeObserver(serviceObserver_);
    if (hostLog_) std::fclose(hostLog_);
}

bool Records::openHostLog(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        ENGINE_LOG_ERROR("cannot open the host log '%s'", path.c_str());
        return false;
    }
    // The new file is already open here, so a failed open leaves the earlier log in use.
    if (hostLog_) std::fclose(hostLog_);
    hostLog_ = f;
    return true;
}

bool hostMatches(const BridgeRecord& record, std::string_view method, std::optional<std::string_view> arg) {
    if (record.method != method) return false;
    if (!arg) return true;
    return !record.args.empty() && record.args.front() == *arg;
}

bool soundMatches(std::string_view played, std::string_view file) {
    if (played == file) return true;
    // The size test keeps the index in range. "doubleclick.mp3" ends in "click.mp3" but has no
    // slash before it, so it does not match.
    return played.size() > file.size() && played.substr(played.size() - file.size()) == file &&
           played[played.size() - file.size() - 1] == '/';
}

bool requestMatches(std::string_view url, std::string_view wanted) {
    if (wanted.find("://") != std::string_view::npos) return url == wanted;
    std::string rest(url);
    auto scheme = rest.find("://");
    if (scheme != std::string::npos) {
        rest = rest.substr(scheme + 3);
        auto cut = rest.find_first_of("/?");
        rest = cut == std::string::npos ? std::string() : rest.substr(cut);
        // A bare host has the path "/".
        if (rest.empty() || rest.front() == '?') rest = "/" + rest;
    }
    return rest == wanted;
}

}  // namespace engine::driver
