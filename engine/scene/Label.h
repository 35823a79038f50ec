#pragma once
// A text node drawn with a TrueType font. The text is rendered into a texture whenever the
// text, font or area changes, so the rendered size is known right after setting them.
// Fonts: the label's own font file first, then the default paths (a Latin font and a CJK
// font), the first one that has every character of the text.
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // The fallback fonts (full paths), in order; settings replace Debian's defaults here.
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
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const DrawState& state) override;

private:
    void refresh();
    std::vector<std::string> fontPaths() const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 24;
    Color4B textColor_{255, 255, 255, 255};
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Size rendered_;
    RefPtr<Texture2D> texture_;
};

}  // namespace engine
