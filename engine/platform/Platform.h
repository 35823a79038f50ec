#pragma once
// Everything a platform backend supplies to the engine, in one place. The engine above this
// floor draws, measures text, decodes pictures, plays sounds and takes input only through
// what is named here; engine/backend/sdl (a window), engine/backend/headless (tests and
// scripted runs, with our software rasteriser in engine/backend/soft) supply it.
//
//   window        an ApplicationView that Application::setView installs; it opens the view
//                 the game asks for, with the GraphicsContextRequest of the game's delegate
//   renderer      a Renderer that Director::setRenderer installs
//   fonts         the font functions below (engine::backend)
//   image codec   the picture functions below (engine::codec, engine::backend::writePng)
//   audio         a subclass of AudioEngine (engine/io/AudioEngine.h) that the backend
//                 installs with AudioEngine::setInstance; without one, nothing sounds
//   input         touches and keys handed to the director's EventDispatcher
//                 (engine/event/EventDispatcher.h), going to and from the background to
//                 Application, one frame step at a time through Director::stepFrame
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

// ---- window

// The drawing context a window asks the GPU for, in bits per channel and samples per pixel.
struct GraphicsContextRequest {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
    int multisamples = 0;  // 0: no multisampling
};

// What a backend draws into: a window, or the headless offscreen frame.
class ApplicationView {
public:
    virtual ~ApplicationView() = default;
    virtual bool hasView() const = 0;
    virtual bool createView(const std::string& title) = 0;
};

// ---- renderer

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

namespace engine::backend {

// ---- fonts: the platform's font engine (SDL2_ttf on desktop builds): opened once per file
// and size, asked for metrics, and rasterised one glyph at a time for the glyph atlas.

// An open font at one size; kFontNone when it does not open.
using FontId = int;
constexpr FontId kFontNone = -1;

struct FontMetrics {
    int ascent = 0;    // pixels above the baseline
    int height = 0;    // of one line, unless a glyph reaches lower (GlyphBitmap::bottom)
    int lineSkip = 0;  // from one line's top to the next one's
};

// One glyph's coverage, tight to its ink, placed relative to the pen: its left edge `left`
// pixels right of the pen, its top edge `top` pixels below the line's top.
struct GlyphBitmap {
    int advance = 0;
    int bearing = 0;             // the outline's left edge from the pen
    int right = 0;               // and its right edge
    int bottom = 0;              // the outline's lowest row below the line's top
    int left = 0, top = 0;
    int width = 0, height = 0;   // 0 for a glyph without ink (a space)
    std::vector<uint8_t> alpha;  // width * height, rows from the top
};

// One id per path and size for the whole process; logged once when a path does not open.
FontId openFont(const std::string& path, int pixelSize);
FontMetrics fontMetrics(FontId font);
bool fontHasGlyph(FontId font, char32_t cp);
// False when the font engine cannot draw it (the caller uses the replacement glyph).
bool renderGlyph(FontId font, char32_t cp, GlyphBitmap* out);
// Closes every open font; each opens again when next used, under the same id.
void purgeFonts();

// ---- pictures written through the platform's codecs (SDL2_image on desktop builds)

// Writes RGBA pixels (rows from the top) as PNG; false and a logged error on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine::backend

namespace engine::codec {

// ---- image codec: the picture decoder. Image::decode checks the format and the size from
// the header before it calls this, so the codec is only handed PNG or JPEG data of an
// allowed size.

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
};

// Reads the format and the picture size without decoding; false when the bytes are
// neither a PNG nor a JPEG or the header is cut off.
bool probeImage(const uint8_t* data, size_t size, ImageHeader* out);

// Decodes into 8-bit RGBA rows from the top; false with a reason when the data is malformed.
bool decodeImage(const uint8_t* data, size_t size, ImageFormat format, int* width, int* height,
                 std::vector<uint8_t>* rgba, std::string* error);

// Called by a thread that decoded pictures just before it ends: releases whatever the decoder
// keeps per thread (the platform library's error text), which would otherwise outlive it.
void releaseThreadState();

}  // namespace engine::codec
