// The dress-up and show scenes on the headless backend: a frame of the dress-up scene with
// every category worn and four of them (hair, sparkles, wings, dress) on skeletons, and a
// frame of the show scene after 10 minutes of fireworks (200 finished particle systems still
// on the effect layer) against one just entered.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>

#include "bench/GameBenchSupport.h"
#include "engine/scene/ParticleSystem.h"
#include "game/framework/BrixData.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixScreenManager.h"

using namespace engine;
using gamebench::Run;
using gamebench::ScratchDir;

namespace {

// Resident memory now.
long rssKb() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

size_t nodesBelow(const Node* n) {
    size_t count = 1;
    for (auto& c : n->getChildren()) count += nodesBelow(c.get());
    return count;
}

// Hair 2, sparkles 3, wings 4 and dress 5 are skeletons; shoes, headwear and item pictures.
void wearEverything() {
    auto* d = game::BrixData::getInstance();
    d->setDressTouFa(2);
    d->setDressLiZi(3);
    d->setDressChiBang(4);
    d->setDressLianYiQun(5);
    d->setDressXieZi(6);
    d->setDressTouShi(7);
    d->setDressShouChi(8);
}

void enter(Run& run, int scene) {
    run.backend.launch();
    wearEverything();
    game::BrixScreenManager::getInstance()->changeScene(scene, false);
    run.backend.step();
}

void countParticles(benchmark::State& state) {
    size_t systems = 0, live = 0, capacity = 0;
    for (auto& c : game::BrixEffectLayer::getInstance()->getChildren())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
            ++systems;
            live += p->getParticleCount();
            capacity += p->getParticleCapacity();
        }
    state.counters["systems"] = static_cast<double>(systems);
    state.counters["live"] = static_cast<double>(live);
    state.counters["capacity"] = static_cast<double>(capacity);
    state.counters["nodes"] = static_cast<double>(nodesBelow(Director::getInstance()->getRunningScene()));
}

}  // namespace

// One frame stepped (skeletons, timeline, float) and drawn; scene_rss_kb is the resident
// memory the launch and the entry added (pictures, atlases, skeleton data), in a process
// where nothing ran before (filter this benchmark alone).
static void BM_DressUpFrame(benchmark::State& state) {
    ScratchDir dir;
    Run run(dir.path);
    Director::getInstance()->purgeCachedData();
    long before = rssKb();
    enter(run, game::SCENE_DRESSUP);
    run.backend.frame();
    // Freed memory stays resident, so only the process's first entry tells what it costs.
    static long firstEntry = rssKb() - before;
    state.counters["scene_rss_kb"] = static_cast<double>(firstEntry);
    for (auto _ : state) run.backend.frame();
    countParticles(state);
}
BENCHMARK(BM_DressUpFrame)->Unit(benchmark::kMicrosecond);

// The same frame stepped only.
static void BM_DressUpStep(benchmark::State& state) {
    ScratchDir dir;
    Run run(dir.path);
    enter(run, game::SCENE_DRESSUP);
    for (auto _ : state) run.backend.step();
    countParticles(state);
}
BENCHMARK(BM_DressUpStep)->Unit(benchmark::kMicrosecond);

// Stepped and drawn, just entered (0) or after 10 minutes of bursts (600); the resident-memory
// memory grown over those 10 minutes is reported as rss_growth_kb.
static void BM_ShowFrame(benchmark::State& state) {
    ScratchDir dir;
    Run run(dir.path);
    enter(run, game::SCENE_SHOW);
    long before = rssKb();
    for (int i = 0; i < state.range(0) * 60; ++i) run.backend.step();
    state.counters["rss_growth_kb"] = static_cast<double>(rssKb() - before);
    for (auto _ : state) run.backend.frame();
    countParticles(state);
}
// 120 frames a run (2 s of game time), so the state measured is the state named.
BENCHMARK(BM_ShowFrame)->Arg(0)->Arg(600)->Iterations(120)->Unit(benchmark::kMicrosecond);

// Stepped only, the same two states: the finished systems left on the layer are not updated.
static void BM_ShowStep(benchmark::State& state) {
    ScratchDir dir;
    Run run(dir.path);
    enter(run, game::SCENE_SHOW);
    for (int i = 0; i < state.range(0) * 60; ++i) run.backend.step();
    for (auto _ : state) run.backend.step();
    countParticles(state);
}
BENCHMARK(BM_ShowStep)->Arg(0)->Arg(600)->Iterations(120)->Unit(benchmark::kMicrosecond);
