// Picture files and PNG writing through SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/backend/Pictures.h"
#include "engine/core/Log.h"

namespace engine::backend {

namespace {
void initCodecs() {
    static bool done = false;
    if (done) return;
    done = true;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}
}  // namespace

RefPtr<Image> loadPictureFile(const std::string& fullPath) {
    initCodecs();
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        ENGINE_LOG_ERROR("cannot read picture '%s': %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > Image::kMaxSide || loaded->h > Image::kMaxSide) {
        ENGINE_LOG_ERROR("picture '%s' is %dx%d, over the %d pixel limit", fullPath.c_str(), loaded->w, loaded->h,
                         Image::kMaxSide);
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        ENGINE_LOG_ERROR("cannot convert picture '%s': %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    RefPtr<Image> image(new Image(rgba->w, rgba->h, std::move(pixels)));
    SDL_FreeSurface(rgba);
    return image;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        ENGINE_LOG_ERROR("writePng '%s': no picture to write", path.c_str());
        return false;
    }
    initCodecs();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32,
                                                        width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        ENGINE_LOG_ERROR("writePng '%s': %s", path.c_str(), SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        ENGINE_LOG_ERROR("cannot write '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine::backend
