// PNG writing through SDL2_image (screenshots).
#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/Platform.h"
#include "engine/core/Log.h"

namespace engine::backend {

namespace {
// The flag is set before loading and the result of IMG_Init is not looked at, so a failed load is
// not retried.
void initCodecs() {
    static bool done = false;
    if (done) return;
    done = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}
}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widened before multiplying, so the product is not computed in int; a 2x3 picture must bring
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        ENGINE_LOG_ERROR("writePng '%s': no picture to write", path.c_str());
        return false;
    }
    initCodecs();
    // The surface borrows the vector's pixels without copying, so `rgba` must outlive it; RGBA32
    // means R, G, B, A in byte order on any endianness.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        ENGINE_LOG_ERROR("writePng '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // Freed before `rc` is checked, so both outcomes release it; the pixels stay with the caller.
    SDL_FreeSurface(s);
    if (rc != 0) {
        ENGINE_LOG_ERROR("cannot write '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine::backend
