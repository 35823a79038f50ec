// Drawing cost at 1080x1920 headless: N transformed, tinted, half-transparent sprites a frame
// through the engine (scene graph, sprites, batching renderer) against the same quads from a
// hand-written SDL_RenderGeometry loop. The ratio of the two is the engine's overhead.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/backend/bench/SdlGeometryBaseline.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr int kW = 1080, kH = 1920, kTex = 32;

// Red and green are ramps that end at 31 * 8 = 248 and so fit a byte. Texels where x + y is a
// multiple of 7 get alpha 128, so blending is needed even before the sprite's own opacity counts.
std::vector<uint8_t> picture() {
    std::vector<uint8_t> px(kTex * kTex * 4);
    for (int y = 0; y < kTex; ++y)
        for (int x = 0; x < kTex; ++x) {
            // Rows are stored one after another, four bytes a texel: x = 3, y = 2 starts at (2 *
            // 32 + 3) * 4 = 268.
            uint8_t* p = &px[(y * kTex + x) * 4];
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = 200;
            p[3] = (x + y) % 7 == 0 ? 128 : 255;
        }
    return px;
}

// The same layout for both sides: fixed seed, spread over the frame.
std::vector<enginebench::BaselineQuad> layout(int n) {
    // Seeding on each call makes both benchmarks draw the same numbers. Braced initialisers are
    // evaluated left to right, so reordering the fields below would change the layout on both
    // sides.
    seedRandom(7);
    std::vector<enginebench::BaselineQuad> quads;
    for (int i = 0; i < n; ++i)
        quads.push_back({static_cast<float>(randomMod(kW)), static_cast<float>(randomMod(kH)),
                         static_cast<float>(randomMod(360)), 0.75f + static_cast<float>(randomMod(100)) / 100.0f,
                         static_cast<uint8_t>(128 + randomMod(128)), static_cast<uint8_t>(128 + randomMod(128)),
                         static_cast<uint8_t>(128 + randomMod(128)), static_cast<uint8_t>(160 + randomMod(96))});
    return quads;
}
}  // namespace

// range(1): threads filling the frame (0: the backend's default).
static void BM_EngineSprites(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Director::getInstance()->reset();
    {
        // The inner scope bounds the backend's life: the Director is reset at its end, while the
        // backend still exists.
        HeadlessBackend backend(Size(kW, kH), HeadlessBackend::Output::Offscreen, static_cast<int>(state.range(1)));
        auto scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        auto tex = Texture2D::createWithPixels(kTex, kTex, picture());
        for (const auto& q : layout(n)) {
            auto s = Sprite::createWithTexture(tex);
            s->setPosition(q.x, q.y);
            s->setRotation(q.rotation);
            s->setScale(q.scale);
            s->setColor({q.r, q.g, q.b});
            s->setOpacity(q.a);
            scene->addChild(s);
        }
        // Only drawing is timed. The sprites are built once before the loop and do not change
        // between frames.
        for (auto _ : state) backend.draw();
        state.counters["batches"] = static_cast<double>(Director::getInstance()->getRenderer()->getBatchCount());
        // Items are sprites, so the reported rate is sprites per second, as in the hand-written
        // benchmark.
        state.SetItemsProcessed(state.iterations() * n);
        Director::getInstance()->reset();
    }
}
// Wall time is used because the frame may be filled by several threads, whose work the main
// thread's CPU time would not show.
BENCHMARK(BM_EngineSprites)->Args({1000, 1})->Args({5000, 1})->Args({1000, 0})->Args({5000, 0})->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_HandWrittenSdlGeometry(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    enginebench::SdlGeometryBaseline baseline(kW, kH, kTex, kTex, picture());
    // The check comes before the timing loop, and SkipWithError does not leave the function by
    // itself, hence the return.
    if (!baseline.isReady()) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    auto quads = layout(n);
    for (auto _ : state) baseline.drawFrame(quads);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HandWrittenSdlGeometry)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
