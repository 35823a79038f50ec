/*
 * Rasterises glyphs on demand and packs them into shared textures. glyph() answers from its maps
 * when it can; otherwise it renders the bitmap, has place() find room in the last page, writes the
 * pixels there and stores the entry. Glyphs the font cannot draw are remembered in missing_, so
 * they are not tried on every call. prefetch() only queues; a Director frame hook later sends the
 * queue through the same glyph() path.
 */
#include "engine/scene/GlyphAtlas.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Font in the upper 32 bits, code point in the lower: font 2 with U+0041 gives 0x200000041.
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

GlyphAtlas::GlyphAtlas() = default;

// The frame hook and the raster count stay: the hook is still registered, and forgetting its id
// would make the next prefetch add a second one.
void GlyphAtlas::purge() {
    glyphs_.clear();
    missing_.clear();
    pages_.clear();
    shelfX_ = shelfY_ = shelfH_ = 0;
    prefetch_.clear();
    prefetchNext_ = 0;
}

void GlyphAtlas::prefetch(backend::FontId font, const std::vector<char32_t>& cps) {
    // Catches repeats within this call; repeats from earlier calls are passed over when the queue
    // is worked off.
    std::unordered_set<char32_t> queued;
    for (char32_t cp : cps)
        if (cp >= 0x20 && !glyphs_.count(keyOf(font, cp)) && queued.insert(cp).second) prefetch_.emplace_back(font, cp);
    if (frameHook_ < 0 && getPrefetchPending() > 0)
        frameHook_ = Director::getInstance()->addFrameHook([this] { prefetchSome(); });
}

void GlyphAtlas::prefetchSome() {
    // The limit counts rasterisations, not queue entries, so a run of glyphs already made is
    // skipped within one frame.
    for (size_t made = 0; made < kPrefetchPerFrame && prefetchNext_ < prefetch_.size(); ++prefetchNext_) {
        auto [font, cp] = prefetch_[prefetchNext_];
        size_t before = rasterised_;
        glyph(font, cp);
        if (rasterised_ != before) ++made;  // repeats and glyphs made meanwhile cost nothing
    }
    // The queue is walked by index and emptied only when done, which avoids shifting it every
    // frame.
    if (prefetchNext_ < prefetch_.size()) return;
    prefetch_.clear();
    prefetchNext_ = 0;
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
    // Past this check an empty page always has room, so the steps below need no second try.
    if (w + kGap > kPageSize || h + kGap > kPageSize) return false;
    if (pages_.empty()) newPage();
    // With shelfX_ at 1000, a glyph 30 wide needs 1031 texels of 1024 and opens a new shelf below
    // the tallest glyph of this one.
    if (shelfX_ + w + kGap > kPageSize) {  // next shelf
        shelfY_ += shelfH_;
        shelfX_ = shelfH_ = 0;
    }
    if (shelfY_ + h + kGap > kPageSize) {
        if (pages_.size() >= kMaxPages) {
            // Full: start afresh rather than grow without end. Callers hold no glyph across
            // this (a label copies what it needs), and labels keep their pages alive.
            glyphs_.clear();
            missing_.clear();
            pages_.clear();
        }
        newPage();
    }
    *x = shelfX_;
    *y = shelfY_;
    shelfX_ += w + kGap;
    shelfH_ = std::max(shelfH_, h + kGap);
    return true;
}

const AtlasGlyph* GlyphAtlas::glyph(backend::FontId font, char32_t cp) {
    uint64_t key = keyOf(font, cp);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    if (missing_.count(key)) return nullptr;

    backend::GlyphBitmap bitmap;
    // Counted before the attempt, so a glyph that fails also uses up a share of the prefetch
    // limit.
    ++rasterised_;
    if (!backend::renderGlyph(font, cp, &bitmap)) {
        missing_.insert(key);
        return nullptr;
    }
    AtlasGlyph g;
    g.advance = static_cast<float>(bitmap.advance);
    g.bearing = static_cast<float>(bitmap.bearing);
    g.right = static_cast<float>(bitmap.right);
    g.bottom = static_cast<float>(bitmap.bottom);
    // A glyph without ink, such as a space, keeps only its metrics and a null page. One too large
    // for a page is stored the same way, so the warning is not repeated on each use.
    if (bitmap.width > 0 && bitmap.height > 0) {
        int x = 0, y = 0;
        if (!place(bitmap.width, bitmap.height, &x, &y)) {
            ENGINE_LOG_WARN("glyph U+%04X of %dx%d px does not fit an atlas page", static_cast<unsigned>(cp),
                            bitmap.width, bitmap.height);
        } else {
            // All bytes start at 255, then each fourth one takes the coverage: white with alpha,
            // like the page itself.
            staging_.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4, 255);
            for (size_t i = 0; i < bitmap.alpha.size(); ++i) staging_[i * 4 + 3] = bitmap.alpha[i];
            // place() may have added a page, so the last page is looked up only after it.
            RefPtr<Texture2D> page = pages_.back();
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
    // Stored last, because place() may have emptied glyphs_ to start afresh; an entry made earlier
    // would be lost.
    return &glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
