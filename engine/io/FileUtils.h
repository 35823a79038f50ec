#pragma once
// Resource lookup: a resource root (the build's runtime tree unless set) and search paths
// tried in order before it. Names that would leave the root are refused.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    // The build's runtime tree (build/res), where the build writes the resources.
    static std::string defaultResourceRoot();

    // Kept as an absolute path, so that the full paths handed out stay valid lookups.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }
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
    // Whole file at a path already looked up; touches no lookup state, so any thread may call it.
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path);

private:
    FileUtils();
    std::string root_;
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
