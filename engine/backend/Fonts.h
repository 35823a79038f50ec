#pragma once
// Text rasterised by the platform's font engine (SDL2_ttf on desktop builds).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/Image.h"

namespace engine::backend {

enum class TextAlign { Left, Center, Right };

struct TextRequest {
    std::string text;  // UTF-8; '\n' breaks lines
    // Tried in order; the first font that has every glyph of the text is used, else the first
    // that opens.
    std::vector<std::string> fontPaths;
    int pointSize = 24;
    int wrapWidth = 0;  // pixels; 0 breaks lines only at '\n'
    TextAlign align = TextAlign::Left;
};

// White glyphs on transparent pixels, tight to the text's lines; null for empty text or
// when no font opens (logged).
RefPtr<Image> renderText(const TextRequest& request);
// Height of one line of the font the request would use (0 if none opens).
int lineHeight(const TextRequest& request);
// Closes fonts kept open between labels.
void purgeFonts();

}  // namespace engine::backend
