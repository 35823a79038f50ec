// The game's start-up and scene changes on the headless backend (the driver's backend):
// launch to the first drawn frame, and the build step of a scene change.
#include <benchmark/benchmark.h>

#include "bench/GameBenchSupport.h"
#include "engine/scene/Director.h"
#include "game/shell/BrixLayers.h"
#include "game/shell/BrixScreenManager.h"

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
            Director::getInstance()->purgeCachedData();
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
