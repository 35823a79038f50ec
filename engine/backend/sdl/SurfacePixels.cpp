#include "engine/backend/sdl/SurfacePixels.h"

#include <cstring>

namespace engine::backend {

bool copySurfaceRgba(SDL_Surface* src, int* width, int* height, std::vector<uint8_t>* rgba) {
    if (!src) return false;
    // A decoder's RGBA surface is copied as it is; anything else is converted first.
    SDL_Surface* converted = src->format->format == SDL_PIXELFORMAT_RGBA32 ? src
                                                                           : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted) return false;
    const size_t row = static_cast<size_t>(converted->w) * 4;
    SDL_LockSurface(converted);
    // Filled row by row without clearing first: each byte is written once.
    rgba->clear();
    rgba->reserve(row * static_cast<size_t>(converted->h));
    for (int y = 0; y < converted->h; ++y) {
        const auto* from = static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch;
        rgba->insert(rgba->end(), from, from + row);
    }
    SDL_UnlockSurface(converted);
    *width = converted->w;
    *height = converted->h;
    if (converted != src) SDL_FreeSurface(converted);
    return true;
}

}  // namespace engine::backend
