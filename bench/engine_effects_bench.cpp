// Particle cost: 10 systems of 200 live particles each, one frame's update and drawing.
// BM_ParticlesUpdate is the simulation alone; BM_ParticlesUpdateBuild also builds every
// vertex into a renderer that drops them (the engine's own drawing cost); BM_ParticlesFrame
// draws into the 540x960 headless frame (SDL's software rasteriser included).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
constexpr int kSystems = 10, kPerSystem = 200;

// Takes the triangles and throws them away.
class NullRenderer : public Renderer {
public:
    void beginFrame(Color4B) override {}
    void endFrame() override {}
    Size getTargetSize() const override { return {540, 960}; }
    void drawTriangles(Texture2D*, const Vertex* v, size_t count, const uint16_t*, size_t indexCount,
                       BlendMode) override {
        // The totals run over all frames drawn with this renderer; the benchmark divides them by
        // its iterations.
        vertices += count;
        indices += indexCount;
        // Using the last vertex keeps the compiler from dropping the work that built the array.
        // The test guards against count - 1 wrapping around for an empty draw.
        if (count) benchmark::DoNotOptimize(v[count - 1]);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void pushTarget(Texture2D*, Color4B) override {}
    void popTarget() override {}
    std::vector<uint8_t> readPixels(int& w, int& h) override {
        w = h = 0;
        return {};
    }
    size_t getBatchCount() const override { return 0; }
    size_t vertices = 0, indices = 0;
};

// A white 16x16 square whose alpha cuts out a disc. Texel 0 is at (-8, -8), 64 + 64 = 128, so
// transparent; texel 136 is at (0, 0), so opaque.
std::vector<uint8_t> dot() {
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int i = 0; i < 16 * 16; ++i) {
        int x = i % 16 - 8, y = i / 16 - 8;
        px[i * 4 + 3] = static_cast<uint8_t>(x * x + y * y < 64 ? 255 : 0);
    }
    return px;
}

// Ten endless systems, half in each mode, run until each holds its 200 particles.
RefPtr<Scene> particleScene(Texture2D* texture) {
    seedRandom(11);
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < kSystems; ++i) {
        ParticleConfig c;
        // Mode and blend below both follow the parity of i: even systems are Gravity with Normal
        // blending, odd ones Radius with Additive, five of each. Neighbours in the scene therefore
        // differ in blend mode.
        c.mode = i % 2 ? ParticleConfig::Mode::Radius : ParticleConfig::Mode::Gravity;
        c.maxParticles = kPerSystem;
        c.life = 2;
        // At 60 steps a second this allows 50 new particles a step, so 200 are reached in about 4
        // steps. With a life of 2 s only some 100 die each second, fewer than 2 a step.
        c.emissionRate = 3000;  // refills within the frame whatever dies
        c.startSize = 12;
        c.startSizeVar = 4;
        c.endSize = 4;
        c.startColor = {1, 0.8f, 0.5f, 1};
        c.endColor = {0.6f, 0.4f, 1, 0};
        c.angleVar = 180;
        c.speed = 80;
        c.speedVar = 30;
        c.gravity = {0, -60};
        c.radialAccel = 10;
        c.tangentialAccel = 20;
        c.startRadius = 100;
        c.endRadius = 10;
        c.rotatePerSecond = 90;
        c.startSpinVar = 180;
        c.endSpin = 360;
        c.blend = i % 2 ? BlendMode::Additive : BlendMode::Normal;
        auto ps = ParticleSystem::create(c);
        ps->setTexture(texture);
        // The systems lie on a diagonal that ends at (465, 740) for i = 9, so their centres stay
        // inside the 540x960 frame.
        ps->setPosition(60 + 45.0f * i, 200 + 60.0f * i);
        scene->addChild(ps);
    }
    // One second of game time, run before any timing starts, so the filling-up phase is not
    // measured.
    for (int f = 0; f < 60; ++f) Director::getInstance()->stepFrame(1.0 / 60);
    return scene;
}

size_t liveParticles(Scene* scene) {
    size_t n = 0;
    // The cast is unchecked: it relies on particleScene adding nothing but particle systems to the
    // scene.
    for (auto& c : scene->getChildren()) n += static_cast<ParticleSystem*>(c.get())->getParticleCount();
    return n;
}
}  // namespace

static void BM_ParticlesUpdate(benchmark::State& state) {
    Director::getInstance()->reset();
    auto tex = Texture2D::createWithPixels(16, 16, dot());
    auto scene = particleScene(tex);
    for (auto _ : state) Director::getInstance()->stepFrame(1.0 / 60);
    // Shows the load that was really simulated; full systems give 10 * 200 = 2000.
    state.counters["particles"] = static_cast<double>(liveParticles(scene));
    // The local reference is given up before the reset, so it does not keep the scene alive past
    // it.
    scene = nullptr;
    Director::getInstance()->reset();
}
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);

static void BM_ParticlesUpdateBuild(benchmark::State& state) {
    Director::getInstance()->reset();
    NullRenderer renderer;
    // The Director gets a pointer to a local object, so it has to be detached again before this
    // function returns.
    Director::getInstance()->setRenderer(&renderer);
    auto tex = Texture2D::createWithPixels(16, 16, dot());
    auto scene = particleScene(tex);
    for (auto _ : state) {
        Director::getInstance()->stepFrame(1.0 / 60);
        Director::getInstance()->drawFrame();
    }
    state.counters["particles"] = static_cast<double>(liveParticles(scene));
    // The warm-up in particleScene only steps and the loop draws once per iteration, so this
    // division gives the vertices of one frame.
    state.counters["vertices/frame"] = static_cast<double>(renderer.vertices) / static_cast<double>(state.iterations());
    scene = nullptr;
    Director::getInstance()->setRenderer(nullptr);
    Director::getInstance()->reset();
}
BENCHMARK(BM_ParticlesUpdateBuild)->Unit(benchmark::kMicrosecond);

static void BM_ParticlesFrame(benchmark::State& state) {
    Director::getInstance()->reset();
    {
        // The backend must outlive the scene's use of it, so the scene is released and the
        // Director reset inside this block.
        HeadlessBackend backend(Size(540, 960));
        auto tex = Texture2D::createWithPixels(16, 16, dot());
        auto scene = particleScene(tex);
        for (auto _ : state) backend.frame();
        state.counters["particles"] = static_cast<double>(liveParticles(scene));
        scene = nullptr;
        Director::getInstance()->reset();
    }
}
BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMicrosecond);
