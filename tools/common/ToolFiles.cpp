/*
 * Reads and writes whole files as raw bytes and looks up picture sources under a resource root.
 * Failures come back as an empty optional or false, leaving the message to the caller.
 */
#include "ToolFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace tools {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeFileAtomic(const std::string& path, const std::string& data) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp";
    {
        // The inner block closes the stream, flushing its buffer, before the rename moves the file
        // into place.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) return false;
    }
    fs::rename(tmp, target, ec);
    return !ec;
}

bool pictureSourceExists(const std::string& resRoot, const std::string& picture) {
    fs::path rel(picture);
    // Joining an absolute path would discard resRoot, and ".." parts could climb out of it, so
    // both count as not found.
    if (rel.is_absolute()) return false;
    for (const auto& part : rel)
        if (part == "..") return false;
    std::error_code ec;
    fs::path base = fs::path(resRoot) / rel;
    if (fs::is_regular_file(base, ec)) return true;
    if (rel.extension() == ".png") return fs::is_regular_file(fs::path(base).replace_extension(".svg"), ec);
    return false;
}

}  // namespace tools
