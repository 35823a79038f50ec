#pragma once
// File helpers shared by the resource tools.
#include <optional>
#include <string>

namespace tools {

std::optional<std::string> readFile(const std::string& path);
// Writes through a temporary file and a rename, so an interrupted build never leaves half a file
// that a later build would take as up to date.
bool writeFileAtomic(const std::string& path, const std::string& data);
// The source of a runtime picture: "a/b.png" is made from res/a/b.svg or copied from res/a/b.png.
bool pictureSourceExists(const std::string& resRoot, const std::string& picture);

}  // namespace tools
