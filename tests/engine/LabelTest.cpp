// Labels through the default Debian fonts, on the headless frame.
#include <gtest/gtest.h>

#include "DrawingSupport.h"
#include "engine/core/Utf8.h"
#include "engine/scene/GlyphAtlas.h"
#include "engine/scene/Label.h"
#include "engine/platform/Platform.h"

using namespace engine;
using namespace enginetest;

namespace {
// Pixels brighter than the black background in a rectangle of the frame.
int litPixels(HeadlessBackend& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += b.pixelAt(x, y).r > 60 ? 1 : 0;
    return n;
}
}  // namespace

TEST_F(DrawingTest, WrappedTextGrowsTheRenderedHeight) {
    const std::string text = "The fairy comes at night for the tooth under the pillow.";
    auto one = Label::createWithTTF(text, "", 12);
    ASSERT_GT(one->getRenderedSize().height, 0);
    float lineH = one->getRenderedSize().height;
    EXPECT_EQ(one->getContentSize(), one->getRenderedSize());

    // A 640 x 0 area: as wide as the area, as high as the wrapped text.
    auto area = Label::createWithTTF(text, "", 12, Size(80, 0));
    EXPECT_EQ(area->getContentSize().width, 80);
    EXPECT_GT(area->getRenderedSize().height, 2.5f * lineH);
    EXPECT_LE(area->getRenderedSize().width, 80);
    EXPECT_EQ(area->getContentSize().height, area->getRenderedSize().height);
    // Reading the height and then giving the area a height keeps the rendered text.
    float h = area->getRenderedSize().height;
    area->setDimensions(80, h + 50);
    EXPECT_EQ(area->getContentSize(), Size(80, h + 50));
    EXPECT_EQ(area->getRenderedSize().height, h);

    // Explicit line breaks count without an area.
    auto lines = Label::createWithTTF("a\nb\nc", "", 12);
    EXPECT_GT(lines->getRenderedSize().height, 2.5f * lineH);

    auto empty = Label::createWithTTF("", "", 12);
    EXPECT_EQ(empty->getContentSize(), Size());
    empty->setString("x");
    EXPECT_GT(empty->getContentSize().width, 0);
}

TEST_F(DrawingTest, ChineseTextDrawsThroughTheCjkFallback) {
    auto label = Label::createWithTTF("牙仙子来了", "", 16);
    ASSERT_GT(label->getRenderedSize().width, 40);  // five wide glyphs, not empty boxes
    label->setPosition(50, 50);
    label->setTextColor({255, 255, 255, 255});
    scene->addChild(label);
    backend->draw();
    EXPECT_GT(litPixels(*backend, 0, 0, kW, kH), 40);
}

TEST_F(DrawingTest, LabelColourOpacityAndAlignmentInItsArea) {
    auto label = Label::createWithTTF("II", "", 20, Size(100, 40), TextHAlignment::Right, TextVAlignment::Bottom);
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    label->setTextColor({255, 0, 0, 255});
    scene->addChild(label);
    backend->draw();
    int right = litPixels(*backend, 70, 0, 100, 40), left = litPixels(*backend, 0, 0, 50, 40);
    EXPECT_GT(right, 10);
    EXPECT_EQ(left, 0);
    // Green is tinted away by the red text colour; opacity 0 hides it.
    bool anyGreen = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 70; x < 100; ++x) anyGreen |= probe(x, y).g > 0;
    EXPECT_FALSE(anyGreen);
    label->setOpacity(0);
    backend->draw();
    EXPECT_EQ(litPixels(*backend, 0, 0, kW, kH), 0);

    label->setOpacity(255);
    label->setHorizontalAlignment(TextHAlignment::Left);
    backend->draw();
    EXPECT_GT(litPixels(*backend, 0, 0, 30, 40), 10);
    EXPECT_EQ(litPixels(*backend, 50, 0, 100, 40), 0);
}

TEST_F(DrawingTest, UnusableFontFallsBackToTheDefaults) {
    auto label = Label::createWithTTF("ok", "no/such/font.ttf", 14);
    EXPECT_GT(label->getRenderedSize().width, 0);
    auto saved = Label::getDefaultFontPaths();
    Label::setDefaultFontPaths({"/nonexistent/font.ttf"});
    auto none = Label::createWithTTF("ok", "", 14);
    EXPECT_EQ(none->getRenderedSize(), Size());  // nothing to draw with, and no crash
    Label::setDefaultFontPaths(saved);
}

