/*
 * Turns resource names into full paths under one root and reads their bytes through GameFiles. The
 * root and its files form one Source, swapped under a mutex, so a reader on another thread
 * finishes with the one it took. The search paths are outside that lock, and readFile therefore
 * works without them.
 */
#include "engine/io/FileUtils.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/GameFiles.h"
#include "engine/io/ResourceRoot.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// A name is safe when it is relative and never steps up a directory.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty()) return false;
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name()) return false;
    // Whole path parts are compared: "a..b" passes, while "common/../x" is refused even though it
    // would stay inside.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Allocated once and not deleted, so it can still be used while other statics are being
    // destroyed at exit.
    static FileUtils* instance = new FileUtils();
    return instance;
}

std::string FileUtils::defaultResourceRoot() {
#ifdef TOOTHFAIRY_DEFAULT_RES_DIR
    return TOOTHFAIRY_DEFAULT_RES_DIR;
#else
    return "res";
#endif
}

FileUtils::FileUtils() { setResourceRoot(defaultResourceRoot()); }

bool FileUtils::setResourceRoot(const std::string& location) {
    std::error_code ec;
    // An empty location means the current directory. If the system cannot resolve the path, the
    // text is kept as given.
    fs::path p = location.empty() ? fs::current_path(ec) : fs::absolute(location, ec);
    root_ = ec ? location : p.lexically_normal().string();
    // "a/b/" and "a/b" are one root.
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    // The new Source is filled in before the lock is taken, so readers wait only for the pointer
    // swap and not for the files to open.
    auto next = std::make_shared<Source>();
    next->root = root_;
    next->files = GameFiles::open(root_, &rootError_);
    {
        std::lock_guard<std::mutex> lock(sourceMutex_);
        source_ = next;
    }
    return rootError_.empty();
}

std::shared_ptr<const FileUtils::Source> FileUtils::source() const {
    std::lock_guard<std::mutex> lock(sourceMutex_);
    return source_;
}

bool FileUtils::isResourceArchive() const {
    auto s = source();
    return s && s->files && s->files->isArchive();
}

bool FileUtils::underRoot(const std::string& root, const std::string& path, std::string* relative) {
    // The character after the root must be a slash: with root "/g/res", "/g/res/a.png" gives
    // "a.png", but "/g/resource/a.png" does not match.
    if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/')
        return false;
    // Normalizing comes before the check, so "x/../y" is accepted as "y", while "../y" keeps its
    // dots and is refused.
    std::string rest = fs::path(path.substr(root.size() + 1)).lexically_normal().generic_string();
    if (!isSafeRelativeName(rest)) return false;
    *relative = rest;
    return true;
}

void FileUtils::addSearchPath(const std::string& path) {
    // An empty search path is allowed and stands for the root itself, which lets it be tried ahead
    // of later paths.
    if (!path.empty() && !isSafeRelativeName(path)) {
        ENGINE_LOG_ERROR("search path '%s' leaves the resource root; ignored", path.c_str());
        return;
    }
    searchPaths_.push_back(path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    auto src = source();
    if (!src || !src->files) return {};
    // A full path this lookup handed out earlier is accepted as it is.
    std::string relative;
    // An absolute path outside the root does not match here and is refused by the relative-name
    // check below.
    if (fs::path(name).is_absolute() && underRoot(src->root, name, &relative))
        return src->files->isFile(relative) ? name : std::string();
    if (!isSafeRelativeName(name)) {
        ENGINE_LOG_ERROR("refused resource name '%s': it leaves the resource root", name.c_str());
        return {};
    }
    // The first hit wins. With "common" and "sound" added in that order, "a.mp3" is tried as
    // "common/a.mp3", "sound/a.mp3", then "a.mp3".
    for (const auto& sp : searchPaths_) {
        std::string candidate = (fs::path(sp) / name).lexically_normal().generic_string();
        if (src->files->isFile(candidate)) return src->root + "/" + candidate;
    }
    std::string candidate = fs::path(name).lexically_normal().generic_string();
    if (src->files->isFile(candidate)) return src->root + "/" + candidate;
    return {};
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return readFile(path);
}

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& path) {
    auto src = getInstance()->source();
    std::string relative;
    if (src && underRoot(src->root, path, &relative)) {
        // A path under a root without files ends here and does not fall through to the disk read
        // below.
        if (!src->files) {
            ENGINE_LOG_ERROR("cannot read '%s': the game files cannot be read", path.c_str());
            return std::nullopt;
        }
        return src->files->read(relative);
    }
    // Outside the game files: a file the user named (a font on the command line).
    return GameFiles::readDiskFile(path);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    if (!data) return std::nullopt;
    // Bytes are copied unchanged, zero bytes included, with no decoding of text or line ends.
    return std::string(data->begin(), data->end());
}

}  // namespace engine
