#pragma once
// Resource lookup: a resource root (the build's runtime tree unless set) and search paths
// tried in order before it. Names that would leave the root are refused. The root is a folder
// or a zip archive holding the game files under "assets/" (GameFiles); every game file is read
// through here, so the full paths handed out are names under the root, not always files on disk.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameFiles;

class FileUtils {
public:
    static FileUtils* getInstance();
    // The build's runtime tree (build/res), where the build writes the resources.
    static std::string defaultResourceRoot();

    // A folder or an archive, kept as an absolute path, so that the full paths handed out stay
    // valid lookups. False, with the reason in getResourceError(), when it cannot be read: every
    // lookup then finds nothing.
    bool setResourceRoot(const std::string& location);
    const std::string& getResourceRoot() const { return root_; }
    const std::string& getResourceError() const { return rootError_; }
    bool isResourceArchive() const;
    // Relative to the root ("common", "sound"); appended in order.
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void clearSearchPaths() { searchPaths_.clear(); }

    // Full path of an existing file found through the search paths, then the root;
    // empty when not found or refused (absolute, or containing "..").
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Whole file by name (looked up) or by a full path that lies under the root (such as one
    // fullPathForFilename returned); nullopt when missing, refused or unreadable.
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;
    // Whole file at a path already looked up (under the root: from the game files), or a file
    // outside the root given by the user (read from the disk); touches no lookup state, so any
    // thread may call it.
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path);

private:
    FileUtils();
    // Whether the path lies under the root, and the name below it.
    static bool underRoot(const std::string& root, const std::string& path, std::string* relative);
    std::string root_;
    std::string rootError_;
    std::vector<std::string> searchPaths_;
    // The root and its files, replaced as a whole when the root changes; readers on other
    // threads keep the one they took.
    struct Source {
        std::string root;
        std::shared_ptr<const GameFiles> files;
    };
    std::shared_ptr<const Source> source() const;
    mutable std::mutex sourceMutex_;
    std::shared_ptr<const Source> source_;
};

}  // namespace engine
