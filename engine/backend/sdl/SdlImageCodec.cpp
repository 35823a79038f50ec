// Decodes PNG and JPEG bytes in memory with SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

#include "engine/io/ImageCodec.h"

namespace engine::codec {

bool decodeImage(const uint8_t* data, size_t size, ImageFormat format, int* width, int* height,
                 std::vector<uint8_t>* rgba, std::string* error) {
    static std::once_flag codecsLoaded;
    std::call_once(codecsLoaded, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    if (size > static_cast<size_t>(INT32_MAX)) {
        *error = "too many bytes";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) {
        *error = SDL_GetError();
        return false;
    }
    // Only the format the header named is tried, so no other decoder sees the bytes.
    SDL_Surface* loaded = format == ImageFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) {
        *error = IMG_GetError();
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        *error = SDL_GetError();
        return false;
    }
    *width = converted->w;
    *height = converted->h;
    const size_t row = static_cast<size_t>(converted->w) * 4;
    rgba->assign(row * static_cast<size_t>(converted->h), 0);
    SDL_LockSurface(converted);
    for (int y = 0; y < converted->h; ++y)
        std::memcpy(rgba->data() + row * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch, row);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace engine::codec
