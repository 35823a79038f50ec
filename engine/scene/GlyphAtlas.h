#pragma once
// The glyphs of every font and size in use, each rasterised once into shared atlas pages, so
// that text of any length draws as quads of a few textures. Pages are kPageSize square and
// added as they fill, up to kMaxPages; then the atlas starts afresh (labels keep the pages
// they use). It outlives scene changes: glyphs are slow to make and cheap to keep.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture.h"

namespace engine {

struct AtlasGlyph {
    RefPtr<Texture2D> page;     // null for a glyph without ink
    Rect texels;                // in the page's pixels, rows from the top
    float left = 0, top = 0;    // of the ink, from the pen and the line's top
    float width = 0, height = 0;
    float advance = 0;
    float bearing = 0;          // the outline's left edge from the pen
    float right = 0;            // and its right edge
    float bottom = 0;           // the outline's lowest row below the line's top
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr size_t kMaxPages = 4;
    // Glyphs rasterised a frame for prefetch(): about 3 ms of CJK glyphs here.
    static constexpr size_t kPrefetchPerFrame = 16;

    static GlyphAtlas* getInstance();

    // The glyph of `cp` in `font`, rasterised on first use; null if the font cannot draw it.
    // Valid until the next call (the atlas may start afresh): copy what you keep.
    const AtlasGlyph* glyph(backend::FontId font, char32_t cp);

    // Rasterises these glyphs a few a frame from the next frame on, so that a long text that
    // is shown later finds them made.
    void prefetch(backend::FontId font, const std::vector<char32_t>& cps);
    size_t getPrefetchPending() const { return prefetch_.size() - prefetchNext_; }

    size_t getPageCount() const { return pages_.size(); }
    size_t getGlyphCount() const { return glyphs_.size(); }
    // Rasterisations so far (for tests: each glyph once per font and size).
    size_t getRasterCount() const { return rasterised_; }
    void purge();

private:
    GlyphAtlas();
    bool place(int w, int h, int* x, int* y);
    Texture2D* newPage();
    void prefetchSome();

    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    std::unordered_set<uint64_t> missing_;
    std::vector<RefPtr<Texture2D>> pages_;
    // Shelf packing in the last page.
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    size_t rasterised_ = 0;
    std::vector<std::pair<backend::FontId, char32_t>> prefetch_;
    size_t prefetchNext_ = 0;
    int frameHook_ = -1;
    std::vector<uint8_t> staging_;
};

}  // namespace engine
