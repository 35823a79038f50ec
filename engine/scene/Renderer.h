#pragma once
// What a node draws through. The drawing backends implement it; the scene graph hands over
// triangles already in world space (window pixels, origin bottom-left, y up) with per-vertex
// colours, so any affine transform, opacity and tint comes out the same on every backend.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

class Texture2D;

// What the last frame handed to the rasteriser, for tests and benchmarks. Areas are in pixels
// of the target drawn into, summed over every triangle (overdraw counts again).
struct DrawStats {
    size_t batches = 0;
    size_t textureSwitches = 0;  // batches whose texture differs from the batch before
    double submittedPixels = 0;  // area of the triangles drawn, wherever they lay
    double visiblePixels = 0;    // the part of that within the target and the clip
    double drawnPixels = 0;      // what went on to be filled
    double hiddenPixels = 0;     // visible, but left out under an opaque picture over the whole frame
};

// The state a node is drawn with: its world transform and the opacity and colour
// cascaded from every ancestor, already multiplied with its own.
struct DrawState {
    AffineTransform transform;
    uint8_t opacity = 255;
    Color3B color;
};

enum class BlendMode {
    Normal,    // source over, straight (not premultiplied) alpha
    Additive,  // adds source colour weighted by its alpha: glows, particles
};

// One corner of a triangle. `uv` runs from (0,0) at the texture's top-left to (1,1) at its
// bottom-right; `color` multiplies the texel (or is the colour itself without a texture).
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color4B color;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame on the output: clears it and drops any clip or target left over.
    virtual void beginFrame(Color4B clear) = 0;
    // Sends everything queued to the output.
    virtual void endFrame() = 0;
    // Pixel size of what is drawn into now: the current target or the output.
    virtual Size getTargetSize() const = 0;

    // Triangles: `count` vertices taken three at a time, or, with indices, `indexCount`
    // indices three at a time. A null texture fills with the vertex colours. Consecutive
    // draws with one texture and blend mode are sent as one batch.
    virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t count, const uint16_t* indices,
                               size_t indexCount, BlendMode blend) = 0;
    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture2D* texture, const Vertex quad[4], BlendMode blend = BlendMode::Normal) {
        static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
        drawTriangles(texture, quad, 4, kQuad, 6, blend);
    }

    // Limits drawing to a rectangle in the current target's pixels (y up), intersected with
    // the clip already in force; pops restore the previous one.
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;
    // What can still show: the current target's rectangle within the clip in force. Nodes
    // with much geometry (long texts) skip what lies outside.
    virtual Rect getVisibleRect() const {
        Size s = getTargetSize();
        return Rect(0, 0, s.width, s.height);
    }

    // Makes the backend's copy of a picture, up to `rows` more of its rows a call, so that its
    // first draw need not (the texture cache does this for pictures decoded ahead, a little each
    // frame; a draw before it is done sends the rest). True once the backend holds all of it,
    // and where there is no such copy.
    virtual bool prepareTexture(Texture2D* /*texture*/, int /*rows*/) { return true; }

    // Draws into a texture made with Texture2D::createRenderTarget until popTarget; the
    // target starts cleared to `clear`. Clips are kept per target.
    virtual void pushTarget(Texture2D* target, Color4B clear) = 0;
    virtual void popTarget() = 0;

    // The pixels of the current target (RGBA, rows from the top) after everything queued.
    virtual std::vector<uint8_t> readPixels(int& width, int& height) = 0;

    // Draw calls sent to the backend in the last frame (batches), for tests and benchmarks.
    virtual size_t getBatchCount() const = 0;
    virtual DrawStats getDrawStats() const {
        DrawStats s;
        s.batches = getBatchCount();
        return s;
    }
};

}  // namespace engine
