// Labels through the default Debian fonts, on the headless frame.
#include <gtest/gtest.h>

#include "DrawingSupport.h"
#include "engine/scene/Label.h"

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
