#pragma once
// What the driver's `host`, `sound` and `request` conditions read: every host call and
// callback (from the Java bridge's observers), every effect started and every HTTP request
// sent (from engine/core/Records.h), each with the game time it happened at. Optionally
// appends the host records to a log file, one a line.
//
// Kept in memory only when a reader asks for it (a script's checks), and bounded then: each
// list holds the newest kMaxKept entries, and a reader forgets what it has looked at. A run
// without a script keeps nothing however long it plays; the host log is written either way.
#include <cstddef>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bridge/JavaBridge.h"

namespace engine::driver {

// Entries numbered from 0 in the order they came, of which only the newest few are held.
template <class T>
class RecordList {
public:
    explicit RecordList(size_t cap) : cap_(cap) {}
    void push(T entry) {
        items_.push_back(std::move(entry));
        if (items_.size() > cap_) forgetBefore(first_ + 1);
    }
    // The number of the oldest entry held, and one past the newest (all entries ever pushed).
    size_t first() const { return first_; }
    size_t end() const { return first_ + items_.size(); }
    size_t size() const { return items_.size(); }
    // first() <= n < end().
    const T& at(size_t n) const { return items_[n - first_]; }
    void forgetBefore(size_t n) {
        while (first_ < n && !items_.empty()) {
            items_.pop_front();
            ++first_;
        }
    }

private:
    size_t cap_;
    size_t first_ = 0;
    std::deque<T> items_;
};

class Records {
public:
    struct Entry {
        std::string text;  // sound: the name played; request: the full URL
        double time = 0;
    };
    // Far more than any check between two script lines looks back on.
    static constexpr size_t kMaxKept = 4096;

    // Listens from construction to destruction; `keep`: holds the entries for a reader.
    explicit Records(bool keep = true);
    ~Records();
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    const RecordList<BridgeRecord>& host() const { return host_; }
    const RecordList<Entry>& sounds() const { return sounds_; }
    const RecordList<Entry>& requests() const { return requests_; }
    // The reader is done with everything before entry n.
    void forgetHostBefore(size_t n) { host_.forgetBefore(n); }
    void forgetSoundsBefore(size_t n) { sounds_.forgetBefore(n); }
    void forgetRequestsBefore(size_t n) { requests_.forgetBefore(n); }

    // Appends every later host record to FILE; false when it cannot be opened.
    bool openHostLog(const std::string& path);

private:
    bool keep_;
    RecordList<BridgeRecord> host_{kMaxKept};
    RecordList<Entry> sounds_{kMaxKept}, requests_{kMaxKept};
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
