#pragma once
// Lasting bool, int and string values by key, kept in one file in the data directory.
//
// Reads are served from memory, and a value read back is always the last one written.
// Writes made during a frame are persisted together at the end of that frame, by a writer
// thread, so the frame never waits on the disk; flush() persists at once and waits (call it
// on quitting; going to the background does it by itself). Every persist replaces the file
// atomically (temporary file, flushed to disk, renamed over the old one), so a crash or a
// power cut leaves the previous or the new state, never a torn file; the generation it
// replaces is kept whole beside it the same way.
//
// At start a file whose content fails its check (or that is no regular file, or larger than
// a store can be) is moved aside unread, numbered, and the previous generation is used, then
// the defaults. A file that is there but cannot be read is left alone: the run keeps its
// values in memory only and writes nothing; so does a file a newer release wrote (a later
// "TFKV" format), which is named as such. Either is logged. When the data directory cannot
// be written the failure is logged and the store goes on in memory.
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
    // The generation before the current one, kept whole beside it.
    static constexpr const char* kPreviousFileName = "store.kv.prev";
    // Files that failed their check are moved to this name plus a number (1, 2, ...); only
    // the newest few are kept.
    static constexpr const char* kSetAsidePrefix = "store.kv.corrupt.";
    static constexpr int kKeptAside = 3;

    // The game's store, in the settings' data directory (opened at first use).
    static KeyValueStore* getInstance();
    // Flushes and closes the current instance and opens one in dataDir (tests, tools).
    static KeyValueStore* resetInstance(const std::string& dataDir);
    // Flushes and closes the current instance; the next getInstance() opens the store in the
    // data directory the settings name then (a new run with its own data folder).
    static void closeInstance();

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
    // The stored value as it is, for callers that check its type or range themselves.
    std::optional<StoreValue> getValue(const std::string& key) const;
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
    // In memory only: starts from the previous generation when it reads whole.
    void startFromReadablePrevious();
    // Uses a previous generation that reads whole; sets aside one that does not.
    void loadPrevious(bool currentDamaged);
    // Moves a file that failed its check aside; logged.
    void setAside(const std::string& file, const std::string& reason);
    void set(const std::string& key, StoreValue v);
    // Hands the current values to the writer thread.
    void submit();
    void reportWriterStatus();
    void writerLoop();
    // Keeps the last good generation as the previous one, then replaces the file with these
    // bytes (writer thread); the reason on failure.
    bool persist(const std::string& bytes, std::string* error);

    std::string dir_;
    std::string path_;
    std::string previousPath_;
    StoreMap values_;
    bool dirty_ = false;
    bool persisting_ = true;
    bool readOnly_ = false;  // the file could not be read: never written over in this run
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
    // The writer's own (set by load before it starts): the newest generation known whole on
    // disk, and what the previous file holds.
    std::optional<std::string> lastGood_;
    std::optional<std::string> previousOnDisk_;
    std::string previousError_;    // why the last write of the previous generation failed
    bool previousFailing_ = false;  // main thread: that failure has been logged
    std::thread writer_;
};

}  // namespace engine
