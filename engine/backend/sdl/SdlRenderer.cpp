#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/io/Image.h"
#include "engine/scene/ClipGeometry.h"
#include "engine/scene/Texture.h"

namespace engine::backend {

namespace {

struct SdlBinding : TextureBinding {
    std::weak_ptr<int> owner;
    DrawDevice* device = nullptr;  // alive while `owner` is
    DeviceTexture* texture = nullptr;
    unsigned version = 0;
    unsigned generation = 0;  // the renderer's textures were lost since, when it differs
    int rowsSent = -1;        // while prepareTexture sends a picture by rows: how many went; -1 once whole
    ~SdlBinding() override {
        // A destroyed renderer has already freed its textures.
        if (!owner.expired() && texture) device->destroyTexture(texture);
    }
};

// The texture's binding if this renderer (alive as `life`, its textures of `generation`) made it.
SdlBinding* ownBinding(Texture2D* texture, const std::shared_ptr<int>& life, unsigned generation) {
    auto* binding = dynamic_cast<SdlBinding*>(texture->getBinding());
    return binding && binding->owner.lock() == life && binding->generation == generation ? binding : nullptr;
}

// A new binding of this renderer's `deviceTexture` to the texture, replacing any other.
SdlBinding* bind(Texture2D* texture, DeviceTexture* deviceTexture, const std::shared_ptr<int>& life,
                 DrawDevice* device, unsigned generation) {
    auto b = std::make_unique<SdlBinding>();
    b->owner = life;
    b->device = device;
    b->texture = deviceTexture;
    b->version = texture->getVersion();
    b->generation = generation;
    SdlBinding* raw = b.get();
    texture->setBinding(std::move(b));
    return raw;
}

// SDL's software renderer turns an axis-aligned textured quad into a rectangle copy, which
// loses a picture stored turned in its atlas (u running along y). Such quads go out as a fan
// of four triangles around their centre, which it draws as triangles.
bool isTurnedRectangle(const Vertex* v) {
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    for (int k : {1, 2}) {
        Vec2 dp = v[k].position - v[0].position, du = v[k].uv - v[0].uv;
        bool horizontal = same(dp.y, 0) && !same(dp.x, 0), vertical = same(dp.x, 0) && !same(dp.y, 0);
        if (!horizontal && !vertical) return false;  // not axis-aligned: drawn as triangles anyway
        if (horizontal && same(du.x, 0) && !same(du.y, 0)) return true;
        if (vertical && same(du.y, 0) && !same(du.x, 0)) return true;
    }
    return false;
}

bool isQuadOrder(const uint16_t* i, size_t n) {
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
    return n == 6 && std::equal(i, i + 6, kQuad);
}

float areaOf(const Vertex* v, size_t count, const uint16_t* indices, size_t indexCount) {
    float area = 0;
    if (indices) {
        for (size_t i = 0; i + 2 < indexCount; i += 3)
            if (indices[i] < count && indices[i + 1] < count && indices[i + 2] < count)
                area += triangleArea(v[indices[i]].position, v[indices[i + 1]].position, v[indices[i + 2]].position);
    } else {
        for (size_t i = 0; i + 2 < count; i += 3) area += triangleArea(v[i].position, v[i + 1].position, v[i + 2].position);
    }
    return area;
}

SDL_BlendMode sdlBlend(BlendMode m) { return m == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : SdlRenderer(makeSdlDevice(renderer)) {}

SdlRenderer::SdlRenderer(std::unique_ptr<DrawDevice> device)
    : device_(std::move(device)), life_(std::make_shared<int>(0)) {
    levels_.push_back(Level{});
}

SdlRenderer::~SdlRenderer() {
    life_.reset();
    batchTexture_ = nullptr;
    white_ = nullptr;
    deferred_.clear();
    device_.reset();
}

int SdlRenderer::targetHeight() const { return static_cast<int>(getTargetSize().height); }

Size SdlRenderer::getTargetSize() const {
    const Level& top = levels_.back();
    if (top.target) return top.target->getContentSize();
    int w = 0, h = 0;
    device_->outputSize(w, h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

DeviceTexture* SdlRenderer::textureFor(Texture2D* texture) {
    if (SdlBinding* binding = ownBinding(texture, life_, generation_)) {
        if (binding->rowsSent >= 0) {
            // Part sent by prepareTexture: the rest goes now (all of it if the pixels changed since).
            const std::vector<uint8_t>& px = texture->getPixels();
            int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
            int from = binding->version == texture->getVersion() ? binding->rowsSent : 0;
            if (!px.empty() && from < h) {
                SDL_Rect r{0, from, w, h - from};
                device_->updateTexture(binding->texture, &r, px.data() + static_cast<size_t>(from) * w * 4, w * 4);
            }
            binding->rowsSent = -1;
            binding->version = texture->getVersion();
            texture->clearChangedRegion();
        }
        if (!texture->isRenderTarget() && binding->version != texture->getVersion()) {
            // Only what changed goes up again (glyphs added to an atlas page).
            const std::vector<uint8_t>& px = texture->getPixels();
            Rect c = texture->getChangedRegion();
            int w = texture->getPixelsWide();
            if (px.empty()) {
                // Nothing to upload: the picture stays as it was.
            } else if (c.size.width > 0 && c.size.height > 0) {
                SDL_Rect r{static_cast<int>(c.minX()), static_cast<int>(c.minY()), static_cast<int>(c.size.width),
                           static_cast<int>(c.size.height)};
                device_->updateTexture(binding->texture, &r, px.data() + (static_cast<size_t>(r.y) * w + r.x) * 4, w * 4);
            } else {
                device_->updateTexture(binding->texture, nullptr, px.data(), w * 4);
            }
            texture->clearChangedRegion();
            binding->version = texture->getVersion();
        }
        // A file's picture read back by a caller since the upload goes again.
        dropCopy(texture);
        return binding->texture;
    }
    // Still being decoded off the main thread: drawn as nothing until its pixels are in.
    if (texture->isOnItsWay()) return nullptr;
    // A file's picture is decoded again here when its copy went with an earlier renderer.
    const std::vector<uint8_t>* px = nullptr;
    if (!texture->isRenderTarget()) {
        px = &texture->getPixels();
        if (px->empty()) return nullptr;  // its file is gone (logged once): drawn as nothing
    }
    DeviceTexture* t = device_->createTexture(texture->getPixelsWide(), texture->getPixelsHigh(), texture->isRenderTarget());
    if (t && px) {
        device_->updateTexture(t, nullptr, px->data(), texture->getPixelsWide() * 4);
        texture->clearChangedRegion();
    }
    if (!t) {
        ENGINE_LOG_ERROR("cannot create a %dx%d texture: %s", texture->getPixelsWide(), texture->getPixelsHigh(),
                         device_->error().c_str());
        return nullptr;
    }
    bind(texture, t, life_, device_.get(), generation_);
    // The renderer holds the pixels now; a file's picture need not keep its own copy.
    dropCopy(texture);
    return t;
}

bool SdlRenderer::prepareTexture(Texture2D* texture, int rows) {
    if (!texture || texture->isRenderTarget()) return true;
    SdlBinding* binding = ownBinding(texture, life_, generation_);
    if (binding && binding->rowsSent < 0) return true;
    const std::vector<uint8_t>& px = texture->getPixels();
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (px.empty()) return true;  // its file is gone (logged once): drawn as nothing
    if (!binding) {
        DeviceTexture* t = device_->createTexture(w, h, false);
        if (!t) return true;  // the first draw says why
        binding = bind(texture, t, life_, device_.get(), generation_);
        binding->rowsSent = 0;
    }
    if (binding->version != texture->getVersion()) {  // changed meanwhile: from the top again
        binding->version = texture->getVersion();
        binding->rowsSent = 0;
    }
    const int from = binding->rowsSent, n = std::min(std::max(rows, 1), h - from);
    SDL_Rect r{0, from, w, n};
    device_->updateTexture(binding->texture, &r, px.data() + static_cast<size_t>(from) * w * 4, w * 4);
    binding->rowsSent = from + n;
    if (binding->rowsSent < h) return false;
    binding->rowsSent = -1;
    texture->clearChangedRegion();
    dropCopy(texture);
    return true;
}

void SdlRenderer::dropCopy(Texture2D* texture) {
    if (texture->dropPixels())
        droppedBytes_ += static_cast<size_t>(texture->getPixelsWide()) * static_cast<size_t>(texture->getPixelsHigh()) * 4;
}

void SdlRenderer::forgetTextures() {
    // Batches not yet sent name lost textures; the next frame draws everything again.
    vertices_.clear();
    flush();  // with nothing queued, only starts a new batch
    for (size_t k = 0; k < deferredUsed_; ++k) {
        deferred_[k].texture = nullptr;
        deferred_[k].vertices.clear();
        deferred_[k].indices.clear();
    }
    deferredUsed_ = 0;
    lastFlushedTexture_ = nullptr;
    ++generation_;
}

void SdlRenderer::beginFrame(Color4B clear) {
    flush();
    replay();
    if (levels_.size() > 1 || levels_.back().target) device_->setTarget(nullptr);
    levels_.clear();
    levels_.push_back(Level{});
    device_->setClip(nullptr);
    pendingClear_ = clear;
    stats_ = DrawStats{};
    lastFlushedTexture_ = nullptr;
}

void SdlRenderer::endFrame() {
    flush();
    replay();
    device_->flush();
    lastStats_ = stats_;
    // Once a few pictures let their copies go (a scene's first frame), not every frame: the
    // walk over the heap costs up to a millisecond or so.
    if (droppedBytes_ >= kTrimAfterBytes) {
        returnFreedMemory();
        droppedBytes_ = 0;
    }
}

bool SdlRenderer::clippedOut() const {
    const auto& clips = levels_.back().clips;
    return !clips.empty() && clips.back().empty;
}

void SdlRenderer::drawTriangles(Texture2D* texture, const Vertex* v, size_t count, const uint16_t* indices,
                                size_t indexCount, BlendMode blend) {
    if (!v || count == 0 || clippedOut()) return;
    if (texture && count == 4 && indices && indexCount == 6 && isTurnedRectangle(v)) {
        Vertex fan[5] = {v[0], v[1], v[2], v[3], v[0]};
        fan[4].position = (v[0].position + v[1].position + v[2].position + v[3].position) * 0.25f;
        fan[4].uv = (v[0].uv + v[1].uv + v[2].uv + v[3].uv) * 0.25f;
        static const uint16_t kFan[12] = {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0};
        drawTriangles(texture, fan, 5, kFan, 12, blend);
        return;
    }
    bool solid = !texture && blend == BlendMode::Additive;
    if (solid) {
        if (!white_) white_ = Texture2D::createWithImage(Image(4, 4, std::vector<uint8_t>(64, 255)));
        texture = white_.get();
    }
    if (texture && texture == levels_.back().target.get()) return;  // cannot sample what is being drawn

    // Cut to what can show before anything is queued: the rasteriser fills what it is given,
    // inside the target or not.
    const Rect visible = getVisibleRect();
    const float area = areaOf(v, count, indices, indexCount);
    stats_.submittedPixels += area;
    const Coverage coverage = coverageOf(v, count, visible);
    if (coverage == Coverage::Outside) return;
    DeviceTexture* deviceTex = nullptr;
    if (texture) {
        deviceTex = textureFor(texture);
        if (!deviceTex) return;
    }
    switch (coverage) {
        case Coverage::Outside:
            return;
        case Coverage::Inside:
            stats_.visiblePixels += area;
            stats_.drawnPixels += area;
            if (count == 4 && indices && isQuadOrder(indices, indexCount) && coversOutput(texture, v, blend))
                dropHidden(coversEveryPixel(v));
            enqueue(texture, deviceTex, solid, v, count, indices, indexCount, blend, area);
            return;
        case Coverage::Partial:
            break;
    }
    if (count == 4 && indices && isQuadOrder(indices, indexCount) && isAxisAlignedQuad(v)) {
        // Stays one quad, so that the software renderer still copies it as a rectangle.
        Vertex cut[4];
        if (!clipAxisAlignedQuad(v, visible, cut)) return;
        float kept = areaOf(cut, 4, indices, indexCount);
        stats_.visiblePixels += kept;
        stats_.drawnPixels += kept;
        if (coversOutput(texture, cut, blend)) dropHidden(coversEveryPixel(cut));
        enqueue(texture, deviceTex, solid, cut, 4, indices, indexCount, blend, kept);
        return;
    }
    cut_.clear();
    float kept = 0;
    if (indices) {
        for (size_t i = 0; i + 2 < indexCount; i += 3)
            if (indices[i] < count && indices[i + 1] < count && indices[i + 2] < count)
                kept += clipTriangle(v[indices[i]], v[indices[i + 1]], v[indices[i + 2]], visible, cut_);
    } else {
        for (size_t i = 0; i + 2 < count; i += 3) kept += clipTriangle(v[i], v[i + 1], v[i + 2], visible, cut_);
    }
    stats_.visiblePixels += kept;
    stats_.drawnPixels += kept;
    if (!cut_.empty()) enqueue(texture, deviceTex, solid, cut_.data(), cut_.size(), nullptr, 0, blend, kept);
}

void SdlRenderer::enqueue(Texture2D* texture, DeviceTexture* deviceTex, bool solid, const Vertex* v, size_t count,
                          const uint16_t* indices, size_t indexCount, BlendMode blend, double area) {
    if (!vertices_.empty() && (deviceTex != batchDeviceTexture_ || blend != batchBlend_)) flush();
    batchTexture_ = texture;
    batchDeviceTexture_ = deviceTex;
    batchBlend_ = blend;
    batchArea_ += area;
    if (batchOpaque_) {
        batchOpaque_ = !solid && texture && blend == BlendMode::Normal && texture->isOpaque();
        for (size_t i = 0; batchOpaque_ && i < count; ++i) batchOpaque_ = v[i].color.a == 255;
    }

    const float h = static_cast<float>(targetHeight());
    int base = static_cast<int>(vertices_.size());
    for (size_t i = 0; i < count; ++i) {
        SDL_Vertex sv;
        sv.position = SDL_FPoint{v[i].position.x, h - v[i].position.y};
        sv.color = SDL_Color{v[i].color.r, v[i].color.g, v[i].color.b, v[i].color.a};
        // Spread over the white picture: a triangle with one texture coordinate at every
        // corner is drawn as a plain fill again.
        sv.tex_coord = solid ? SDL_FPoint{(i & 1) ? 0.75f : 0.25f, (i & 2) ? 0.75f : 0.25f}
                             : SDL_FPoint{v[i].uv.x, v[i].uv.y};
        vertices_.push_back(sv);
    }
    if (indices) {
        size_t n = indexCount - indexCount % 3;
        for (size_t i = 0; i < n; ++i)
            if (indices[i] < count) indices_.push_back(base + indices[i]);
            else indices_.push_back(base);  // out of range: a degenerate corner, never a stray read
    } else {
        size_t n = count - count % 3;
        for (size_t i = 0; i < n; ++i) indices_.push_back(base + static_cast<int>(i));
    }
}

void SdlRenderer::flush() {
    if (!vertices_.empty() && !indices_.empty()) {
        // Opaque pictures are copied: the same pixels, without the software renderer's blending.
        SDL_BlendMode mode = batchOpaque_ ? SDL_BLENDMODE_NONE : sdlBlend(batchBlend_);
        if (atOutput()) {
            if (deferredUsed_ == deferred_.size()) deferred_.emplace_back();
            Deferred& d = deferred_[deferredUsed_++];
            d.texture = batchTexture_;
            d.deviceTexture = batchDeviceTexture_;
            d.blend = mode;
            d.clipped = currentClipRect(d.clip);
            d.vertices.swap(vertices_);
            d.indices.swap(indices_);
            d.area = batchArea_;
        } else {
            issue(batchDeviceTexture_, mode, vertices_, indices_);
        }
    }
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    batchDeviceTexture_ = nullptr;
    batchOpaque_ = true;
    batchArea_ = 0;
}

void SdlRenderer::issue(DeviceTexture* texture, SDL_BlendMode blend, const std::vector<SDL_Vertex>& v,
                        const std::vector<int>& i) {
    device_->drawGeometry(texture, blend, v.data(), static_cast<int>(v.size()), i.data(), static_cast<int>(i.size()));
    ++stats_.batches;
    if (texture != lastFlushedTexture_) ++stats_.textureSwitches;
    lastFlushedTexture_ = texture;
}

void SdlRenderer::replay() {
    if (pendingClear_) {
        device_->setClip(nullptr);
        device_->clear(*pendingClear_);
        pendingClear_.reset();
    }
    for (size_t k = 0; k < deferredUsed_; ++k) {
        Deferred& d = deferred_[k];
        device_->setClip(d.clipped ? &d.clip : nullptr);
        issue(d.deviceTexture, d.blend, d.vertices, d.indices);
        d.texture = nullptr;
        d.vertices.clear();
        d.indices.clear();
    }
    deferredUsed_ = 0;
    applyClip();
}

void SdlRenderer::dropHidden(bool everyPixel) {
    flush();
    if (everyPixel) pendingClear_.reset();
    for (size_t k = 0; k < deferredUsed_; ++k) {
        Deferred& d = deferred_[k];
        stats_.drawnPixels -= d.area;
        stats_.hiddenPixels += d.area;
        d.texture = nullptr;
        d.vertices.clear();
        d.indices.clear();
    }
    deferredUsed_ = 0;
}

bool SdlRenderer::coversOutput(Texture2D* texture, const Vertex q[4], BlendMode blend) const {
    if (!atOutput() || blend != BlendMode::Normal || !texture || !texture->isOpaque()) return false;
    for (int k = 0; k < 4; ++k)
        if (q[k].color.a != 255) return false;
    if (!isAxisAlignedQuad(q)) return false;
    Size s = getTargetSize();
    float x0 = std::min(q[0].position.x, q[3].position.x), x1 = std::max(q[0].position.x, q[3].position.x);
    float y0 = std::min(q[0].position.y, q[3].position.y), y1 = std::max(q[0].position.y, q[3].position.y);
    if (x0 > 0.5f || y0 > 0.5f || x1 < s.width - 0.5f || y1 < s.height - 0.5f) return false;
    // What was drawn before shows only where a clip keeps this picture away.
    const auto& clips = levels_.back().clips;
    if (clips.empty()) return true;
    const Rect& c = clips.back().rect;
    return !clips.back().empty && c.minX() <= 0.5f && c.minY() <= 0.5f && c.maxX() >= s.width - 0.5f &&
           c.maxY() >= s.height - 0.5f;
}

bool SdlRenderer::coversEveryPixel(const Vertex q[4]) const {
    // Whole pixels: one whose centre lies on the quad's right or bottom edge is not filled.
    Size s = getTargetSize();
    float x0 = std::min(q[0].position.x, q[3].position.x), x1 = std::max(q[0].position.x, q[3].position.x);
    float y0 = std::min(q[0].position.y, q[3].position.y), y1 = std::max(q[0].position.y, q[3].position.y);
    return x0 <= 0 && y0 <= 0 && x1 >= s.width && y1 >= s.height;
}

bool SdlRenderer::currentClipRect(SDL_Rect& out) const {
    const auto& clips = levels_.back().clips;
    if (clips.empty() || clips.back().empty) return false;
    const Rect& r = clips.back().rect;
    float h = static_cast<float>(targetHeight());
    int x0 = static_cast<int>(std::lround(r.minX())), x1 = static_cast<int>(std::lround(r.maxX()));
    int y0 = static_cast<int>(std::lround(h - r.maxY())), y1 = static_cast<int>(std::lround(h - r.minY()));
    out = SDL_Rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    return true;
}

void SdlRenderer::applyClip() {
    SDL_Rect r;
    device_->setClip(currentClipRect(r) ? &r : nullptr);
}

Rect SdlRenderer::getVisibleRect() const {
    Size s = getTargetSize();
    Rect all(0, 0, s.width, s.height);
    const auto& clips = levels_.back().clips;
    if (clips.empty()) return all;
    if (clips.back().empty) return Rect();
    const Rect& c = clips.back().rect;
    float x0 = std::max(all.minX(), c.minX()), y0 = std::max(all.minY(), c.minY());
    float x1 = std::min(all.maxX(), c.maxX()), y1 = std::min(all.maxY(), c.maxY());
    return x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

void SdlRenderer::pushClip(const Rect& rect) {
    flush();
    auto& clips = levels_.back().clips;
    Clip c;
    c.rect = rect;
    c.empty = rect.size.width <= 0 || rect.size.height <= 0;
    if (!clips.empty()) {
        const Clip& outer = clips.back();
        float x0 = std::max(rect.minX(), outer.rect.minX()), y0 = std::max(rect.minY(), outer.rect.minY());
        float x1 = std::min(rect.maxX(), outer.rect.maxX()), y1 = std::min(rect.maxY(), outer.rect.maxY());
        c.rect = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
        c.empty = outer.empty || x1 <= x0 || y1 <= y0;
    }
    // Less than half a pixel left draws nothing (SDL would read a zero size as "no clip").
    if (std::lround(c.rect.maxX()) <= std::lround(c.rect.minX()) ||
        std::lround(c.rect.maxY()) <= std::lround(c.rect.minY()))
        c.empty = true;
    clips.push_back(c);
    applyClip();
}

void SdlRenderer::popClip() {
    auto& clips = levels_.back().clips;
    if (clips.empty()) return;
    flush();
    clips.pop_back();
    applyClip();
}

void SdlRenderer::pushTarget(Texture2D* target, Color4B clear) {
    if (!target || !target->isRenderTarget()) {
        ENGINE_LOG_ERROR("pushTarget: not a render target");
        return;
    }
    DeviceTexture* t = textureFor(target);
    if (!t) return;
    flush();
    // A kept-back batch that shows this target must show what it holds now.
    for (size_t k = 0; k < deferredUsed_; ++k)
        if (deferred_[k].texture.get() == target) {
            replay();
            break;
        }
    if (!device_->setTarget(t)) {
        ENGINE_LOG_ERROR("cannot draw into a texture: %s", device_->error().c_str());
        DeviceTexture* back = levels_.back().target ? textureFor(levels_.back().target.get()) : nullptr;
        device_->setTarget(back);
        return;
    }
    levels_.push_back(Level{target, {}});
    device_->setClip(nullptr);
    device_->clear(clear);
}

void SdlRenderer::popTarget() {
    if (levels_.size() <= 1) return;
    flush();
    levels_.pop_back();
    DeviceTexture* back = levels_.back().target ? textureFor(levels_.back().target.get()) : nullptr;
    device_->setTarget(back);
    applyClip();
}

std::vector<uint8_t> SdlRenderer::readPixels(int& width, int& height) {
    flush();
    if (atOutput()) replay();
    Size s = getTargetSize();
    width = static_cast<int>(s.width);
    height = static_cast<int>(s.height);
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (out.empty()) return out;
    // Reads the whole target, whatever clip is in force.
    if (!device_->readPixels(width, height, out.data())) {
        ENGINE_LOG_ERROR("cannot read the frame back: %s", device_->error().c_str());
        out.clear();
        width = height = 0;
    }
    return out;
}

}  // namespace engine::backend
