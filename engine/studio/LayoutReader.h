#pragma once
// Reads editor layouts (".csb", JSON text; docs/layout-format.md) into LayoutData. Malformed input
// never throws or crashes: the result is an invalid, empty layout and one logged error naming the
// source and what was wrong.
#include <string>
#include <string_view>

#include "engine/studio/LayoutData.h"

namespace engine::studio {

// Layouts nest no deeper than this; deeper trees are refused rather than risk the stack.
constexpr int kMaxLayoutDepth = 64;

// `source` names the input in the logged error. When `error` is given it receives the message.
LayoutData readLayout(std::string_view text, const std::string& source, std::string* error = nullptr);
// Looks the file up through FileUtils (search paths, resource root).
LayoutData loadLayout(const std::string& fileName);

}  // namespace engine::studio
