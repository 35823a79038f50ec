/*
 * Keeps the settings in a map in memory and saves whole copies of it on a writer thread. Changes
 * only mark the map dirty; the end-of-frame hook or flush() then submits a snapshot, and the
 * writer encodes it and replaces the previous file and then the current one. The map and the dirty
 * flag stay with the main thread, while the mutex covers the pending snapshot, the counters and
 * the last write's outcome. Loading decides where the values come from and whether this run may
 * write at all. Files that are unreadable or from a newer release turn writing off, and damaged
 * ones are moved aside.
 */
#include "engine/io/KeyValueStore.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/core/GameClock.h"
#include "engine/core/Log.h"
#include "engine/io/Settings.h"
#include "engine/io/StoreFile.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
KeyValueStore* g_instance = nullptr;

// Stored numbers are 64-bit, so a value out of range is pinned rather than wrapped: 3000000000
// reads as 2147483647.
int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void flushAtExit() {
    // The instance may have been closed before the process exits.
    if (g_instance) g_instance->flush();
}

// A quit that skips the backend's flush still persists the last frame's writes.
void flushAtExitOnce() {
    static bool registered = false;
    // Stays false if the registration fails, so the next instance tries again.
    if (!registered) registered = std::atexit(flushAtExit) == 0;
}
}  // namespace

KeyValueStore* KeyValueStore::getInstance() {
    if (!g_instance) {
        g_instance = new KeyValueStore(Settings::getInstance()->getDataDir());
        flushAtExitOnce();
    }
    return g_instance;
}

void KeyValueStore::closeInstance() {
    delete g_instance;
    g_instance = nullptr;
}

KeyValueStore* KeyValueStore::resetInstance(const std::string& dataDir) {
    // The old store goes first because its destructor flushes; if both use the same directory, the
    // new one then reads the finished file.
    delete g_instance;
    g_instance = new KeyValueStore(dataDir);
    flushAtExitOnce();
    return g_instance;
}

KeyValueStore::KeyValueStore(const std::string& dataDir)
    : dir_(dataDir.empty() ? std::string(".") : dataDir),
      path_(dir_ + "/" + kFileName),
      previousPath_(dir_ + "/" + kPreviousFileName) {
    // Must come before the thread starts, as it fills lastGood_ and previousOnDisk_ without a lock
    // and the writer uses them from then on.
    load();
    writer_ = std::thread([this] { writerLoop(); });
    hookId_ = GameClock::getInstance()->addEndOfFrameHook([this] {
        if (dirty_) submit();
        reportWriterStatus();
    });
    // Going to the background may be the last thing the process does.
    backgroundHookId_ = GameClock::getInstance()->addBackgroundHook([this] { flush(); });
}

KeyValueStore::~KeyValueStore() {
    // The hooks capture this object, so they are removed before anything is torn down.
    GameClock::getInstance()->removeEndOfFrameHook(hookId_);
    GameClock::getInstance()->removeBackgroundHook(backgroundHookId_);
    flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    writer_.join();
}

void KeyValueStore::load() {
    using Status = storefile::ReadResult::Status;
    std::error_code ec;
    // Left behind by writes that were cut short; never renamed into place, so never the state.
    fs::remove(path_ + ".tmp", ec);
    fs::remove(previousPath_ + ".tmp", ec);
    storefile::ReadResult current = storefile::read(path_);
    switch (current.status) {
        case Status::Ok:
            values_ = std::move(current.values);
            // The bytes as read are kept so that the first write of this run can save them as the
            // previous generation.
            lastGood_ = std::move(current.bytes);
            return;
        case Status::Unreadable: {
            // Nothing says it is damaged: writing over it would lose what it holds.
            readOnly_ = true;
            persisting_ = false;
            ENGINE_LOG_ERROR("key-value store '%s' cannot be read (%s); it is left as it is and this run keeps "
                             "its values in memory only",
                             path_.c_str(), current.reason.c_str());
            startFromReadablePrevious();
            return;
        }
        case Status::Newer:
            // A later release's store is not damaged, only not ours: it stays as it is.
            readOnly_ = true;
            persisting_ = false;
            ENGINE_LOG_WARN("key-value store '%s' was written by a newer release of the game (%s); it is left as it "
                            "is and this run keeps its values in memory only",
                            path_.c_str(), current.reason.c_str());
            startFromReadablePrevious();
            return;
        case Status::Corrupt:
            setAside(path_, current.reason);
            loadPrevious(true);
            return;
        case Status::Missing:
            loadPrevious(false);
            return;
    }
}