namespace {
// Counts what a node sends, with a visible rectangle the test chooses.
class CountingRenderer : public Renderer {
public:
    Rect visible{0, 0, 100, 100};
    size_t draws = 0, vertices = 0;
    std::vector<Texture2D*> textures;

    void beginFrame(Color4B) override {}
    void endFrame() override {}
    Size getTargetSize() const override { return Size(100, 100); }
    void drawTriangles(Texture2D* texture, const Vertex*, size_t count, const uint16_t*, size_t, BlendMode) override {
        ++draws;
        vertices += count;
        textures.push_back(texture);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    Rect getVisibleRect() const override { return visible; }
    void pushTarget(Texture2D*, Color4B) override {}
    void popTarget() override {}
    std::vector<uint8_t> readPixels(int& w, int& h) override {
        w = h = 0;
        return {};
    }
    size_t getBatchCount() const override { return draws; }
};

// `n` Chinese characters from a set of 600 distinct ones, a line break every 20 (a line
// fits 640 px at 24 px).
std::string chineseText(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        utf8::append(s, static_cast<char32_t>(0x4E00 + (i * 7) % 600));
        if (i % 20 == 19) s += '\n';
    }
    return s;
}
}  // namespace

TEST_F(DrawingTest, GlyphsAreRasterisedOncePerFontAndSizeIntoBoundedPages) {
    GlyphAtlas* atlas = GlyphAtlas::getInstance();
    atlas->purge();
    auto a = Label::createWithTTF("abcabc", "", 20);
    size_t first = atlas->getRasterCount();
    EXPECT_GE(first, 3u);
    auto b = Label::createWithTTF("cab", "", 20);
    EXPECT_EQ(atlas->getRasterCount(), first);  // the same glyphs again: none rasterised
    auto c = Label::createWithTTF("cab", "", 30);
    EXPECT_EQ(atlas->getRasterCount(), first + 3);
    EXPECT_EQ(a->getPages().size(), 1u);
    EXPECT_EQ(a->getPages(), b->getPages());

    // 30 000 characters: far taller than any texture may be, drawn from a few pages that
    // every label shares.
    auto tall = Label::createWithTTF(chineseText(30'000), "", 24, Size(640, 0));
    EXPECT_GT(tall->getRenderedSize().height, 4 * 2048);
    EXPECT_LE(atlas->getGlyphCount(), 6 + 600 + 1);
    EXPECT_LE(tall->getPages().size(), 2u);
    for (auto& page : tall->getPages()) {
        EXPECT_LE(page->getPixelsWide(), 2048);
        EXPECT_LE(page->getPixelsHigh(), 2048);
    }
    EXPECT_EQ(tall->getLineCount(), 1500u);
}

TEST_F(DrawingTest, OnlyTheLinesThatCanShowAreDrawn) {
    auto label = Label::createWithTTF(chineseText(30'000), "", 24, Size(640, 0));
    ASSERT_EQ(label->getLineCount(), 1500u);
    float lineH = label->getRenderedSize().height / 1500;
    CountingRenderer r;
    DrawState state;  // at the origin: the text's bottom-left corner
    r.visible = Rect(0, 0, 100, 100);
    label->draw(r, state);
    // 100 px show about four lines; a line of margin on either side.
    size_t lines = r.vertices / 4 / 20;
    EXPECT_GE(lines, 100 / lineH);
    EXPECT_LE(lines, 100 / lineH + 4);
    EXPECT_LE(r.draws, label->getPages().size());  // one draw per page at most

    // Moved so that the window shows its middle: other lines, as few.
    r = CountingRenderer();
    state.transform = AffineTransform::translation(0, -label->getRenderedSize().height / 2);
    label->draw(r, state);
    EXPECT_GE(r.vertices / 4 / 20, 100 / lineH);
    EXPECT_LE(r.vertices / 4 / 20, 100 / lineH + 4);

    // Out of sight, scaled to nothing or clipped away: nothing is sent.
    for (AffineTransform t : {AffineTransform::translation(0, 200), AffineTransform::translation(-2000, 0),
                              AffineTransform::scaling(0, 0)}) {
        r = CountingRenderer();
        state.transform = t;
        label->draw(r, state);
        EXPECT_EQ(r.vertices, 0u);
    }
    r = CountingRenderer();
    r.visible = Rect();
    state.transform = AffineTransform();
    label->draw(r, state);
    EXPECT_EQ(r.vertices, 0u);
}

TEST_F(DrawingTest, LabelsShareOneBatchOfTheAtlas) {
    GlyphAtlas::getInstance()->purge();
    for (int i = 0; i < 12; ++i) {
        auto l = Label::createWithTTF(i % 2 ? "Tooth" : "牙仙", "", 10 + i % 3);
        l->setPosition(10 + 7 * i, 10 + 6 * i);
        scene->addChild(l);
    }
    backend->draw();
    EXPECT_EQ(backend->getRenderer()->getBatchCount(), 1u);
    EXPECT_GT(litPixels(*backend, 0, 0, kW, kH), 50);
    // A purge between scenes: the labels on screen keep their pages, new ones draw too.
    director()->purgeCachedData();
    auto late = Label::createWithTTF("later", "", 12);
    late->setPosition(50, 90);
    scene->addChild(late);
    backend->draw();
    EXPECT_GT(litPixels(*backend, 20, 80, 80, 100), 5);
}

TEST_F(DrawingTest, AreaHeightAndRepeatedTextNeedNoNewLayout) {
    auto label = Label::createWithTTF("short", "", 14);
    label->setDimensions(640, 0);
    unsigned before = label->getLayoutCount();
    label->setString(chineseText(3000));
    float h = label->getContentSize().height;
    label->setDimensions(640, h + 50);  // the policy page's sequence: the text laid out once
    label->setString(label->getString());
    EXPECT_EQ(label->getLayoutCount(), before + 1);
    EXPECT_EQ(label->getContentSize(), Size(640, h + 50));
    EXPECT_EQ(label->getRenderedSize().height, h);
    // What changes the lines lays out again.
    label->setDimensions(320, h + 50);
    label->setHorizontalAlignment(TextHAlignment::Center);
    label->setFontSize(20);
    EXPECT_EQ(label->getLayoutCount(), before + 4);
    EXPECT_GT(label->getRenderedSize().height, h);
}

TEST_F(DrawingTest, PrefetchedGlyphsAreMadeAFewAFrameAndThenCostALabelNothing) {
    GlyphAtlas* atlas = GlyphAtlas::getInstance();
    atlas->purge();
    std::string text = chineseText(400);
    Label::prefetchGlyphs(text, "", 22);
    size_t pending = atlas->getPrefetchPending();
    EXPECT_GE(pending, 400u);
    size_t before = atlas->getRasterCount();
    backend->step();
    EXPECT_EQ(atlas->getRasterCount() - before, GlyphAtlas::kPrefetchPerFrame);
    for (int i = 0; i < 60 && atlas->getPrefetchPending() > 0; ++i) backend->step();
    EXPECT_EQ(atlas->getPrefetchPending(), 0u);
    size_t made = atlas->getRasterCount();
    EXPECT_LE(made - before, 400u);  // each distinct glyph once
    auto label = Label::createWithTTF(text, "", 22, Size(640, 0));
    EXPECT_EQ(atlas->getRasterCount(), made);
}

TEST_F(DrawingTest, AFullAtlasStartsAfreshWhileLabelsKeepTheirPictures) {
    GlyphAtlas* atlas = GlyphAtlas::getInstance();
    atlas->purge();
    auto label = Label::createWithTTF("II", "", 40);
    label->setAnchorPoint({0, 0});
    label->setPosition(10, 10);
    label->setTextColor({255, 255, 255, 255});
    scene->addChild(label);
    backend->draw();
    int lit = litPixels(*backend, 0, 0, kW, kH);
    ASSERT_GT(lit, 50);
    // Big glyphs until the atlas has had to start again.
    std::string many;
    for (int i = 0; i < 700; ++i) utf8::append(many, static_cast<char32_t>(0x4E00 + i));
    auto big = Label::createWithTTF(many, "", 110);
    EXPECT_LE(atlas->getPageCount(), GlyphAtlas::kMaxPages);
    EXPECT_LT(atlas->getGlyphCount(), 700u);  // it started afresh on the way
    EXPECT_EQ(big->getLineCount(), 1u);
    backend->draw();
    EXPECT_EQ(litPixels(*backend, 0, 0, kW, kH), lit);
    label->setString("II ");
    backend->draw();
    EXPECT_EQ(litPixels(*backend, 0, 0, kW, kH), lit);
}

TEST_F(DrawingTest, AnEnormousTextShowsItsBeginningWithinBoundedMemory) {
    // 8 MiB from outside, one line break every 50 characters.
    std::string text;
    text.reserve(8u << 20);
    while (text.size() < (8u << 20)) text += std::string(49, 'w') + '\n';
    auto label = Label::createWithTTF(text, "", 8, Size(640, 0));
    EXPECT_EQ(label->getLineCount(), (Label::kMaxCharacters + 49) / 50);
    EXPECT_EQ(label->getString().size(), text.size());  // the text itself is kept as given
}
