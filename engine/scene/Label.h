#pragma once
// A text node drawn with a TrueType font. The text is laid out whenever the text, font, size,
// wrapping width or alignment changes, so the rendered size is known right after setting them;
// it is drawn as quads of the shared glyph atlas, only the lines that can show.
// Fonts: the label's own font file first, then the default paths (a Latin font and a CJK
// font), the first one that has every character of the text.
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Texture.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // Longer texts show their beginning (logged): a bound on memory for text from outside.
    static constexpr size_t kMaxCharacters = 1u << 18;

    // The fallback fonts, in order: game files ("fonts/DejaVuSans.ttf") or font files named by
    // their full path; the settings replace the game's two fonts here.
    static void setDefaultFontPaths(std::vector<std::string> paths);
    static const std::vector<std::string>& getDefaultFontPaths();

    static RefPtr<Label> create();
    // `fontFile`: a resource name or a full path; empty uses the defaults. A zero area
    // dimension follows the text; a width wraps the text at it.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    // The system font is one of the defaults; `fontName` is kept for reference only.
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                              const Size& dimensions = Size(),
                                              TextHAlignment hAlign = TextHAlignment::Left,
                                              TextVAlignment vAlign = TextVAlignment::Top);

    // Makes the glyphs of `text` in that font and size a few a frame from the next frame on,
    // so that a long text shown later (a downloaded policy) lays out without making them.
    static void prefetchGlyphs(const std::string& text, const std::string& fontFile, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // Multiplied with the node's colour and opacity when drawn.
    void setTextColor(const Color4B& c) { textColor_ = c; }
    const Color4B& getTextColor() const { return textColor_; }

    // The text area. Width 0: one line per '\n', as wide as the text; height 0: as high as the
    // text. The content size is the area, each zero side replaced by the text's.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a) { vAlign_ = a; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        setHorizontalAlignment(h);
        setVerticalAlignment(v);
    }

    // The size of the rendered text itself (all wrapped lines), whatever the area.
    Size getRenderedSize() const { return rendered_; }
    size_t getLineCount() const { return lineStarts_.empty() ? 0 : lineStarts_.size() - 1; }
    // Layouts since creation (for tests: one per change that needs one).
    unsigned getLayoutCount() const { return layouts_; }
    // The atlas pages the text is drawn from.
    const std::vector<RefPtr<Texture2D>>& getPages() const { return pages_; }

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    // One glyph's picture, in the rendered box's space (origin bottom-left, y up).
    struct GlyphQuad {
        Rect box;
        float u0, v0, u1, v1;
        uint32_t page;
    };

    void refresh();
    static std::vector<std::string> fontPaths(const std::string& fontFile);

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 24;
    Color4B textColor_{255, 255, 255, 255};
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Size rendered_;
    float lineSkip_ = 0;
    unsigned layouts_ = 0;
    std::vector<RefPtr<Texture2D>> pages_;
    std::vector<GlyphQuad> quads_;       // line by line
    std::vector<uint32_t> lineStarts_;   // first quad of each line, then the end
    std::vector<std::vector<Vertex>> pageVertices_;  // reused by draw
    std::vector<uint16_t> indices_;
};

}  // namespace engine
