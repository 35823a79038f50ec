#pragma once
// Writing pictures through the platform's codecs (SDL2_image on desktop builds).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/Image.h"

namespace engine::backend {

// Writes RGBA pixels (rows from the top) as PNG; false and a logged error on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine::backend
