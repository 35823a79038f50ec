// What the services cost the frame: the saved-state burst handed to the store's writer,
// against writing it to disk on the spot; reading a particle description.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/io/KeyValueStore.h"
#include "engine/io/PropertyList.h"
#include "engine/scene/Director.h"

using namespace engine;

namespace {
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tf-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
};

void writeBurst(KeyValueStore& store, int round) {
    store.setInt("language", round % 3);
    store.setBool("sound_flag", round % 2 == 0);
    for (int i = 1; i <= 5; ++i) store.setBool("map" + std::to_string(i) + "_open", true);
    for (int i = 1; i <= 12; ++i) store.setBool("collection" + std::to_string(i) + "_open", (i + round) % 2 == 0);
}
}  // namespace

// The main thread's share of a frame with a burst of 19 keys: the writes and the hand-over.
static void BM_StoreBurstFrame(benchmark::State& state) {
    ScratchDir dir;
    KeyValueStore store(dir.path);
    int round = 0;
    for (auto _ : state) {
        writeBurst(store, ++round);
        Director::getInstance()->stepFrame(1.0 / 60);
    }
    store.flush();
}
BENCHMARK(BM_StoreBurstFrame);

// The same burst written through at once (temporary file, fsync, rename): what a frame
// would wait for without the writer thread.
static void BM_StoreBurstFlushed(benchmark::State& state) {
    ScratchDir dir;
    KeyValueStore store(dir.path);
    int round = 0;
    for (auto _ : state) {
        writeBurst(store, ++round);
        store.flush();
    }
}
BENCHMARK(BM_StoreBurstFlushed)->Unit(benchmark::kMicrosecond);

static void BM_ParticlePropertyList(benchmark::State& state) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    for (int i = 0; i < 60; ++i)
        xml += "<key>property" + std::to_string(i) + "</key><real>" + std::to_string(i * 0.5) + "</real>";
    xml += "<key>textureFileName</key><string>xing.png</string></dict></plist>";
    for (auto _ : state) benchmark::DoNotOptimize(parsePropertyList(xml));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_ParticlePropertyList);
