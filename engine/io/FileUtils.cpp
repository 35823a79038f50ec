/*
 * Turns resource names into full paths below one root directory and reads whole files. Each lookup
 * by name goes through fullPathForFilename, which applies the name checks and then tries the
 * search paths before the root. getDataFromFile and getStringFromFile build on it, while readFile
 * opens the path it is given without any check, so callers must look the path up first.
 */
#include "engine/io/FileUtils.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/ResourceRoot.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// A name is safe when it is relative and never steps up a directory.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty()) return false;
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name()) return false;
    // Compares whole components: "a..b" passes, while "a/../b" is refused even though it would end
    // inside the root.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

// Resolves symbolic links where the path exists, then compares by component. With root "/a/res",
// the file "/a/resources/x" becomes "../resources/x" and is rejected, which a plain prefix test
// would let through.
bool isUnder(const fs::path& file, const fs::path& root) {
    auto f = fs::weakly_canonical(file).lexically_normal();
    auto r = fs::weakly_canonical(root).lexically_normal();
    auto rel = f.lexically_relative(r);
    return !rel.empty() && *rel.begin() != "..";
}
}  // namespace

// Never deleted, so the pointer stays valid until the process ends.
FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = [] {
        auto* f = new FileUtils();
        f->root_ = defaultResourceRoot();
        return f;
    }();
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

void FileUtils::setResourceRoot(const std::string& dir) {
    std::error_code ec;
    // An empty dir means the current directory; if resolving fails, the text is kept as given.
    fs::path p = dir.empty() ? fs::current_path(ec) : fs::absolute(dir, ec);
    root_ = ec ? dir : p.lexically_normal().string();
    // "a/b/" and "a/b" are one root.
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

void FileUtils::addSearchPath(const std::string& path) {
    // An empty path is allowed and stands for the root itself, which lets a caller place the root
    // ahead of later search paths.
    if (!path.empty() && !isSafeRelativeName(path)) {
        ENGINE_LOG_ERROR("search path '%s' leaves the resource root; ignored", path.c_str());
        return;
    }
    searchPaths_.push_back(path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // A full path this lookup handed out earlier is accepted as it is.
    if (fs::path(name).is_absolute() && !root_.empty() && isUnder(name, root_)) {
        std::error_code ec;
        return fs::is_regular_file(name, ec) ? name : std::string();
    }
    // Absolute paths outside the root also end up here and are refused.
    if (!isSafeRelativeName(name)) {
        ENGINE_LOG_ERROR("refused resource name '%s': it leaves the resource root", name.c_str());
        return {};
    }
    fs::path root(root_);
    std::error_code ec;
    // The first match wins, so a file in an earlier search path hides one of the same name in a
    // later path or the root. A plain miss returns empty without a log line.
    for (const auto& sp : searchPaths_) {
        fs::path candidate = root / sp / name;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    fs::path candidate = root / name;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
    return {};
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return readFile(path);
}

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOG_ERROR("cannot read '%s'", path.c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    char buf[65536];
    // The last, short read fails but still delivers bytes, hence the gcount test: 70000 bytes
    // arrive as 65536 and then 4464.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        data.insert(data.end(), reinterpret_cast<uint8_t*>(buf), reinterpret_cast<uint8_t*>(buf) + in.gcount());
    // End of file is not an error here, so an empty file gives an empty vector rather than
    // nullopt.
    if (in.bad()) {
        ENGINE_LOG_ERROR("cannot read '%s'", path.c_str());
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    auto data = getDataFromFile(name);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

}  // namespace engine
