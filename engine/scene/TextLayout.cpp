/*
 * Splits a run of measured glyphs into lines, paragraph by paragraph. Within a paragraph it adds
 * up advances and remembers the latest place where a break is allowed; when a glyph no longer
 * fits, the line ends at that place, or just before the glyph if there is none, and scanning
 * resumes from there. The helpers decide which neighbouring characters may be parted.
 */
#include "engine/scene/TextLayout.h"

namespace engine {

namespace {
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not begin a line.
bool isClosing(char32_t c) {
    switch (c) {
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01: case 0xFF1F:
        case 0xFF09: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x3015: case 0x3017:
        case 0x201D: case 0x2019: case 0x2026: case 0x30FC: case 0xFF5E: case ')': case ']': case '}':
        case ',': case '.': case ';': case ':': case '!': case '?': case '%':
            return true;
        default: return false;
    }
}

// Punctuation that must not end a line.
bool isOpening(char32_t c) {
    switch (c) {
        case 0xFF08: case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016:
        case 0x201C: case 0x2018: case '(': case '[': case '{':
            return true;
        default: return false;
    }
}

bool canBreakBetween(char32_t before, char32_t after) {
    // U+3000 counts both as a space and as CJK, so spaces have to be ruled out first.
    if (isSpace(before) || isSpace(after)) return false;  // spaces are break places of their own
    if (!isCjk(before) && !isCjk(after)) return false;
    // With glyphs 10 wide and a width of 25, two ideographs followed by U+3002 break after the
    // first one: the stop does not fit, and it takes the ideograph before it to the next line.
    return !isClosing(after) && !isOpening(before);
}
}  // namespace

std::vector<TextLine> breakLines(const std::vector<LayoutGlyph>& g, float width) {
    std::vector<TextLine> lines;
    const uint32_t n = static_cast<uint32_t>(g.size());
    uint32_t i = 0;
    while (i < n) {
        // One paragraph, up to its '\n'.
        uint32_t paraEnd = i;
        while (paraEnd < n && g[paraEnd].cp != '\n') ++paraEnd;
        uint32_t start = i;
        // The body runs once even for an empty paragraph, so "a\n\nb" gives three lines, the
        // middle one with begin equal to end.
        do {
            float x = 0;
            bool haveBreak = false;
            uint32_t breakEnd = 0, breakNext = 0;
            float breakWidth = 0;
            uint32_t j = start;
            float trailingFrom = 0;  // x where the current run of spaces began
            bool inSpaces = false;
            for (; j < paraEnd; ++j) {
                float w = g[j].advance;
                bool space = isSpace(g[j].cp);
                // Break places are noted before the width test, so a break right before the
                // overflowing glyph counts. Later ones overwrite earlier ones, which fills the
                // line as far as possible.
                if (j > start && canBreakBetween(g[j - 1].cp, g[j].cp)) {
                    haveBreak = true;
                    breakEnd = breakNext = j;
                    breakWidth = x;
                }
                if (space) {
                    if (!inSpaces) trailingFrom = x;
                    inSpaces = true;
                } else {
                    if (inSpaces && j > start) {
                        // The spaces before this word are a break place.
                        uint32_t k = j;
                        while (k > start && isSpace(g[k - 1].cp)) --k;
                        // Spaces at the very start of the line are no break place, as breaking
                        // there would leave an empty line.
                        if (k > start) {
                            haveBreak = true;
                            breakEnd = k;
                            breakNext = j;
                            breakWidth = trailingFrom;
                        }
                    }
                    inSpaces = false;
                    // Only visible glyphs are tested, so spaces may run past the width. "aa bb cc"
                    // at 10 per glyph and width 50 gives glyphs 0 to 5, 50 wide, then "cc".
                    // Requiring j > start puts at least one glyph on a line, so a glyph wider than
                    // the width cannot stall the loop.
                    if (width > 0 && x + w > width && j > start) break;
                }
                x += w;
            }
            if (j >= paraEnd) {
                // Trailing spaces stay in the glyph range but not in the width, so they do not
                // shift aligned text.
                lines.push_back({start, paraEnd, inSpaces ? trailingFrom : x});
                start = paraEnd;
                break;
            }
            if (haveBreak) {
                lines.push_back({start, breakEnd, breakWidth, true});
                start = breakNext;
            } else {
                // A word too long for the line is cut: four glyphs of 10 at width 25 become two
                // lines of 20.
                lines.push_back({start, j, x, true});
                start = j;
            }
            // A wrapped line's next one does not begin with the spaces at the wrap.
            while (start < paraEnd && isSpace(g[start].cp)) ++start;
        } while (start < paraEnd);
        i = paraEnd + 1;  // past the '\n'; a final one opens no line
    }
    return lines;
}

}  // namespace engine
