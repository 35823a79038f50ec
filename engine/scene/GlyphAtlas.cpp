#include "engine/scene/GlyphAtlas.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
uint64_t keyOf(backend::FontId font, char32_t cp) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(font)) << 32) | cp;
}
// Empty texels between glyphs, so that linear filtering never bleeds a neighbour in.
constexpr int kGap = 1;
}  // namespace

GlyphAtlas* GlyphAtlas::getInstance() {
    static GlyphAtlas* instance = new GlyphAtlas();
    return instance;
}

GlyphAtlas::GlyphAtlas() {
    Director::getInstance()->addPurgeHook([this] { purge(); });
}

void GlyphAtlas::purge() {
    glyphs_.clear();
    missing_.clear();
    pages_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
}

Texture2D* GlyphAtlas::newPage() {
    // White everywhere: glyphs are coverage in alpha, so tinting works as with any picture.
    std::vector<uint8_t> pixels(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    pages_.push_back(Texture2D::createWithPixels(kPageSize, kPageSize, std::move(pixels)));
    shelfX_ = shelfY_ = shelfH_ = 0;
    return pages_.back().get();
}

bool GlyphAtlas::place(int w, int h, int* x, int* y) {
    if (w + kGap > kPageSize || h + kGap > kPageSize) return false;
    if (pages_.empty()) newPage();
    if (shelfX_ + w + kGap > kPageSize) {  // next shelf
        shelfY_ += shelfH_;
        shelfX_ = shelfH_ = 0;
    }
    if (shelfY_ + h + kGap > kPageSize) newPage();
    *x = shelfX_;
    *y = shelfY_;
    shelfX_ += w + kGap;
    shelfH_ = std::max(shelfH_, h + kGap);
    return true;
}

const AtlasGlyph* GlyphAtlas::glyph(backend::FontId font, char32_t cp) {
    if (backend::fontGeneration() != fontGeneration_) {
        // The fonts were closed: their ids may now mean other fonts.
        fontGeneration_ = backend::fontGeneration();
        purge();
    }
    uint64_t key = keyOf(font, cp);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    if (missing_.count(key)) return nullptr;

    backend::GlyphBitmap bitmap;
    ++rasterised_;
    if (!backend::renderGlyph(font, cp, &bitmap)) {
        missing_[key] = true;
        return nullptr;
    }
    AtlasGlyph g;
    g.advance = static_cast<float>(bitmap.advance);
    g.bearing = static_cast<float>(bitmap.bearing);
    g.right = static_cast<float>(bitmap.right);
    g.bottom = static_cast<float>(bitmap.bottom);
    if (bitmap.width > 0 && bitmap.height > 0) {
        int x = 0, y = 0;
        if (!place(bitmap.width, bitmap.height, &x, &y)) {
            ENGINE_LOG_WARN("glyph U+%04X of %dx%d px does not fit an atlas page", static_cast<unsigned>(cp),
                            bitmap.width, bitmap.height);
        } else {
            staging_.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4, 255);
            for (size_t i = 0; i < bitmap.alpha.size(); ++i) staging_[i * 4 + 3] = bitmap.alpha[i];
            Texture2D* page = pages_.back().get();
            page->writePixels(x, y, bitmap.width, bitmap.height, staging_.data());
            g.page = page;
            g.texels = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(bitmap.width),
                            static_cast<float>(bitmap.height));
            g.left = static_cast<float>(bitmap.left);
            g.top = static_cast<float>(bitmap.top);
            g.width = static_cast<float>(bitmap.width);
            g.height = static_cast<float>(bitmap.height);
        }
    }
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
