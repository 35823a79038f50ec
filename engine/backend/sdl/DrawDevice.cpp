/*
 * Carries out the renderer's drawing calls on one of two devices. One passes them straight to an
 * SDL_Renderer; the other queues clears and geometry and rasterises them in memory once their
 * pixels are needed or a texture or the target is about to change. A DeviceTexture pointer is an
 * opaque handle: the first device hides an SDL_Texture behind it, the second a real DeviceTexture.
 * A handle must therefore go back to the device that made it.
 */
#include "engine/backend/sdl/DrawDevice.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <optional>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/backend/soft/FramePlan.h"
#include "engine/backend/soft/SoftRaster.h"

namespace engine::backend {

namespace {

// Owns the renderer it is given and destroys it at the end, so the caller must not destroy it as
// well.
class SdlDevice : public DrawDevice {
public:
    explicit SdlDevice(SDL_Renderer* r) : renderer_(r) {}
    ~SdlDevice() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);  // frees its textures too
    }
    void outputSize(int& w, int& h) const override { SDL_GetRendererOutputSize(renderer_, &w, &h); }
    DeviceTexture* createTexture(int w, int h, bool target) override {
        // RGBA32 names the byte order red, green, blue, alpha on any machine, so updateTexture()
        // can pass its bytes on unchanged. A failed creation gives null, which the cast keeps.
        SDL_Texture* t = SDL_CreateTexture(renderer_, target ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32,
                                           target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, w, h);
        if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return reinterpret_cast<DeviceTexture*>(t);
    }
    void destroyTexture(DeviceTexture* t) override { SDL_DestroyTexture(sdl(t)); }
    void updateTexture(DeviceTexture* t, const SDL_Rect* rect, const uint8_t* rgba, int pitch) override {
        SDL_UpdateTexture(sdl(t), rect, rgba, pitch);
    }
    // A null texture makes SDL draw to the renderer's own output again.
    bool setTarget(DeviceTexture* t) override { return SDL_SetRenderTarget(renderer_, sdl(t)) == 0; }
    void setClip(const SDL_Rect* rect) override { SDL_RenderSetClipRect(renderer_, rect); }
    void clear(Color4B c) override {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
    }
    void drawGeometry(DeviceTexture* t, SDL_BlendMode blend, const SDL_Vertex* v, int n, const int* i,
                      int m) override {
        // SDL takes the blend mode from the texture for textured geometry and from the renderer's
        // draw state for plain geometry, so the right one of the two has to be set before the
        // call.
        if (t)
            SDL_SetTextureBlendMode(sdl(t), blend);
        else
            SDL_SetRenderDrawBlendMode(renderer_, blend);
        SDL_RenderGeometry(renderer_, sdl(t), v, n, i, m);
    }
    void flush() override { SDL_RenderFlush(renderer_); }
    bool readPixels(int w, int h, uint8_t* rgba) override {
        SDL_Rect all{0, 0, w, h};
        // SDL reads from the current render target; the rows are packed without gaps, hence a
        // pitch of w * 4.
        return SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGBA32, rgba, w * 4) == 0;
    }
    std::string error() const override { return SDL_GetError(); }
    SDL_Renderer* sdl() const override { return renderer_; }

private:
    static SDL_Texture* sdl(DeviceTexture* t) { return reinterpret_cast<SDL_Texture*>(t); }
    SDL_Renderer* renderer_;
};

}  // namespace

// The software device's texture. It is defined outside the unnamed namespace because it completes
// the type named in the DrawDevice interface.
struct DeviceTexture {
    soft::Picture picture;
    // Fixed at creation; setTarget() refuses a texture without it.
    bool target = false;
};

namespace {

// drawGeometry() reinterprets the vertex array instead of converting it. Should the two layouts
// ever differ, the build stops here rather than colours being read as coordinates.
static_assert(sizeof(soft::Corner) == sizeof(SDL_Vertex) && offsetof(soft::Corner, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(soft::Corner, u) == offsetof(SDL_Vertex, tex_coord),
              "the rasteriser takes SDL's vertices as they are");

// Modes other than NONE and ADD are drawn as Over, including ones the rasteriser has no equivalent
// for.
soft::Blend softBlend(SDL_BlendMode m) {
    switch (m) {
        case SDL_BLENDMODE_NONE: return soft::Blend::Copy;
        case SDL_BLENDMODE_ADD: return soft::Blend::Additive;
        default: return soft::Blend::Over;
    }
}

// Red goes into the lowest byte, the layout of the picture's pixels: (255, 128, 0, 255) becomes
// 0xFF0080FF.
uint32_t packed(Color4B c) {
    return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) | (static_cast<uint32_t>(c.b) << 16) |
           (static_cast<uint32_t>(c.a) << 24);
}

// Draws are kept until something needs their pixels, then every band of rows runs all of
// them: one hand-over to the threads a frame instead of one a batch.
class SoftDevice : public DrawDevice {
public:
    SoftDevice(int w, int h, int threads, bool skipUnseen) : frame_(w, h), plan_(w, h, skipUnseen), bands_(threads) {}
    ~SoftDevice() override = default;