// Only borrows the values. Unlike loadPrevious it leaves a damaged file where it is and does not
// set lastGood_, since a read-only run writes neither file.
void KeyValueStore::startFromReadablePrevious() {
    storefile::ReadResult previous = storefile::read(previousPath_);
    if (previous.status != storefile::ReadResult::Status::Ok) return;
    values_ = std::move(previous.values);
    ENGINE_LOG_INFO("key-value store: this run starts from the previous generation '%s'", previousPath_.c_str());
}

void KeyValueStore::loadPrevious(bool currentDamaged) {
    using Status = storefile::ReadResult::Status;
    storefile::ReadResult previous = storefile::read(previousPath_);
    switch (previous.status) {
        case Status::Ok:
            values_ = std::move(previous.values);
            // Both fields get the same bytes, so the first persist sees that the previous file
            // already holds them and does not rewrite it. The copy has to come before the move.
            lastGood_ = previous.bytes;
            previousOnDisk_ = std::move(previous.bytes);
            ENGINE_LOG_WARN("key-value store '%s' is %s; starting from the previous generation '%s'", path_.c_str(),
                            currentDamaged ? "damaged" : "missing", previousPath_.c_str());
            return;
        case Status::Missing:
            // Neither file exists, so the store starts empty without a warning.
            if (!currentDamaged) return;  // a first start
            break;
        case Status::Corrupt: setAside(previousPath_, previous.reason); break;
        case Status::Unreadable:
        case Status::Newer:
            // It is the only state left: the same care as for an unreadable current file.
            readOnly_ = true;
            persisting_ = false;
            ENGINE_LOG_ERROR("key-value store: the previous generation '%s' cannot be read (%s); it is left as it "
                             "is and this run keeps its values in memory only",
                             previousPath_.c_str(), previous.reason.c_str());
            break;
    }
    ENGINE_LOG_WARN("key-value store '%s': no whole generation left, using the defaults", path_.c_str());
}

void KeyValueStore::setAside(const std::string& file, const std::string& reason) {
    std::string error;
    std::string aside = storefile::setAside(dir_, file, kSetAsidePrefix, kKeptAside, &error);
    if (aside.empty())
        ENGINE_LOG_ERROR("key-value store file '%s' is damaged (%s) and could not be moved aside (%s)", file.c_str(),
                         reason.c_str(), error.c_str());
    else
        ENGINE_LOG_ERROR("key-value store file '%s' is damaged (%s); kept as '%s'", file.c_str(), reason.c_str(),
                         aside.c_str());
}

bool KeyValueStore::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    // Booleans and integers share the number field and read as each other: a stored 5 is true
    // here. Strings are not converted and give the fallback.
    if (it == values_.end() || it->second.type == StoreValue::Type::String) return fallback;
    return it->second.number != 0;
}

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type == StoreValue::Type::String) return fallback;
    return clampToInt(it->second.number);
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.type != StoreValue::Type::String) return fallback;
    return it->second.text;
}

bool KeyValueStore::has(const std::string& key) const { return values_.count(key) > 0; }

std::optional<StoreValue> KeyValueStore::getValue(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// Gives a value of each type as text, where getString gives its fallback for anything but a
// string.
std::optional<std::string> KeyValueStore::getText(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    switch (it->second.type) {
        case StoreValue::Type::Bool: return std::string(it->second.number ? "true" : "false");
        case StoreValue::Type::Int: return std::to_string(it->second.number);
        case StoreValue::Type::String: return it->second.text;
    }
    return std::nullopt;
}

void KeyValueStore::set(const std::string& key, StoreValue v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == v) return;  // unchanged: nothing to persist
    values_[key] = std::move(v);
    dirty_ = true;
}

void KeyValueStore::setBool(const std::string& key, bool value) { set(key, StoreValue::ofBool(value)); }
void KeyValueStore::setInt(const std::string& key, int value) { set(key, StoreValue::ofInt(value)); }
void KeyValueStore::setString(const std::string& key, const std::string& value) {
    set(key, StoreValue::ofString(value));
}

void KeyValueStore::remove(const std::string& key) {
    // Removing a key that is not there causes no write.
    if (values_.erase(key)) dirty_ = true;
}

