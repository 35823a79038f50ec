/*
 * Turns a list of quads into one vertex and index batch and draws it with a single
 * SDL_RenderGeometry call on a software renderer over an offscreen surface. The constructor makes
 * surface, renderer and texture in that order and stops at the first failure, so a texture means
 * that all three exist. drawFrame() needs isReady() to be true.
 */
#include "engine/backend/bench/SdlGeometryBaseline.h"

#include <SDL.h>

#include <cmath>

namespace enginebench {

struct SdlGeometryBaseline::Impl {
    int w = 0, h = 0, tw = 0, th = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

SdlGeometryBaseline::SdlGeometryBaseline(int width, int height, int texWidth, int texHeight,
                                         const std::vector<uint8_t>& rgba)
    : impl_(std::make_unique<Impl>()) {
    impl_->w = width;
    impl_->h = height;
    impl_->tw = texWidth;
    impl_->th = texHeight;
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!impl_->surface) return;
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (!impl_->renderer) return;
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texWidth,
                                       texHeight);
    if (!impl_->texture) return;
    // The rows are tightly packed: rgba must hold texWidth * texHeight * 4 bytes.
    SDL_UpdateTexture(impl_->texture, nullptr, rgba.data(), texWidth * 4);
    SDL_SetTextureBlendMode(impl_->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(impl_->texture, SDL_ScaleModeLinear);
}

SdlGeometryBaseline::~SdlGeometryBaseline() {
    // Frees the texture too, and goes before the surface it draws into.
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

bool SdlGeometryBaseline::isReady() const { return impl_->texture != nullptr; }

void SdlGeometryBaseline::drawFrame(const std::vector<BaselineQuad>& quads) {
    Impl& m = *impl_;
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
    SDL_RenderClear(m.renderer);
    // Clearing keeps the capacity, so later frames of the same size allocate nothing.
    m.vertices.clear();
    m.indices.clear();
    const float hw = m.tw * 0.5f, hh = m.th * 0.5f, H = static_cast<float>(m.h);
    for (const BaselineQuad& q : quads) {
        float rad = q.rotation * 3.14159265f / 180.0f;
        // At 90 degrees and scale 1, c is about 0 and s about 1, so corner (hw, hh) lands at (hh,
        // -hw) from the centre.
        float c = std::cos(rad) * q.scale, s = std::sin(rad) * q.scale;
        SDL_Color col{q.r, q.g, q.b, q.a};
        const float cx[4] = {-hw, hw, -hw, hw}, cy[4] = {-hh, -hh, hh, hh};
        // The corners run bottom-left, bottom-right, top-left, top-right; v is 1 at the bottom
        // because texture rows start at the top.
        const float u[4] = {0, 1, 0, 1}, v[4] = {1, 1, 0, 0};
        int base = static_cast<int>(m.vertices.size());
        for (int k = 0; k < 4; ++k) {
            // Clockwise in y-up space, then flipped into SDL's y-down frame.
            float x = c * cx[k] + s * cy[k] + q.x;
            float y = -s * cx[k] + c * cy[k] + q.y;
            m.vertices.push_back(SDL_Vertex{SDL_FPoint{x, H - y}, col, SDL_FPoint{u[k], v[k]}});
        }
        // Two triangles share the diagonal between corners 1 and 2.
        for (int k : {0, 1, 2, 2, 1, 3}) m.indices.push_back(base + k);
    }
    SDL_RenderGeometry(m.renderer, m.texture, m.vertices.data(), static_cast<int>(m.vertices.size()),
                       m.indices.data(), static_cast<int>(m.indices.size()));
    // SDL queues its draws; without the flush the rasterising could fall outside this call and its
    // timing.
    SDL_RenderFlush(m.renderer);
}

}  // namespace enginebench
