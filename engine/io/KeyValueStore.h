#pragma once
// Lasting bool, int and string values by key, kept in one file in the data directory.
//
// Reads are served from memory, and a value read back is always the last one written.
// Writes made during a frame are persisted together at the end of that frame, by a writer
// thread, so the frame never waits on the disk; flush() persists at once and waits (call it
// on quitting; going to the background does it by itself). Every persist replaces the file
// atomically (temporary file, flushed to disk, renamed over the old one), so a crash or a
// power cut leaves the previous or the new state, never a torn file.
//
// A corrupt or unreadable file gives the defaults, is kept aside as "<file>.corrupt" and is
// logged. When the data directory cannot be written the failure is logged and the store
// goes on in memory.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/io/StoreFormat.h"

namespace engine {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "store.kv";

    // The game's store, in the settings' data directory (opened at first use).
    static KeyValueStore* getInstance();
    // Flushes and closes the current instance and opens one in dataDir (tests, tools).
    static KeyValueStore* resetInstance(const std::string& dataDir);

    explicit KeyValueStore(const std::string& dataDir);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // A stored bool reads as an int 0/1 and a stored int as a bool (non-zero); reading a
    // string as a number, or a number as a string, gives the default.
    bool getBool(const std::string& key, bool fallback = false) const;
    int getInt(const std::string& key, int fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    bool has(const std::string& key) const;
    // The value as text: "true" / "false", a decimal integer, or the string itself.
    std::optional<std::string> getText(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    void remove(const std::string& key);

    // Persists unwritten changes now and returns when they are on disk (or failed).
    void flush();

    const std::string& getFilePath() const { return path_; }
    // Changes not yet handed to the writer (they go at the end of the frame).
    bool hasUnsavedChanges() const { return dirty_; }
    // Completed replacements of the file so far.
    uint64_t getPersistCount() const;
    // False while the last persist failed (the values live on in memory).
    bool isPersisting() const { return persisting_; }

private:
    void load();
    void set(const std::string& key, StoreValue v);
    // Hands the current values to the writer thread.
    void submit();
    void reportWriterStatus();
    void writerLoop();
    // Replaces the file with these bytes; the reason on failure.
    bool writeAtomically(const std::string& bytes, std::string* error);

    std::string dir_;
    std::string path_;
    StoreMap values_;
    bool dirty_ = false;
    bool persisting_ = true;
    int hookId_ = 0;
    int backgroundHookId_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::unique_ptr<StoreMap> pending_;  // latest values the writer has not taken yet
    uint64_t submitted_ = 0;             // generation of the newest submitted values
    uint64_t finished_ = 0;              // generation the writer has finished with
    bool stopping_ = false;
    bool lastWriteOk_ = true;
    uint64_t persists_ = 0;
    std::string lastError_;
    std::thread writer_;
};

}  // namespace engine
