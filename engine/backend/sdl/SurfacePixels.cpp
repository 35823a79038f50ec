/*
 * Converts a surface to four bytes a pixel and packs its rows one after another, leaving the
 * source surface as it was.
 */
#include "engine/backend/sdl/SurfacePixels.h"

#include <cstring>

namespace engine::backend {

bool copySurfaceRgba(SDL_Surface* src, int* width, int* height, std::vector<uint8_t>* rgba) {
    if (!src) return false;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted) return false;
    const size_t row = static_cast<size_t>(converted->w) * 4;
    rgba->assign(row * static_cast<size_t>(converted->h), 0);
    SDL_LockSurface(converted);
    // Rows are copied one at a time because the converted surface's pitch may hold padding beyond
    // width * 4, which the output leaves out.
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(rgba->data() + row * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch, row);
    SDL_UnlockSurface(converted);
    *width = converted->w;
    *height = converted->h;
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace engine::backend
