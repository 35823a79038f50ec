// The policy page with an ordinary Chinese policy (9 351 characters, about 29 KB): decoding
// the server's HTML-like text, the frame in which the page opens, and one frame of scrolling.
// Also the decoder on a 1.6 MB line of entities.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/GameBenchSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "game/privacy/YinSiZhengCeKuangView.h"
#include "game/privacy/YinSiZhengCeManager.h"
#include "game/stage/BrixSDKManager.h"
#if __has_include("engine/scene/GlyphAtlas.h")
#include "engine/scene/GlyphAtlas.h"
#define HAVE_GLYPH_ATLAS 1
#else
#define HAVE_GLYPH_ATLAS 0
#endif

using namespace engine;
using game::YinSiZhengCeKuangView;
using game::YinSiZhengCeManager;

namespace {

void appendCodePoint(std::string& out, char32_t cp) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
}

// As a server sends it: paragraphs of about 200 characters from some 1 200 distinct ones,
// with commas and full stops, a heading in <strong> every ten paragraphs, an entity now and then.
std::string chinesePolicy(int characters) {
    std::string html = "<p>";
    uint32_t seed = 99;
    for (int i = 0; i < characters; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i % 40 == 39) appendCodePoint(html, 0x3002);
        else if (i % 12 == 11) appendCodePoint(html, 0xFF0C);
        else appendCodePoint(html, 0x4E00 + (seed >> 16) % 1200);
        if (i % 200 == 199) html += (i % 2000 == 1999) ? "</p><p><strong>&nbsp;</strong><br/>" : "</p><p>";
    }
    return html + "</p>";
}

YinSiZhengCeKuangView* openViewer() {
    game::BrixSDKManager::onYinSiZhengCe();
    YinSiZhengCeKuangView* found = nullptr;
    for (auto& c : Director::getInstance()->getRunningScene()->getChildren())
        if (auto* v = dynamic_cast<YinSiZhengCeKuangView*>(c.get())) found = v;
    return found;
}

}  // namespace

static void BM_PolicyDecode(benchmark::State& state) {
    std::string html = chinesePolicy(9351);
    for (auto _ : state) YinSiZhengCeManager::getInstance()->decodeNeiRong(html);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_PolicyDecode)->Unit(benchmark::kMillisecond);

static void BM_PolicyDecodeEntityLine(benchmark::State& state) {
    std::string line;
    while (line.size() < (1600u << 10)) line += "&amp;";
    for (auto _ : state) YinSiZhengCeManager::getInstance()->decodeNeiRong(line);
}
BENCHMARK(BM_PolicyDecodeEntityLine)->Unit(benchmark::kMillisecond);

// The frame in which the viewer opens and builds the page. First argument: 0 opened before
// (pictures and glyphs made); 1 the text's glyphs not made yet (opened at the moment the text
// arrived); 2 opened 2 s after the text arrived, its glyphs made meanwhile a few a frame;
// 3 nothing made (pictures decoded too: the first opening right at launch). Second
// argument: 1 the frame is drawn as well, 0 stepped only.
static void BM_PolicyPageOpen(benchmark::State& state) {
    gamebench::ScratchDir dir;
    gamebench::Run run(dir.path);
    run.backend.launch();
    run.backend.frame();
    std::string html = chinesePolicy(9351);
    YinSiZhengCeManager::getInstance()->decodeNeiRong(html);
    int kind = static_cast<int>(state.range(0));
    bool draw = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (kind == 3) Director::getInstance()->purgeCachedData();
#if HAVE_GLYPH_ATLAS
        if (kind != 0) GlyphAtlas::getInstance()->purge();
        if (kind == 2) {
            YinSiZhengCeKuangView::prefetchText(YinSiZhengCeManager::getInstance()->getYinSiNeiRong());
            for (int i = 0; i < 120; ++i) run.backend.step();
        }
#endif
        state.ResumeTiming();
        YinSiZhengCeKuangView* viewer = openViewer();
        if (draw)
            run.backend.frame();
        else
            run.backend.step();
        state.PauseTiming();
        if (viewer) viewer->removeFromParent();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PolicyPageOpen)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

// One frame (step and draw) while the text moves by 7 px a frame, down the whole page.
static void BM_PolicyPageScrollFrame(benchmark::State& state) {
    gamebench::ScratchDir dir;
    gamebench::Run run(dir.path);
    run.backend.launch();
    run.backend.frame();
    YinSiZhengCeManager::getInstance()->decodeNeiRong(chinesePolicy(9351));
    YinSiZhengCeKuangView* viewer = openViewer();
    run.backend.frame();
    auto* scroll = viewer ? dynamic_cast<ScrollView*>(viewer->getChildByName(YinSiZhengCeKuangView::kScrollName))
                          : nullptr;
    if (!scroll) {
        state.SkipWithError("no policy page");
        return;
    }
    Vec2 top = scroll->minContainerOffset(), bottom = scroll->maxContainerOffset();
    float y = top.y;
    for (auto _ : state) {
        y += 7;
        if (y > bottom.y) y = top.y;
        scroll->setContentOffset(Vec2(top.x, y));
        run.backend.frame();
    }
    state.counters["page_px"] = bottom.y - top.y;
}
BENCHMARK(BM_PolicyPageScrollFrame)->Unit(benchmark::kMillisecond);
