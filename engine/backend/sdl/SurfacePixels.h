#pragma once
// Copies an SDL surface of any format into 8-bit RGBA rows from the top.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace engine::backend {

// False (and nothing written) when the surface cannot be converted; `src` stays the caller's.
bool copySurfaceRgba(SDL_Surface* src, int* width, int* height, std::vector<uint8_t>* rgba);

}  // namespace engine::backend
