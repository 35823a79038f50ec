#pragma once
// The key-value store's files on disk: reading one with the checks a damaged or hostile file
// needs, replacing one atomically, and moving a bad one aside. Safe to call from any thread;
// nothing here logs.
#include <string>

#include "engine/io/StoreFormat.h"

namespace engine::storefile {

struct ReadResult {
    enum class Status {
        Missing,     // no such file
        Unreadable,  // there, but it could not be read (permission, I/O error): leave it alone
        Corrupt,     // its content is no store: not a regular file, too large, or failing its check
        Newer,       // a store of a later format ("TFKV 2" and up): not ours to read or replace
        Ok,
    };
    Status status = Status::Missing;
    StoreMap values;     // Ok
    std::string bytes;   // Ok: the file as it was read
    std::string reason;  // Unreadable, Corrupt, Newer
};

// Never blocks on a pipe or device and never reads more than the store's size cap; a file
// whose first bytes are not a store header is refused after reading only those.
ReadResult read(const std::string& path);

// Any small file the engine keeps (the settings file) read with the same care: Corrupt when
// it is no regular file or larger than maxBytes, and nothing is read then. Ok: its bytes.
ReadResult readSmallFile(const std::string& path, size_t maxBytes);

// Writes "<path>.tmp", flushes it to disk, renames it over path and flushes the directory,
// so that a crash leaves either the old or the new file. The reason on failure.
bool replaceAtomically(const std::string& dir, const std::string& path, const std::string& bytes,
                       std::string* error);

// Renames path to prefix + the next number in dir (one above the highest there), then removes
// the oldest numbered files until `keep` are left. The new full path, or empty with the reason.
std::string setAside(const std::string& dir, const std::string& path, const std::string& prefix, int keep,
                     std::string* error);

}  // namespace engine::storefile
