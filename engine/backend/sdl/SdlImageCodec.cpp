// Decodes PNG and JPEG bytes in memory with SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <mutex>

#include "engine/backend/sdl/SurfacePixels.h"
#include "engine/platform/Platform.h"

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
    bool copied = backend::copySurfaceRgba(loaded, width, height, rgba);
    SDL_FreeSurface(loaded);
    if (!copied) {
        *error = SDL_GetError();
        return false;
    }
    return true;
}

void releaseThreadState() {
#if SDL_VERSION_ATLEAST(2, 0, 16)
    SDL_TLSCleanup();
#endif
}

}  // namespace engine::codec
