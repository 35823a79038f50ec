#pragma once
// Line breaking for labels, in one pass over the text: '\n' ends a line; with a width, lines
// wrap at spaces and around CJK characters (never before closing or after opening
// punctuation), and a word wider than the width breaks between its characters.
#include <cstdint>
#include <vector>

namespace engine {

struct LayoutGlyph {
    char32_t cp = 0;
    float advance = 0;
};

struct TextLine {
    uint32_t begin = 0, end = 0;  // glyph indices; without the '\n' and the spaces at a wrap
    float width = 0;
    bool wrapped = false;  // ended by the width, not by '\n' or the text's end
};

// `width` <= 0: lines end only at '\n'. A final '\n' adds no empty line; empty text has none.
std::vector<TextLine> breakLines(const std::vector<LayoutGlyph>& glyphs, float width);

}  // namespace engine