    void outputSize(int& w, int& h) const override {
        w = frame_.width;
        h = frame_.height;
    }
    DeviceTexture* createTexture(int w, int h, bool target) override {
        // The limit is 2^26 pixels, so 8192x8192 still passes. The product is taken in 64 bits
        // because two large int sides could overflow before the comparison.
        if (w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > (int64_t{1} << 26)) {
            error_ = "texture size out of range";
            return nullptr;
        }
        auto t = std::make_unique<DeviceTexture>();
        // A picture to draw from gets all its rows from updateTexture before it is drawn (the
        // renderer sends what is missing first), so it is not cleared; one to draw into is.
        t->picture = target ? soft::Picture(w, h) : soft::Picture::unfilled(w, h);
        t->target = target;
        // Taken before the unique_ptr is moved into the map, which owns the texture from then on
        // and is keyed by this same address.
        DeviceTexture* raw = t.get();
        textures_.emplace(raw, std::move(t));
        return raw;
    }
    void destroyTexture(DeviceTexture* t) override {
        // Queued draws hold pointers to this picture, so they must run before it is freed. If it
        // was the target, drawing falls back to the frame.
        run();
        if (t == target_) target_ = nullptr;
        if (t) plan_.forget(&t->picture);
        textures_.erase(t);
    }
    void updateTexture(DeviceTexture* t, const SDL_Rect* rect, const uint8_t* rgba, int pitch) override {
        if (!t || !rgba) return;
        // Draws queued before the update must still see the old pixels.
        run();
        soft::Picture& p = t->picture;
        SDL_Rect all{0, 0, p.width, p.height}, r = rect ? *rect : all, in;
        // Only the part of the rectangle inside the picture is copied; no overlap means nothing to
        // do. For a rectangle with x = -2 and w = 4, in.x is 0 and in.w is 2, and the source skips
        // 2 pixels, or 8 bytes, in each row.
        if (!SDL_IntersectRect(&r, &all, &in)) return;
        for (int y = 0; y < in.h; ++y) {
            const uint8_t* src = rgba + static_cast<size_t>(y + in.y - r.y) * static_cast<size_t>(pitch) +
                                 static_cast<size_t>(in.x - r.x) * 4;
            uint32_t* dst = p.pixels.data() + static_cast<size_t>(in.y + y) * static_cast<size_t>(p.width) + in.x;
            copyRow(dst, src, in.w);
        }
        // A picture drawn into gets a new version all the same: nothing made from it may stand.
        if (!t->target) soft::markShown(p, in.y, in.y + in.h);
        else soft::forgetShown(p);
    }
    bool setTarget(DeviceTexture* t) override {
        if (t && !t->target) {
            error_ = "not a texture to draw into";
            return false;
        }
        // Must come before target_ changes, since run() draws the queue into the current target. A
        // refused texture returns earlier and leaves queue, target and clip as they were.
        run();
        target_ = t;
        if (t) soft::forgetShown(t->picture);
        // A clip belongs to the target it was set for, so it has to be set again after a switch.
        clip_.reset();
        return true;
    }
    void setClip(const SDL_Rect* rect) override {
        // Turns position and size into edges: x 10 with width 30 becomes 10 to 40. Each queued
        // draw takes its own copy, so changing the clip does not force a run().
        if (rect) clip_ = soft::ClipRect{rect->x, rect->y, rect->x + rect->w, rect->y + rect->h};
        else clip_.reset();
    }
    // Fills the whole target whatever the clip is, as SDL_RenderClear does. It is queued like a
    // draw and so keeps its place in the order.
    void clear(Color4B c) override {
        soft::Draw cmd;
        cmd.fill = true;
        cmd.colour = packed(c);
        cmd.clip = whole();
        run_.draws.push_back(cmd);
    }
    void drawGeometry(DeviceTexture* t, SDL_BlendMode blend, const SDL_Vertex* v, int n, const int* i,
                      int m) override {
        if (!v || n <= 0 || !i || m <= 0) return;
        if (t == target_ && t) return;  // cannot sample what is being drawn
        soft::Draw cmd;
        cmd.texture = t ? &t->picture : nullptr;
        cmd.blend = softBlend(blend);
        cmd.clip = clip_ ? *clip_ : whole();
        // The offsets are taken before the arrays grow. After one quad of 4 corners and 6 indices,
        // the next draw starts at corner 4 and index 6, while its indices stay as the caller
        // numbered them, from 0.
        cmd.firstCorner = run_.corners.size();
        cmd.cornerCount = static_cast<size_t>(n);
        cmd.firstIndex = run_.indices.size();
        cmd.indexCount = static_cast<size_t>(m);
        const auto* c = reinterpret_cast<const soft::Corner*>(v);
        // Corners and indices are copied, so the caller may reuse its arrays at once although the
        // draw happens later.
        run_.corners.insert(run_.corners.end(), c, c + n);
        run_.indices.insert(run_.indices.end(), i, i + m);
        run_.draws.push_back(cmd);
    }
    void flush() override {
        // Queued draws belong to the frame being closed, so they run before the plan is told that
        // it ended.
        run();
        plan_.endFrame();
    }
    void releaseCaches() override {
        run();
        plan_.releaseCaches();
    }
    // Reads the current target, which is the frame only while no texture is set. The size must
    // match exactly, and rgba must have room for w * h * 4 bytes.
    bool readPixels(int w, int h, uint8_t* rgba) override {
        run();
        const soft::Picture& p = current();
        if (w != p.width || h != p.height) {
            error_ = "read size differs from the target";
            return false;
        }
        for (int y = 0; y < h; ++y) {
            const uint32_t* src = p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
            uint8_t* dst = rgba + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(dst, src, static_cast<size_t>(w) * 4);  // red in the lowest byte is RGBA order
                continue;
            }
            // On other byte orders the channels are shifted out one by one, the reverse of
            // copyRow().
            for (int x = 0; x < w; ++x) {
                uint32_t px = src[x];
                dst[x * 4] = static_cast<uint8_t>(px);
                dst[x * 4 + 1] = static_cast<uint8_t>(px >> 8);
                dst[x * 4 + 2] = static_cast<uint8_t>(px >> 16);
                dst[x * 4 + 3] = static_cast<uint8_t>(px >> 24);
            }
        }
        return true;
    }
    std::string error() const override { return error_; }
    // Null stands for the frame. Draws still in the queue are not in the picture yet, as this does
    // not run them.
    const soft::Picture* picture(const DeviceTexture* t) const override { return t ? &t->picture : &frame_; }

private:
    // Counts n in pixels, not bytes, and packs them in the same layout as packed().
    static void copyRow(uint32_t* dst, const uint8_t* src, int n) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(dst, src, static_cast<size_t>(n) * 4);
        } else {
            for (int x = 0; x < n; ++x)
                dst[x] = static_cast<uint32_t>(src[x * 4]) | (static_cast<uint32_t>(src[x * 4 + 1]) << 8) |
                         (static_cast<uint32_t>(src[x * 4 + 2]) << 16) | (static_cast<uint32_t>(src[x * 4 + 3]) << 24);
        }
    }
    soft::Picture& current() { return target_ ? target_->picture : frame_; }
    soft::ClipRect whole() {
        const soft::Picture& p = current();
        return soft::ClipRect{0, 0, p.width, p.height};
    }
    // Called before anything that reads or changes pixels, frees a texture or switches the target.
    // The last argument tells the plan whether it draws into the frame itself rather than a
    // texture.
    void run() { plan_.draw(current(), run_, bands_, target_ == nullptr); }

    soft::Picture frame_;
    // Not owned: it points to an entry of textures_, or is null for the frame.
    DeviceTexture* target_ = nullptr;
    // Empty means no clip, and draws then get the whole target.
    std::optional<soft::ClipRect> clip_;
    std::unordered_map<DeviceTexture*, std::unique_ptr<DeviceTexture>> textures_;
    // The queue: draws in call order, with the corners and indices they refer to by offset.
    soft::DrawRun run_;
    soft::FramePlan plan_;
    soft::Bands bands_;
    std::string error_;
};

}  // namespace

// Ownership of the renderer passes to the device.
std::unique_ptr<DrawDevice> makeSdlDevice(SDL_Renderer* renderer) { return std::make_unique<SdlDevice>(renderer); }

std::unique_ptr<DrawDevice> makeSoftDevice(int width, int height, int threads, bool skipUnseen) {
    return std::make_unique<SoftDevice>(width, height, threads, skipUnseen);
}

}  // namespace engine::backend
