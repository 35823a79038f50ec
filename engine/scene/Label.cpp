#include "engine/scene/Label.h"

#include <cmath>
#include <filesystem>

#include "engine/backend/Fonts.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
std::vector<std::string>& defaultFonts() {
    static auto* paths = new std::vector<std::string>{
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    };
    return *paths;
}
}  // namespace

void Label::setDefaultFontPaths(std::vector<std::string> paths) { defaultFonts() = std::move(paths); }
const std::vector<std::string>& Label::getDefaultFontPaths() { return defaultFonts(); }

RefPtr<Label> Label::create() {
    auto l = createNode<Label>();
    if (l) l->setAnchorPoint({0.5f, 0.5f});
    return l;
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto l = create();
    l->fontFile_ = fontFile;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    l->text_ = text;
    l->refresh();
    return l;
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string&, float fontSize,
                                          const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithTTF(text, "", fontSize, dimensions, hAlign, vAlign);
}

void Label::setString(const std::string& text) {
    if (text == text_ && (texture_ || text.empty())) return;
    text_ = text;
    refresh();
}

void Label::setFontFile(const std::string& fontFile) {
    fontFile_ = fontFile;
    refresh();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    refresh();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    refresh();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    refresh();
}

std::vector<std::string> Label::fontPaths() const {
    std::vector<std::string> paths;
    if (!fontFile_.empty()) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(fontFile_);
        std::error_code ec;
        if (full.empty() && std::filesystem::path(fontFile_).is_absolute() &&
            std::filesystem::is_regular_file(fontFile_, ec))
            full = fontFile_;
        if (!full.empty()) paths.push_back(full);
    }
    for (auto& p : defaultFonts()) paths.push_back(p);
    return paths;
}

void Label::refresh() {
    texture_ = nullptr;
    rendered_ = Size();
    if (!text_.empty()) {
        backend::TextRequest req;
        req.text = text_;
        req.fontPaths = fontPaths();
        req.pointSize = static_cast<int>(std::lround(fontSize_));
        req.wrapWidth = static_cast<int>(dimensions_.width);
        req.align = hAlign_ == TextHAlignment::Center  ? backend::TextAlign::Center
                    : hAlign_ == TextHAlignment::Right ? backend::TextAlign::Right
                                                       : backend::TextAlign::Left;
        if (RefPtr<Image> img = backend::renderText(req)) {
            texture_ = Texture2D::createWithImage(*img);
            if (texture_) rendered_ = texture_->getContentSize();
        }
    }
    setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : rendered_.width,
                        dimensions_.height > 0 ? dimensions_.height : rendered_.height));
}

void Label::draw(Renderer& renderer, const DrawState& state) {
    if (!texture_ || state.opacity == 0) return;
    const Size& box = getContentSize();
    float x = hAlign_ == TextHAlignment::Left     ? 0
              : hAlign_ == TextHAlignment::Center ? (box.width - rendered_.width) * 0.5f
                                                  : box.width - rendered_.width;
    float y = vAlign_ == TextVAlignment::Top      ? box.height - rendered_.height
              : vAlign_ == TextVAlignment::Center ? (box.height - rendered_.height) * 0.5f
                                                  : 0;
    // Whole pixels keep unscaled glyphs sharp.
    x = std::floor(x);
    y = std::floor(y);
    Color4B c(textColor_.rgb() * state.color, mul255(textColor_.a, state.opacity));
    Vertex q[4];
    Sprite::makeQuad(q, state.transform, Rect(x, y, rendered_.width, rendered_.height), texture_,
                     Rect(0, 0, rendered_.width, rendered_.height), false, false, false, c);
    renderer.drawQuad(texture_, q);
}

}  // namespace engine
