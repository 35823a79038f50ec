#pragma once
// The render backend: triangles are flipped from our y-up space into SDL's y-down one and
// queued; a batch goes out to the draw device (SDL's renderer in a window, our software
// rasteriser headless) as one geometry call when the texture, blend mode, clip or target
// changes, or the frame ends.
#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/backend/sdl/DrawDevice.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Texture.h"

namespace engine::backend {

class SdlRenderer : public Renderer {
public:
    // Takes ownership of `renderer`.
    explicit SdlRenderer(SDL_Renderer* renderer);
    explicit SdlRenderer(std::unique_ptr<DrawDevice> device);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4B clear) override;
    void endFrame() override;
    Size getTargetSize() const override;
    void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t count, const uint16_t* indices,
                       size_t indexCount, BlendMode blend) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;
    Rect getVisibleRect() const override;
    void pushTarget(Texture2D* target, Color4B clear) override;
    void popTarget() override;
    std::vector<uint8_t> readPixels(int& width, int& height) override;
    bool prepareTexture(Texture2D* texture, int rows) override;
    size_t getBatchCount() const override { return lastStats_.batches; }
    DrawStats getDrawStats() const override { return lastStats_; }

    // SDL's renderer when drawing through it (to present a window); null otherwise.
    SDL_Renderer* sdl() const { return device_->sdl(); }
    // The device's texture for `texture`, uploaded (again) when needed; null on failure. A
    // file's picture gives up its copy in memory once uploaded (Texture2D::dropPixels).
    DeviceTexture* textureFor(Texture2D* texture);
    // The renderer's textures are gone (SDL_RENDER_DEVICE_RESET): each is made and uploaded
    // again on its next draw.
    void forgetTextures();
    // Memory is short: the device lets go of what it keeps only to draw faster.
    void releaseCaches() { device_->releaseCaches(); }

private:
    struct Clip {
        Rect rect;
        bool empty = false;
    };
    struct Level {
        RefPtr<Texture2D> target;  // null: the output
        std::vector<Clip> clips;
    };

    // A batch kept back until the frame ends, so that one hidden under a later opaque picture
    // over the whole output can be dropped.
    struct Deferred {
        RefPtr<Texture2D> texture;
        DeviceTexture* deviceTexture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool clipped = false;
        SDL_Rect clip{};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        double area = 0;
    };

    // Lets a file's picture give up its copy in memory (Texture2D::dropPixels).
    void dropCopy(Texture2D* texture);
    void flush();
    // Sends the kept-back batches to SDL in order.
    void replay();
    // Drops the kept-back batches: an opaque picture over the whole output comes next.
    // Drops the batches kept back, hidden under an opaque picture over the output; with
    // `everyPixel` (the picture covers every pixel whole) the frame's clear too.
    void dropHidden(bool everyPixel);
    void issue(DeviceTexture* texture, SDL_BlendMode blend, const std::vector<SDL_Vertex>& v,
               const std::vector<int>& i);
    bool atOutput() const { return levels_.size() == 1 && !levels_.back().target; }
    // An opaque quad over the whole output with no clip narrower than it.
    bool coversOutput(Texture2D* texture, const Vertex q[4], BlendMode blend) const;
    // Of a quad that covers the output (coversOutput): whether it fills every pixel whole.
    bool coversEveryPixel(const Vertex q[4]) const;
    bool currentClipRect(SDL_Rect& out) const;
    // Adds triangles (indexed or three at a time) to the batch, flipped into SDL's space.
    void enqueue(Texture2D* texture, DeviceTexture* deviceTex, bool solid, const Vertex* v, size_t count,
                 const uint16_t* indices, size_t indexCount, BlendMode blend, double area);
    void applyClip();
    bool clippedOut() const;
    int targetHeight() const;

    std::unique_ptr<DrawDevice> device_;
    // Bindings check this to know whether their SDL texture still belongs to a live renderer.
    std::shared_ptr<int> life_;
    unsigned generation_ = 0;  // counts forgetTextures
    // Bytes of pictures' copies freed since the heap was last handed back to the system.
    static constexpr size_t kTrimAfterBytes = 4u << 20;
    size_t droppedBytes_ = 0;
    std::vector<Level> levels_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    RefPtr<Texture2D> batchTexture_;
    // SDL's software renderer blends untextured geometry normally whatever the mode asks, so
    // additive fills are drawn through a small white picture (on every device, alike).
    RefPtr<Texture2D> white_;
    DeviceTexture* batchDeviceTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    bool batchOpaque_ = true;  // opaque texture and alpha 255 everywhere: copied, not blended
    double batchArea_ = 0;
    std::vector<Deferred> deferred_;
    size_t deferredUsed_ = 0;  // deferred_ keeps its vectors' memory between frames
    // The frame's clear, sent with the first batch kept back; dropped with them when an opaque
    // picture covers every pixel of the output.
    std::optional<Color4B> pendingClear_;
    DeviceTexture* lastFlushedTexture_ = nullptr;
    DrawStats stats_, lastStats_;
    std::vector<Vertex> cut_;  // triangles left after cutting, reused between draws
};

}  // namespace engine::backend
