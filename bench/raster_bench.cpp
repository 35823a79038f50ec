// Our headless rasteriser against its anchors, on one thread at 540x960: pixman (Debian's
// libpixman-1, here only) doing the same work, and the memory floor (writing the frame's
// drawn pixels and reading the pictures they come from at memory speed). The draws are the
// game's two commonest: a 680x1024 opaque backdrop scaled to cover the frame (bilinear), and
// half-transparent pictures drawn upright at their own size over it. pixman works on
// premultiplied pixels, ours on straight alpha; the pictures are made once for each.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "engine/backend/soft/SoftRaster.h"

namespace {

using namespace engine::backend::soft;

constexpr int kW = 540, kH = 960, kBackW = 680, kBackH = 1024, kSprite = 200, kSprites = 6;
constexpr float kScale = 960.f / 1024.f;  // the backdrops' cover scale at 540x960

uint32_t texel(int x, int y, bool opaque) {
    uint32_t r = static_cast<uint32_t>(x * 7) & 255u, g = static_cast<uint32_t>(y * 5) & 255u, b = 180;
    uint32_t a = opaque ? 255u : static_cast<uint32_t>((x + y) % 3 == 0 ? 0 : (x * y) % 200 + 40);
    return r | (g << 8) | (b << 16) | (a << 24);
}

Picture picture(int w, int h, bool opaque) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.pixels[static_cast<size_t>(y * w + x)] = texel(x, y, opaque);
    markShown(p, 0, h);
    return p;
}

// The same pixels premultiplied, as pixman takes them.
std::vector<uint32_t> premultiplied(const Picture& p) {
    std::vector<uint32_t> out(p.pixels.size());
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t v = p.pixels[i], a = v >> 24;
        auto ch = [&](int s) { return ((((v >> s) & 255u) * a + 127) / 255) << s; };
        out[i] = ch(0) | ch(8) | ch(16) | (a << 24);
    }
    return out;
}

Corner corner(float x, float y, float u, float v) { return Corner{x, y, 255, 255, 255, 255, u, v}; }

void ours(benchmark::State& state) {
    Picture frame(kW, kH), back = picture(kBackW, kBackH, true), sprite = picture(kSprite, kSprite, false);
    const int quad[6] = {0, 1, 2, 2, 1, 3};
    const float bw = kBackW * kScale, bh = kBackH * kScale, bx = (kW - bw) / 2;
    const Corner backQuad[4] = {corner(bx, 0, 0, 0), corner(bx + bw, 0, 1, 0), corner(bx, bh, 0, 1),
                                corner(bx + bw, bh, 1, 1)};
    const bool backdrop = state.range(0) != 2, sprites = state.range(0) != 1;
    for (auto _ : state) {
        if (backdrop) fillTriangles(frame, ClipRect{0, 0, kW, kH}, &back, Blend::Copy, backQuad, 4, quad, 6);
        for (int k = 0; sprites && k < kSprites; ++k) {
            float x = static_cast<float>(20 + k * 50), y = static_cast<float>(60 + k * 130);
            const Corner q[4] = {corner(x, y, 0, 0), corner(x + kSprite, y, 1, 0), corner(x, y + kSprite, 0, 1),
                                 corner(x + kSprite, y + kSprite, 1, 1)};
            fillTriangles(frame, ClipRect{0, 0, kW, kH}, &sprite, Blend::Over, q, 4, quad, 6);
        }
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
}

void withPixman(benchmark::State& state) {
    std::vector<uint32_t> frame(static_cast<size_t>(kW) * kH);
    std::vector<uint32_t> back = premultiplied(picture(kBackW, kBackH, true));
    std::vector<uint32_t> sprite = premultiplied(picture(kSprite, kSprite, false));
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8b8g8r8, kW, kH, frame.data(), kW * 4);
    pixman_image_t* b = pixman_image_create_bits(PIXMAN_a8b8g8r8, kBackW, kBackH, back.data(), kBackW * 4);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8b8g8r8, kSprite, kSprite, sprite.data(), kSprite * 4);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / kScale), pixman_double_to_fixed(1 / kScale));
    pixman_image_set_transform(b, &t);
    pixman_image_set_filter(b, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(b, PIXMAN_REPEAT_PAD);
    const int bx = static_cast<int>((kW - kBackW * kScale) / 2);
    const bool backdrop = state.range(0) != 2, sprites = state.range(0) != 1;
    for (auto _ : state) {
        if (backdrop) pixman_image_composite32(PIXMAN_OP_SRC, b, nullptr, dst, -bx, 0, 0, 0, 0, 0, kW, kH);
        for (int k = 0; sprites && k < kSprites; ++k)
            pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, dst, 0, 0, 0, 0, 20 + k * 50, 60 + k * 130, kSprite,
                                     kSprite);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(b);
    pixman_image_unref(dst);
}

// Every drawn pixel written once and every picture's texel read once, at memcpy speed.
void memoryFloor(benchmark::State& state) {
    std::vector<uint32_t> frame(static_cast<size_t>(kW) * kH), back(static_cast<size_t>(kW) * kH),
        sprite(static_cast<size_t>(kSprite) * kSprite);
    const bool backdrop = state.range(0) != 2, sprites = state.range(0) != 1;
    for (auto _ : state) {
        if (backdrop) std::memcpy(frame.data(), back.data(), frame.size() * 4);
        for (int k = 0; sprites && k < kSprites; ++k)
            for (int y = 0; y < kSprite; ++y)
                std::memcpy(frame.data() + static_cast<size_t>(60 + k * 130 + y) * kW + 20 + k * 50,
                            sprite.data() + static_cast<size_t>(y) * kSprite, kSprite * 4);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

// 0: the whole frame, 1: the backdrop alone, 2: the pictures over it alone.
BENCHMARK(ours)->Name("BM_RasterFrame/ours")->DenseRange(0, 2);
BENCHMARK(withPixman)->Name("BM_RasterFrame/pixman")->DenseRange(0, 2);
BENCHMARK(memoryFloor)->Name("BM_RasterFrame/memory_floor")->DenseRange(0, 2);
