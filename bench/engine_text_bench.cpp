// Labels of 100, 3 000 and 30 000 characters, Latin and Chinese, wrapped at 640 px in a
// 24 px font: laying the text out (setString), and one 540x960 headless frame that draws the
// label with its top at the top of the frame (as the policy page shows it).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
constexpr int kW = 540, kH = 960;

void appendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// `n` characters: sentences, a paragraph break every 400 characters. `variant` changes the
// text without changing its length, so that every setString lays out anew.
std::string text(bool chinese, int n, int variant) {
    static const char kLatin[] = "The fairy comes at night for the tooth under the pillow, and leaves a star. ";
    std::string s;
    uint32_t seed = 12345u + static_cast<uint32_t>(variant);
    for (int i = 0; i < n; ++i) {
        if (i % 400 == 399) {
            s += '\n';
            continue;
        }
        if (!chinese) {
            s += kLatin[(i + variant) % (sizeof kLatin - 1)];
            continue;
        }
        seed = seed * 1103515245u + 12345u;
        // About 1 200 distinct characters, as in a real policy, and its punctuation.
        if (i % 40 == 39) appendCodePoint(s, 0x3002);
        else if (i % 12 == 11) appendCodePoint(s, 0xFF0C);
        else appendCodePoint(s, 0x4E00 + (seed >> 16) % 1200);
    }
    return s;
}

const char* name(bool chinese) { return chinese ? "Chinese" : "Latin"; }
}  // namespace

// Layout of a new text of that length into a label that exists (glyphs already in the atlas).
static void BM_LabelLayout(benchmark::State& state) {
    bool chinese = state.range(0) != 0;
    int n = static_cast<int>(state.range(1));
    Director::getInstance()->reset();
    HeadlessBackend backend(Size(kW, kH));
    std::string texts[2] = {text(chinese, n, 0), text(chinese, n, 1)};
    auto label = Label::createWithTTF(texts[1], "", 24, Size(640, 0));
    int i = 0;
    for (auto _ : state) {
        label->setString(texts[i++ & 1]);
        benchmark::DoNotOptimize(label->getContentSize());
    }
    state.SetLabel(name(chinese));
    Director::getInstance()->reset();
}
BENCHMARK(BM_LabelLayout)
    ->ArgsProduct({{0, 1}, {100, 3000, 30000}})
    ->Unit(benchmark::kMillisecond);

// One drawn frame with the label: the text's top at the frame's top, the rest below it.
static void BM_LabelDrawFrame(benchmark::State& state) {
    bool chinese = state.range(0) != 0;
    int n = static_cast<int>(state.range(1));
    Director::getInstance()->reset();
    {
        HeadlessBackend backend(Size(kW, kH));
        auto scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        auto label = Label::createWithTTF(text(chinese, n, 0), "", 24, Size(640, 0));
        label->setAnchorPoint({0, 1});
        label->setPosition(0, kH);
        label->setScale(0.8f);
        scene->addChild(label);
        backend.frame();
        for (auto _ : state) backend.draw();
        state.SetLabel(name(chinese));
    }
    Director::getInstance()->reset();
}
BENCHMARK(BM_LabelDrawFrame)
    ->ArgsProduct({{0, 1}, {100, 3000, 30000}})
    ->Unit(benchmark::kMillisecond);
