#pragma once
// Fonts of the platform's font engine (SDL2_ttf on desktop builds): opened once per file and
// size, asked for metrics, and rasterised one glyph at a time for the glyph atlas.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::backend {

// An open font at one size; kFontNone when it does not open.
using FontId = int;
constexpr FontId kFontNone = -1;

struct FontMetrics {
    int ascent = 0;    // pixels above the baseline
    int height = 0;    // of one line, unless a glyph reaches lower (GlyphBitmap::bottom)
    int lineSkip = 0;  // from one line's top to the next one's
};

// One glyph's coverage, tight to its ink, placed relative to the pen: its left edge `left`
// pixels right of the pen, its top edge `top` pixels below the line's top.
struct GlyphBitmap {
    int advance = 0;
    int bearing = 0;             // the outline's left edge from the pen
    int right = 0;               // and its right edge
    int bottom = 0;              // the outline's lowest row below the line's top
    int left = 0, top = 0;
    int width = 0, height = 0;   // 0 for a glyph without ink (a space)
    std::vector<uint8_t> alpha;  // width * height, rows from the top
};

// One id per path and size for the whole process; logged once when a path does not open.
FontId openFont(const std::string& path, int pixelSize);
FontMetrics fontMetrics(FontId font);
bool fontHasGlyph(FontId font, char32_t cp);
// False when the font engine cannot draw it (the caller uses the replacement glyph).
bool renderGlyph(FontId font, char32_t cp, GlyphBitmap* out);
// Closes every open font; each opens again when next used, under the same id.
void purgeFonts();

}  // namespace engine::backend
