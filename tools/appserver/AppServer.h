#pragma once
// The reference app server: the policy text and the three app lists with their icons, served
// from a data folder over plain HTTP, with switches that make it misbehave for tests.
//
//   GET /port/api/protocal?p_type=N   {"data": {"p_content": <protocal/N.html>}}
//   GET /port/api/appList?type=N      appList/N.json (or LISTS/N.json), "{{base}}" replaced by the server's URL
//   GET /icons/NAME.png               icons/NAME.png
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace appserver {

// Over the game's limit of 8 MiB for an answer.
constexpr size_t kHugeBodyBytes = 9u << 20;

struct Faults {
    long delayMs = 0;          // answer this late
    int status = 0;            // answer with this status instead (0: the normal one)
    bool malformed = false;    // a body that is not valid JSON
    bool cutBody = false;      // promise the whole body, send half, close the connection
    bool wrongTypes = false;   // JSON of the same shape with every plain value of another type
    bool hugeBody = false;     // the body padded with blanks to kHugeBodyBytes
    size_t padBody = 0;        // JSON bodies padded with blanks to this many bytes (0: as they are)
    std::string pathPrefix;    // only requests whose path starts with this (empty: all)
    long times = -1;           // only the first N matching requests (-1: every one)
};

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;              // 0: a free port
    std::string dataDir;
    // Folder of the app lists in the data folder; a list it lacks comes from "appList".
    std::string lists = "appList";
    Faults faults;
    bool quiet = false;        // no log line per request
    // Every app list made up of this many apps of its own, each with its own icon URL
    // ("/icons/gen-TYPE-K.png"), in place of the data folder's lists (0: the folder's).
    int manyApps = 0;
    // Every icon answered as a made-up picture this many pixels a side (0: the data folder's
    // pictures; made-up icons of --many-apps are then 128 a side). A few KB on the wire.
    int iconSide = 0;
};

// An opaque PNG of `side` x `side` pixels: a pale disc on a square of a colour picked by `seed`.
std::string makeIconPng(int side, unsigned seed);
// The list of `count` made-up apps for list `type`, with "{{base}}" for the server's URL.
std::string makeAppList(int type, int count);

class AppServer {
public:
    explicit AppServer(Options options);
    ~AppServer();
    AppServer(const AppServer&) = delete;
    AppServer& operator=(const AppServer&) = delete;

    // Binds and starts answering on a thread of its own; false when the address is taken.
    bool start();
    // Stops answering; delayed answers are let go at once.
    void stop();
    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;

    // Requests seen for a path (without its query), and in all.
    size_t requestCount(const std::string& path) const;
    size_t requestCount() const;
    // Delayed answers still waiting are let go at once.
    void setFaults(const Faults& faults);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Options options_;
    int port_ = 0;
};

// Parses the command line of the server; false (with a message in *error) on a bad one.
bool parseOptions(int argc, const char* const* argv, Options* options, std::string* error);
const char* usage();

}  // namespace appserver
