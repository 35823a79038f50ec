#pragma once
// XML property lists (the Apple plist format: dict, array, string, integer, real, true,
// false, date, data) read into Values. A malformed list gives a null Value and a logged
// error; it never throws or crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/Value.h"

namespace engine {

// `what` names the source in the logged error (usually the file name).
Value parsePropertyList(const uint8_t* data, size_t size, const std::string& what = "property list");
Value parsePropertyList(const std::string& xml, const std::string& what = "property list");
// Looked up through the search paths (FileUtils); a missing file is logged too.
Value readPropertyList(const std::string& name);

}  // namespace engine
