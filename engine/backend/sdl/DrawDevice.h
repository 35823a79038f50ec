#pragma once
// Where SdlRenderer sends its batches: SDL's own renderer (in a window: the GPU, or SDL's
// software fallback) or our software rasteriser drawing into a picture in memory (headless).
// Positions are SDL's: pixels from the top-left, y down.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"

namespace engine::backend {

namespace soft {
struct Picture;
}

// What a device hands out for a texture; only that device knows what it is.
struct DeviceTexture;

class DrawDevice {
public:
    virtual ~DrawDevice() = default;

    virtual void outputSize(int& width, int& height) const = 0;
    // A picture of RGBA pixels to draw from (filled with updateTexture), or one to draw into.
    virtual DeviceTexture* createTexture(int width, int height, bool target) = 0;
    virtual void destroyTexture(DeviceTexture* texture) = 0;
    // RGBA rows `pitch` bytes apart into `rect` of the texture (null: the whole of it).
    virtual void updateTexture(DeviceTexture* texture, const SDL_Rect* rect, const uint8_t* rgba, int pitch) = 0;
    // Draws into `texture` (one made as a target) from now on; null: the output.
    virtual bool setTarget(DeviceTexture* texture) = 0;
    virtual void setClip(const SDL_Rect* rect) = 0;  // null: none
    // Fills the whole current target with one colour, whatever the clip.
    virtual void clear(Color4B colour) = 0;
    virtual void drawGeometry(DeviceTexture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices, int count,
                              const int* indices, int indexCount) = 0;
    // Everything sent so far is in the target.
    virtual void flush() = 0;
    // The whole current target, RGBA rows from the top; false with error() on failure.
    virtual bool readPixels(int width, int height, uint8_t* rgba) = 0;
    virtual std::string error() const = 0;
    // The SDL renderer underneath, for presenting a window; null when there is none.
    virtual SDL_Renderer* sdl() const { return nullptr; }
    // Lets go of what the device keeps only to draw faster (memory is short).
    virtual void releaseCaches() {}
    // Our rasteriser's picture behind `texture` (null: the output), for recording a frame;
    // null on other devices. Draws not yet run are not in it.
    virtual const soft::Picture* picture(const DeviceTexture*) const { return nullptr; }
};

// SDL's renderer; takes ownership of it.
std::unique_ptr<DrawDevice> makeSdlDevice(SDL_Renderer* renderer);
// Our rasteriser into a width x height picture, filled by `threads` threads. With `skipUnseen`
// false it runs every draw and keeps nothing between frames (the same pixels, to compare with).
std::unique_ptr<DrawDevice> makeSoftDevice(int width, int height, int threads, bool skipUnseen = true);

}  // namespace engine::backend
