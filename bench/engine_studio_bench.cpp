// Loading costs behind the loading curtain: the largest layout of the resource tree built into
// nodes, and one skeleton with its atlas built into a playing display. Arg 1 purges the texture
// cache before each load (first load of a scene: pictures decoded); arg 0 keeps it warm.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/studio/LayoutNodes.h"
#include "engine/studio/LayoutReader.h"

using namespace engine;

namespace {

// The biggest ".csb" file under the resource root, by runtime name.
std::string largestLayout() {
    namespace fs = std::filesystem;
    fs::path root = FileUtils::getInstance()->getResourceRoot();
    std::string best;
    uintmax_t bestSize = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".csb") continue;
        if (it->file_size() > bestSize) {
            bestSize = it->file_size();
            best = it->path().lexically_relative(root).generic_string();
        }
    }
    return best;
}

void purgeIf(benchmark::State& state) {
    if (state.range(0) == 0) return;
    state.PauseTiming();
    TextureCache::getInstance()->removeAllTextures();
    state.ResumeTiming();
}

}  // namespace

static void BM_ReadLargestLayout(benchmark::State& state) {
    std::string file = largestLayout();
    if (file.empty()) {
        state.SkipWithError("no layout in the resource tree");
        return;
    }
    auto text = FileUtils::getInstance()->getStringFromFile(file);
    for (auto _ : state) benchmark::DoNotOptimize(studio::readLayout(*text, file).valid);
    state.SetLabel(file);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text->size()));
}
BENCHMARK(BM_ReadLargestLayout)->Unit(benchmark::kMicrosecond);

static void BM_LoadLargestLayout(benchmark::State& state) {
    Director::getInstance()->reset();
    std::string file = largestLayout();
    if (file.empty()) {
        state.SkipWithError("no layout in the resource tree");
        return;
    }
    for (auto _ : state) {
        purgeIf(state);
        RefPtr<Node> root = studio::createLayoutNode(file);
        benchmark::DoNotOptimize(root.get());
    }
    state.SetLabel(file);
    Director::getInstance()->reset();
}
BENCHMARK(BM_LoadLargestLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_LoadSkeleton(benchmark::State& state) {
    Director::getInstance()->reset();
    for (auto _ : state) {
        purgeIf(state);
        skeleton::SkeletonFactory factory;
        factory.loadSkeletonData("dragonbone/emo/emo_ske.json");
        factory.loadTextureAtlasData("dragonbone/emo/emo_tex.json");
        RefPtr<skeleton::ArmatureDisplay> d = factory.buildArmatureDisplay();
        if (!d) {
            state.SkipWithError("dragonbone/emo did not load");
            return;
        }
        d->play();
        benchmark::DoNotOptimize(d.get());
    }
    state.SetLabel("dragonbone/emo");
    Director::getInstance()->reset();
}
BENCHMARK(BM_LoadSkeleton)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame's posing of a playing armature (every frame while it is on screen).
static void BM_ArmatureAdvanceFrame(benchmark::State& state) {
    skeleton::SkeletonFactory factory;
    factory.loadSkeletonData("dragonbone/emo/emo_ske.json");
    factory.loadTextureAtlasData("dragonbone/emo/emo_tex.json");
    RefPtr<skeleton::ArmatureDisplay> d = factory.buildArmatureDisplay();
    if (!d) {
        state.SkipWithError("dragonbone/emo did not load");
        return;
    }
    d->play();
    for (auto _ : state) d->advanceTime(1.0 / 60);
}
BENCHMARK(BM_ArmatureAdvanceFrame)->Unit(benchmark::kMicrosecond);
