#pragma once
// Where the game's files are read from: a folder (the build's runtime tree) or a zip archive
// that holds them under a path prefix ("assets/", as an Android package packs them). Every read
// of a game file goes through one of these, behind FileUtils. Both are safe to use from any
// thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameFiles {
public:
    // The prefix under which an archive holds the game files.
    static constexpr const char* kArchivePrefix = "assets/";
    // A game file larger than this is refused (a damaged or hostile archive may claim anything).
    static constexpr uint64_t kMaxFileBytes = 64ull << 20;

    virtual ~GameFiles() = default;
    // A folder, or a zip archive with files under kArchivePrefix. Null, with a reason in
    // `error`, when the location is missing, unreadable, not a zip archive or holds no game files.
    static std::unique_ptr<GameFiles> open(const std::string& location, std::string* error);
    // A file on disk, inside the game files or not (a font the user named), under the same
    // size limit; nullopt (logged) when missing, too large or unreadable.
    static std::optional<std::vector<uint8_t>> readDiskFile(const std::string& path);

    // `name` is relative, with '/' between folders, already checked not to leave the files.
    virtual bool isFile(const std::string& name) const = 0;
    // The whole file; nullopt (logged) when missing, too large or damaged.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& name) const = 0;
    virtual bool isArchive() const = 0;
};

}  // namespace engine
