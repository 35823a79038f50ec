#pragma once
// Our software rasteriser, for the headless frame: textured, tinted triangles filled into a
// picture in memory in one pass per pixel (bilinear sampling, straight-alpha blending), split
// into bands of rows that worker threads fill side by side. Results do not depend on the
// number of bands: each pixel sees the same operations in the same order.
//
// Coordinates are pixels with the origin at the top-left and y down; a pixel is filled when
// its centre lies inside the triangle, an edge shared by two triangles filling it once.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/backend/soft/Bands.h"

namespace engine::backend::soft {

// Leaves new elements uninitialised (resize without a value): for pixels about to be written
// over, which would otherwise be cleared first.
template <class T>
struct NoFillAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = NoFillAllocator<U>;
    };
    NoFillAllocator() = default;
    template <class U>
    NoFillAllocator(const NoFillAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using Pixels = std::vector<uint32_t, NoFillAllocator<uint32_t>>;

// RGBA pixels, rows from the top; one uint32 a pixel with red in the lowest byte.
struct Picture {
    int width = 0, height = 0;
    // Where its top-left pixel stands in the coordinates it is drawn into: a picture holding a
    // part of the frame is filled in the frame's own coordinates, each pixel worked out exactly
    // as it would be in the frame.
    int originX = 0, originY = 0;
    Pixels pixels;
    // Changes whenever the pixels do (markShown, forgetShown): what was made from a picture
    // knows whether it still holds.
    uint64_t version = 0;
    // Per row, the columns [shownFirst, shownEnd) outside which every texel is clear, so that
    // blending skips a picture's clear margins; empty when not known (drawn into).
    std::vector<int> shownFirst, shownEnd;
    // Every texel is `oneColour`: drawn as a plain fill (a dimming layer stretched from a few
    // texels over the frame).
    bool isOneColour = false;
    uint32_t oneColour = 0;
    // Every texel has alpha 255, so drawn over anything with an opaque tint it hides what is
    // under it; never set for a picture drawn into. Per row in `opaqueRows`, kept beside the
    // shown columns.
    bool isOpaque = false;
    std::vector<uint8_t> opaqueRows;
    Picture() = default;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}
    // Of that size, its pixels not set: for a picture whose every pixel is written next.
    static Picture unfilled(int w, int h) {
        Picture p;
        p.width = w;
        p.height = h;
        p.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        return p;
    }
};

// Works out the shown columns of rows [rowBegin, rowEnd) after their pixels changed, and
// whether the whole picture is one colour and whether it is opaque.
void markShown(Picture& picture, int rowBegin, int rowEnd);
// The pixels are about to change in ways not followed (drawn into): no shown columns known.
void forgetShown(Picture& picture);

// One corner: position in pixels, colour multiplying the texel, texture coordinates 0..1.
// Laid out like SDL_Vertex so that a backend on SDL can hand its vertices over as they are.
struct Corner {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// A value given at three corners, over their plane: at0 + dx * x + dy * y at (x, y); not
// finite when the corners lie on a line.
struct Gradient {
    double dx = 0, dy = 0, at0 = 0;
};
Gradient gradientOver(const Corner& p0, const Corner& p1, const Corner& p2, double a0, double a1, double a2);
// A texture's texel coordinates over the triangle: u times its width, v times its height.
inline Gradient texelsAcross(const Picture& texture, const Corner& p0, const Corner& p1, const Corner& p2) {
    const double w = texture.width;
    return gradientOver(p0, p1, p2, p0.u * w, p1.u * w, p2.u * w);
}
inline Gradient texelsDown(const Picture& texture, const Corner& p0, const Corner& p1, const Corner& p2) {
    const double h = texture.height;
    return gradientOver(p0, p1, p2, p0.v * h, p1.v * h, p2.v * h);
}

enum class Blend {
    Copy,      // the (tinted) texel replaces what is there
    Over,      // source over, straight alpha
    Additive,  // adds the colour weighted by its alpha; the alpha underneath stays
};

struct ClipRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
};

// Fills triangles (indices three at a time) of `texture` (null: the corner colours alone)
// into `target` within `clip`, on `rows` only.
void fillTriangles(Picture& target, ClipRect clip, const Picture* texture, Blend blend, const Corner* corners,
                   int cornerCount, const int* indices, int indexCount, Rows rows = {});

// Fills the triangles with the texels of `from` standing at the same places (its origin in the
// target's coordinates), one texel a pixel, as they are: what a resampled copy was made for.
void copyTriangles(Picture& target, ClipRect clip, const Picture& from, Blend blend, const Corner* corners,
                   int cornerCount, const int* indices, int indexCount, Rows rows = {});

// Fills `clip` with one colour (no blending), on `rows` only.
void fillRect(Picture& target, ClipRect clip, uint32_t rgba, Rows rows = {});

}  // namespace engine::backend::soft
