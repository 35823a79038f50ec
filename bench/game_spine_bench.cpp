// The game's start-up and scene changes on the headless backend (the driver's backend):
// launch to the first drawn frame, and the build step of a scene change.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/GameBenchSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixScreenManager.h"

using namespace engine;
using gamebench::Run;
using gamebench::ScratchDir;

// Launch (stack, saved state, the logo scene) and the first frame stepped and drawn.
static void BM_LaunchToFirstDrawnFrame(benchmark::State& state) {
    ScratchDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Run run(dir.path);
            TextureCache::getInstance()->removeAllTextures();  // as in a fresh process
            state.ResumeTiming();
            run.backend.launch();
            run.backend.frame();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToFirstDrawnFrame)->Unit(benchmark::kMillisecond);

// The frame behind the curtain in which the new scene view is built, after the caches were
// purged (as the curtain's sequence does), so the view's pictures load again.
static void BM_SceneChangeBuildStep(benchmark::State& state) {
    ScratchDir dir;
    Run run(dir.path);
    run.backend.launch();
    auto* screens = game::BrixScreenManager::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        screens->changeScene(game::SCENE_LOGO, false);
        game::BrixMainLayer::getInstance()->removeAllChildren();
        Director::getInstance()->purgeCachedData();
        state.ResumeTiming();
        screens->loadingCallBack();
    }
}
BENCHMARK(BM_SceneChangeBuildStep)->Unit(benchmark::kMicrosecond);

// The frame behind the curtain that builds a scene on its first visit (nothing of it cached):
// /1 with its pictures decoded ahead while the curtain closed, /0 with the decoding dropped,
// so that the build decodes them itself (as before the preload). Per scene: 3 the map, 5 the
// take-tooth scene.
static void BM_FirstVisitBuildStep(benchmark::State& state) {
    constexpr int kFramesBeforeBuild = 53;  // the build comes 0.9 s after the change
    const auto scene = static_cast<int32_t>(state.range(0));
    const bool preloaded = state.range(1) != 0;
    ScratchDir dir;
    Run run(dir.path);
    run.backend.launch();
    auto* screens = game::BrixScreenManager::getInstance();
    auto* textures = TextureCache::getInstance();
    for (auto _ : state) {
        state.PauseTiming();
        textures->finishPreloading(10'000);
        textures->removeAllTextures();
        screens->changeScene(scene, true);
        for (int i = 0; i < kFramesBeforeBuild; ++i) run.backend.step();
        if (preloaded) textures->finishPreloading(10'000);
        else textures->stopPreloading();
        state.ResumeTiming();
        run.backend.step();
        state.PauseTiming();
        for (int i = 0; i < 102; ++i) run.backend.step();  // the rest of the curtain
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstVisitBuildStep)->ArgsProduct({{3, 5}, {0, 1}})->Unit(benchmark::kMillisecond);

// A whole change with the curtain, stepped to its end (2.6 s of game time, 156 frames).
static void BM_SceneChangeWithCurtain(benchmark::State& state) {
    ScratchDir dir;
    Run run(dir.path);
    run.backend.launch();
    auto* screens = game::BrixScreenManager::getInstance();
    for (auto _ : state) {
        screens->changeScene(game::SCENE_LOGO, true);
        for (int i = 0; i < 156; ++i) run.backend.step();
    }
}
BENCHMARK(BM_SceneChangeWithCurtain)->Unit(benchmark::kMillisecond);

// The desktop host's side of the Java host's frame figure (bench/jvm/FrameCost.java): the first
// 600 frames after launch with consent given (logo, splash, curtain, home scene) and the 600
// after them (the home scene), stepped without drawing; the counters give the mean frame of each.
static void BM_StartUpFramesDesktopHost(benchmark::State& state) {
    constexpr int kFrames = 600;
    ScratchDir dir;
    double phase[2] = {0, 0};
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Run run(dir.path);
            TextureCache::getInstance()->removeAllTextures();  // as in a fresh process
            run.backend.launch();
            state.ResumeTiming();
            for (int i = 0; i < 2 * kFrames; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                run.backend.step();
                phase[i / kFrames] +=
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            }
            state.PauseTiming();
        }
        ++runs;
        state.ResumeTiming();
    }
    state.counters["startup_frame_us"] = phase[0] / (double(runs) * kFrames);
    state.counters["home_frame_us"] = phase[1] / (double(runs) * kFrames);
}
BENCHMARK(BM_StartUpFramesDesktopHost)->Unit(benchmark::kMillisecond);