void KeyValueStore::submit() {
    if (readOnly_) {  // the values live in memory only (logged at start)
        // Cleared so that the frame hook does not come back here every frame. submitted_ is not
        // raised, so flush() has nothing to wait for.
        dirty_ = false;
        return;
    }
    // Copied before the lock is taken, so the writer is not held up, and the map can change while
    // the snapshot is being written.
    auto snapshot = std::make_unique<StoreMap>(values_);
    dirty_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(snapshot);  // an older snapshot not yet taken is superseded
        ++submitted_;
    }
    // The writer and flush() wait on the same condition variable, so waking just one thread could
    // wake the wrong one.
    cv_.notify_all();
}

void KeyValueStore::flush() {
    if (dirty_) submit();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Counters are compared because snapshots can be skipped. If 4 and 5 are submitted while 3
        // is being written, 5 replaces 4, and the writer then sets finished_ to 5, which covers
        // both. A failed write also ends the wait.
        cv_.wait(lock, [this] { return finished_ >= submitted_; });
    }
    reportWriterStatus();
}

uint64_t KeyValueStore::getPersistCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return persists_;
}

void KeyValueStore::reportWriterStatus() {
    // Nothing is written in a read-only run, so persisting_ keeps the false that loading gave it.
    if (readOnly_) return;
    bool ok;
    std::string error, previousError;
    {
        // Copied out under the lock and logged after it, so logging does not hold up the writer.
        std::lock_guard<std::mutex> lock(mutex_);
        ok = lastWriteOk_;
        error = lastError_;
        previousError = previousError_;
    }
    if (!previousError.empty() && !previousFailing_)
        ENGINE_LOG_WARN("key-value store: the previous generation is not kept (%s)", previousError.c_str());
    // Remembered so that a lasting failure is warned about once and not every frame.
    previousFailing_ = !previousError.empty();
    // Logged on this (main) thread, once per change between working and failing.
    if (!ok && persisting_)
        ENGINE_LOG_ERROR("key-value store cannot be written (%s); values are kept in memory only", error.c_str());
    else if (ok && !persisting_)
        ENGINE_LOG_INFO("key-value store '%s' is written again", path_.c_str());
    persisting_ = ok;
}

void KeyValueStore::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this] { return pending_ || stopping_; });
        // The snapshot is tested before stopping_, so one submitted just before the end is still
        // written.
        if (!pending_) return;  // stopping with nothing left to write
        std::unique_ptr<StoreMap> values = std::move(pending_);
        // Read under the same lock that took the snapshot, so the number belongs to it even if
        // another is submitted during the write.
        uint64_t generation = submitted_;
        lock.unlock();
        std::string error;
        bool ok = persist(encodeStore(*values), &error);
        lock.lock();
        lastWriteOk_ = ok;
        lastError_ = error;
        if (ok) ++persists_;
        // Advanced after a failure too, otherwise flush() would wait forever on a disk that cannot
        // be written.
        finished_ = generation;
        cv_.notify_all();
    }
}

bool KeyValueStore::persist(const std::string& bytes, std::string* error) {
    // It would be set aside at the next start.
    if (bytes.size() > kMaxStoreFileBytes) {
        *error = std::to_string(bytes.size()) + " bytes, more than a store can be";
        return false;
    }
    // The generation being replaced stays beside the new one, written separately so that
    // one damaged file costs one change at most.
    if (lastGood_ && lastGood_ != previousOnDisk_) {
        std::string previousError;
        // A failure here is only reported; the current file is still written below.
        bool ok = storefile::replaceAtomically(dir_, previousPath_, *lastGood_, &previousError);
        // An empty value after a failure makes the next persist try this file again.
        previousOnDisk_ = ok ? lastGood_ : std::nullopt;
        // Only the error text is shared with the main thread; lastGood_ and previousOnDisk_ belong
        // to the writer once it runs.
        std::lock_guard<std::mutex> lock(mutex_);
        previousError_ = ok ? "" : previousError;
    }
    if (!storefile::replaceAtomically(dir_, path_, bytes, error)) return false;
    // Reached only after the replacement succeeded. With A on disk, writing B leaves A as previous
    // and B as current, and writing C then leaves B and C. Had writing B failed, lastGood_ would
    // still be A, and the retry would skip the previous file because it already holds A.
    lastGood_ = bytes;
    return true;
}

}  // namespace engine
