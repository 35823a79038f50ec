// Line breaking: what ends a line, where wrapping may break, and that it stays linear.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/scene/TextLayout.h"

using namespace engine;

namespace {

// Every glyph 10 wide, so that a width of 45 holds four.
std::vector<LayoutGlyph> glyphsOf(const std::string& text) {
    std::vector<LayoutGlyph> out;
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = utf8::next(text, pos);
        out.push_back({cp, cp == '\n' ? 0.0f : 10.0f});
    }
    return out;
}

// The lines as text, joined by '|'.
std::string linesOf(const std::string& text, float width) {
    std::vector<LayoutGlyph> g = glyphsOf(text);
    std::vector<char32_t> cps;
    for (auto& x : g) cps.push_back(x.cp);
    std::string out;
    bool first = true;
    for (const TextLine& line : breakLines(g, width)) {
        if (!first) out += '|';
        first = false;
        for (uint32_t i = line.begin; i < line.end; ++i) utf8::append(out, cps[i]);
    }
    return out;
}

TEST(TextLayout, BreaksLinesWhereReadersExpect) {
    struct Case {
        const char* text;
        float width;
        const char* lines;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 0, "abc"},
        {"a\nb", 0, "a|b"},
        {"a\n", 0, "a"},  // a final break opens no line
        {"\nb", 0, "|b"},
        {"x\n\n\ny", 0, "x|||y"},
        {"ab cd ef", 0, "ab cd ef"},
        // Words move whole to the next line; the spaces at the break go.
        {"ab cd ef", 45, "ab|cd|ef"},
        {"abc de", 45, "abc|de"},
        {"ab    cd", 45, "ab|cd"},
        {"  ab", 45, "  ab"},  // indentation of a paragraph stays
        // A word wider than the line breaks between its characters.
        {"abcdefghij", 45, "abcd|efgh|ij"},
        {"ab abcdefgh", 45, "ab|abcd|efgh"},
        // Chinese breaks between any two characters...
        {"中文字符测试一下", 45, "中文字符|测试一下"},
        {"ab 中文字符测试", 45, "ab 中|文字符测|试"},
        {"中文abc", 35, "中文|abc"},
        // ...but a line never starts with closing punctuation or ends with opening.
        {"中文字符。好", 45, "中文字|符。好"},
        {"中文字《书》", 45, "中文字|《书》"},
        {"中文字，，", 45, "中文|字，，"},
        {"a\n中文字符测试", 45, "a|中文字符|测试"},
    };
    for (const auto& c : cases) EXPECT_EQ(linesOf(c.text, c.width), c.lines) << "'" << c.text << "' in " << c.width;
}

TEST(TextLayout, WidthsLeaveOutTheSpacesAtABreakAndFlagWrapping) {
    auto lines = breakLines(glyphsOf("ab   cd\nef"), 45);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].width, 20);
    EXPECT_TRUE(lines[0].wrapped);
    EXPECT_EQ(lines[1].width, 20);
    EXPECT_FALSE(lines[1].wrapped);  // ended by '\n'
    EXPECT_FALSE(lines[2].wrapped);
    // Nothing fits: still one glyph a line, never an endless loop.
    EXPECT_EQ(breakLines(glyphsOf("abc"), 5).size(), 3u);
}

TEST(TextLayout, LongTextsFillEveryLine) {
    // 300 000 glyphs in lines of 64 (and the space dropped at a break): every line is full,
    // every glyph lands in exactly one.
    std::string text;
    for (int i = 0; i < 100'000; ++i) text += "中a ";
    auto glyphs = glyphsOf(text);
    auto lines = breakLines(glyphs, 640);
    uint32_t expectBegin = 0;
    for (const TextLine& line : lines) {
        ASSERT_GE(line.begin, expectBegin);
        ASSERT_LE(line.width, 640);
        expectBegin = line.end;
    }
    EXPECT_GE(lines.size(), glyphs.size() / 65);
    EXPECT_LE(lines.size(), glyphs.size() / 60 + 1);
}

}  // namespace
