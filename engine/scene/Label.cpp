/*
 * Turns text into cached glyph quads and draws them. A setter that changes the layout calls
 * refresh(), which decodes the UTF-8, picks a font, copies the needed glyphs from the atlas,
 * breaks lines and stores quads relative to the rendered text's own box. draw() then only places
 * that box in the content area by alignment, selects the lines in view and sends their quads page
 * by page. The two share quads_, lineStarts_ and pages_, which refresh() rebuilds together, since
 * quads name pages by index and lines name quads by index.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/platform/Platform.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/GlyphAtlas.h"
#include "engine/scene/TextLayout.h"

namespace engine {

namespace {
std::vector<std::string>& defaultFonts() {
    // Allocated once and never destroyed, so the list stays readable even while other static
    // objects are torn down at exit.
    static auto* paths = new std::vector<std::string>{
        "fonts/DejaVuSans.ttf",
        "fonts/wqy-microhei.ttc",
    };
    return *paths;
}
}  // namespace

// Labels already laid out keep their font until their next refresh(), because the list is read
// only while a font is being chosen.
void Label::setDefaultFontPaths(std::vector<std::string> paths) { defaultFonts() = std::move(paths); }
const std::vector<std::string>& Label::getDefaultFontPaths() { return defaultFonts(); }

RefPtr<Label> Label::create() {
    auto l = createNode<Label>();
    if (l) l->setAnchorPoint({0.5f, 0.5f});
    return l;
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    // The fields are written directly rather than through the setters, so the label is laid out
    // once instead of once per property.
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
    // An unchanged text is skipped only after a first layout. A label fresh from create() has
    // none, so even setting the empty string there runs refresh() and gives it a content size.
    if (text == text_ && layouts_ > 0) return;
    text_ = text;
    refresh();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_ && layouts_ > 0) return;
    fontFile_ = fontFile;
    refresh();
}

void Label::setFontSize(float size) {
    if (size == fontSize_ && layouts_ > 0) return;
    fontSize_ = size;
    refresh();
}

void Label::setDimensions(float width, float height) {
    // Negative sides become 0, which means "follow the text".
    Size area(std::max(0.0f, width), std::max(0.0f, height));
    bool sameWrap = area.width == dimensions_.width;
    dimensions_ = area;
    // The height only places the text in its area: no new layout.
    if (sameWrap && layouts_ > 0) {
        // The quads are relative to the rendered box, not to the area, so they stay valid; draw()
        // reads the new content size to place the box.
        setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : rendered_.width,
                            dimensions_.height > 0 ? dimensions_.height : rendered_.height));
        return;
    }
    refresh();
}

// Unlike the vertical alignment, which only draw() reads, this one is built into each line's quad
// positions, so a change needs a new layout.
void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    refresh();
}

namespace {
// A game file found through the file layer, or a font file the user named by its full path.
std::string resolveFont(const std::string& name) {
    if (name.empty()) return {};
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing; the name then
    // goes through the file layer like any other.
    if (std::filesystem::path(name).is_absolute() && std::filesystem::is_regular_file(name, ec)) return name;
    return FileUtils::getInstance()->fullPathForFilename(name);
}
}  // namespace

// The order is the preference order for chooseFont(). Names that resolve to nothing are dropped,
// so the result may be empty.
std::vector<std::string> Label::fontPaths(const std::string& fontFile) {
    std::vector<std::string> paths;
    std::string own = resolveFont(fontFile);
    if (!own.empty()) paths.push_back(own);
    for (const auto& name : defaultFonts()) {
        std::string full = resolveFont(name);
        if (!full.empty()) paths.push_back(full);
    }
    return paths;
}

namespace {
// The first font that has every character of the text, else the first that opens.
backend::FontId chooseFont(const std::vector<std::string>& paths, int size, const std::vector<char32_t>& cps) {
    backend::FontId first = backend::kFontNone;
    for (const auto& path : paths) {
        backend::FontId f = backend::openFont(path, size);
        if (f == backend::kFontNone) continue;
        // Remembered as the fallback: if no font covers the whole text, the earliest one that
        // opened is used for all of it, since a label never mixes fonts.
        if (first == backend::kFontNone) first = f;
        bool all = true;
        for (char32_t cp : cps)
            if (cp >= 0x20 && cp != utf8::kReplacement && !backend::fontHasGlyph(f, cp)) {
                all = false;
                break;
            }
        if (all) return f;
    }
    if (first == backend::kFontNone) ENGINE_LOG_ERROR("no font opens for a label (%zu paths tried)", paths.size());
    return first;
}
}  // namespace

void Label::prefetchGlyphs(const std::string& text, const std::string& fontFile, float fontSize) {
    std::vector<char32_t> cps;
    for (size_t pos = 0; pos < text.size();) cps.push_back(utf8::next(text, pos));
    // The font is chosen from the whole text with the same rounding as in refresh(). Prefetching
    // only part of a text could settle on another font, and the glyphs made would then not be the
    // ones the label asks for.
    backend::FontId font = chooseFont(fontPaths(fontFile), static_cast<int>(std::lround(fontSize)), cps);
    if (font != backend::kFontNone) GlyphAtlas::getInstance()->prefetch(font, cps);
}

// Rebuilds everything derived from the text. The old results are cleared first, so the early exits
// for empty text or no font leave a label that draws nothing and has a rendered size of zero.
void Label::refresh() {
    ++layouts_;
    rendered_ = Size();
    quads_.clear();
    lineStarts_.clear();
    pages_.clear();
    lineSkip_ = 0;
    // Each exit must go through this, or the content size would still describe the previous text.
    auto finish = [this] {
        setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : rendered_.width,
                            dimensions_.height > 0 ? dimensions_.height : rendered_.height));
    };
    if (text_.empty()) return finish();

    std::vector<char32_t> cps;
    cps.reserve(std::min(text_.size(), kMaxCharacters));
    for (size_t pos = 0; pos < text_.size() && cps.size() < kMaxCharacters;) cps.push_back(utf8::next(text_, pos));
    if (cps.size() == kMaxCharacters && text_.size() > kMaxCharacters)
        ENGINE_LOG_WARN("label text of %zu bytes shown up to its first %zu characters", text_.size(), kMaxCharacters);
    // Fonts open at whole sizes: a fontSize_ of 23.5 is laid out at 24.
    backend::FontId font = chooseFont(fontPaths(fontFile_), static_cast<int>(std::lround(fontSize_)), cps);
    if (font == backend::kFontNone) return finish();
    backend::FontMetrics metrics = backend::fontMetrics(font);
    lineSkip_ = static_cast<float>(metrics.lineSkip);
    float lineHeight = static_cast<float>(metrics.height);

    // Every distinct glyph once from the atlas, copied (the atlas may start afresh meanwhile);
    // the line breaker sees advances only. Pens move by whole advances, without pair
    // kerning, as the font engine's own line rendering here does.
    GlyphAtlas* atlas = GlyphAtlas::getInstance();
    // Each copy also holds a reference to its page, so the page outlives a restart of the atlas
    // during this loop.
    std::vector<AtlasGlyph> distinct(1);  // 0: nothing to draw ('\n', control characters)
    std::unordered_map<char32_t, uint32_t> indexOf;
    std::vector<uint32_t> pictureOf(cps.size(), 0);
    std::vector<LayoutGlyph> glyphs(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        glyphs[i].cp = cp;
        if (cp < 0x20) continue;
        // The entry starts at 0, the blank glyph. A character that neither the font nor the
        // replacement glyph can supply stays there, with no ink and no advance, and is not asked
        // for again when it recurs.
        auto [it, added] = indexOf.try_emplace(cp, 0);
        if (added) {
            const AtlasGlyph* g = atlas->glyph(font, cp);
            if (!g) g = atlas->glyph(font, utf8::kReplacement);
            if (g) {
                it->second = static_cast<uint32_t>(distinct.size());
                distinct.push_back(*g);
                lineHeight = std::max(lineHeight, g->bottom);  // a deep descender makes the last line taller
            }
        }
        pictureOf[i] = it->second;
        glyphs[i].advance = distinct[it->second].advance;
    }
    auto picture = [&](uint32_t i) -> const AtlasGlyph& { return distinct[pictureOf[i]]; };

    // The fraction is dropped, so a width of 100.7 wraps at 100 and one below 1 does not wrap.
    int wrap = static_cast<int>(dimensions_.width);
    std::vector<TextLine> lines = breakLines(glyphs, static_cast<float>(wrap));
    // Each line's extent as drawn: a glyph reaching left of the line's start ('T', 'J') moves
    // the line right, and ink past the last advance widens it.
    std::vector<float> shifts(lines.size(), 0);
    float widest = 0;
    bool wrapped = false;
    for (size_t l = 0; l < lines.size(); ++l) {
        TextLine& line = lines[l];
        float pen = 0, reachLeft = 0, reachRight = 0;
        // One past the last character that is not a space or tab. Trailing blanks therefore don't
        // count towards the line's width and don't push centred or right-aligned text to the left;
        // a line of blanks alone has width 0.
        uint32_t lastInk = line.begin;
        for (uint32_t i = line.begin; i < line.end; ++i)
            if (!(glyphs[i].cp == ' ' || glyphs[i].cp == '\t')) lastInk = i + 1;
        for (uint32_t i = line.begin; i < lastInk; ++i) {
            reachLeft = std::min(reachLeft, pen + picture(i).bearing);
            reachRight = std::max(reachRight, pen + picture(i).right);
            pen += glyphs[i].advance;
        }
        shifts[l] = -reachLeft;
        // With a first bearing of -2, advances summing to 30 and a right edge at 33, the shift is
        // 2 and the width 33 + 2 = 35.
        line.width = std::max(pen, reachRight) - reachLeft;
        widest = std::max(widest, line.width);
        wrapped |= line.wrapped;
    }
    // Once a line has wrapped, the box takes the full wrapping width, so lines align against the
    // area and not against the longest line. The height counts full skips between lines and a full
    // line height for the last: 3 lines with a skip of 20 and a height of 24 give 2 * 20 + 24 =
    // 64.
    rendered_ = Size(wrap > 0 && wrapped ? static_cast<float>(wrap) : std::ceil(widest),
                     lines.empty() ? 0 : lineSkip_ * static_cast<float>(lines.size() - 1) + lineHeight);

    quads_.reserve(cps.size());
    lineStarts_.reserve(lines.size() + 1);
    for (size_t l = 0; l < lines.size(); ++l) {
        lineStarts_.push_back(static_cast<uint32_t>(quads_.size()));
        const TextLine& line = lines[l];
        // Centring rounds down to a whole pixel: a line of 35 in a box of 100 starts at 32, not
        // 32.5.
        float x = hAlign_ == TextHAlignment::Left     ? 0
                  : hAlign_ == TextHAlignment::Center ? std::floor((rendered_.width - line.width) * 0.5f)
                                                      : rendered_.width - line.width;
        float top = lineSkip_ * static_cast<float>(l);
        float pen = shifts[l];
        for (uint32_t i = line.begin; i < line.end; ++i) {
            const AtlasGlyph* g = &picture(i);
            if (g->page) {
                // A linear search is enough, as a label draws from few pages. The index found here
                // is what draw() uses to sort quads by page.
                uint32_t page = 0;
                while (page < pages_.size() && pages_[page] != g->page) ++page;
                if (page == pages_.size()) pages_.emplace_back(g->page);
                float W = static_cast<float>(g->page->getPixelsWide()), H = static_cast<float>(g->page->getPixelsHigh());
                GlyphQuad q;
                // Layout measures down from the top while the box has y up, so the bottom edge is
                // found by subtraction: in a box 50 high, ink 4 below a line top of 20 and 12 high
                // has its bottom at 50 - 20 - 4 - 12 = 14.
                q.box = Rect(x + pen + g->left, rendered_.height - top - g->top - g->height, g->width, g->height);
                q.u0 = g->texels.minX() / W;
                q.u1 = g->texels.maxX() / W;
                q.v0 = g->texels.minY() / H;
                q.v1 = g->texels.maxY() / H;
                q.page = page;
                quads_.push_back(q);
            }
            pen += glyphs[i].advance;
        }
    }
    // The end marker lets line l span lineStarts_[l] to lineStarts_[l + 1] for the last line too;
    // getLineCount() relies on it.
    lineStarts_.push_back(static_cast<uint32_t>(quads_.size()));
    finish();
}

void Label::draw(Renderer& renderer, const DrawState& state) {
    if (quads_.empty() || state.opacity == 0 || lineSkip_ <= 0) return;
    const AffineTransform& t = state.transform;
    // A transform with a zero determinant, such as a scale of 0, has no inverse for the visibility
    // test below and would show nothing anyway.
    if (t.a * t.d - t.b * t.c == 0) return;
    const Size& box = getContentSize();
    // Places the rendered box in the content area. The offset is negative when the text is larger
    // than the area, so the text then overhangs it.
    float x = hAlign_ == TextHAlignment::Left     ? 0
              : hAlign_ == TextHAlignment::Center ? (box.width - rendered_.width) * 0.5f
                                                  : box.width - rendered_.width;
    float y = vAlign_ == TextVAlignment::Top      ? box.height - rendered_.height
              : vAlign_ == TextVAlignment::Center ? (box.height - rendered_.height) * 0.5f
                                                  : 0;
    // Whole pixels keep unscaled glyphs sharp.
    x = std::floor(x);
    y = std::floor(y);

    // Only the lines that reach into what can show (a line's margin for tall glyphs).
    Rect visible = renderer.getVisibleRect();
    if (visible.size.width <= 0 || visible.size.height <= 0) return;
    Rect local = t.inverted().applyToRect(visible);
    if (local.maxX() < x - lineSkip_ || local.minX() > x + rendered_.width + lineSkip_) return;
    size_t lineCount = getLineCount();
    double fromTop = (rendered_.height - (local.maxY() - y)) / lineSkip_;
    double toTop = (rendered_.height - (local.minY() - y)) / lineSkip_;
    // The clamp comes before the cast because converting a negative or huge double to size_t is
    // undefined.
    size_t first = static_cast<size_t>(std::clamp(std::floor(fromTop) - 1, 0.0, static_cast<double>(lineCount)));
    size_t last = static_cast<size_t>(std::clamp(std::ceil(toTop) + 1, 0.0, static_cast<double>(lineCount)));
    if (first >= last) return;

    Color4B c(textColor_.rgb() * state.color, mul255(textColor_.a, state.opacity));
    pageVertices_.resize(pages_.size());
    // Clearing keeps each vector's capacity, so steady drawing does not allocate again.
    for (auto& v : pageVertices_) v.clear();
    for (uint32_t i = lineStarts_[first]; i < lineStarts_[last]; ++i) {
        const GlyphQuad& q = quads_[i];
        float x0 = x + q.box.minX(), x1 = x + q.box.maxX(), y0 = y + q.box.minY(), y1 = y + q.box.maxY();
        auto& out = pageVertices_[q.page];
        // Texture rows run from the top, so the lower corners take v1 and the upper ones v0. The
        // order of the four corners must match the index pattern 0, 1, 2, 2, 1, 3 below.
        out.push_back({t.apply({x0, y0}), {q.u0, q.v1}, c});
        out.push_back({t.apply({x1, y0}), {q.u1, q.v1}, c});
        out.push_back({t.apply({x0, y1}), {q.u0, q.v0}, c});
        out.push_back({t.apply({x1, y1}), {q.u1, q.v0}, c});
    }
    // One draw per page; 16-bit indices reach 16 384 quads a draw.
    constexpr size_t kQuadsPerDraw = 16384;
    // Built once per label at full size. The highest index is 16383 * 4 + 3 = 65535, the last that
    // fits in 16 bits.
    if (indices_.empty()) {
        indices_.reserve(kQuadsPerDraw * 6);
        for (size_t q = 0; q < kQuadsPerDraw; ++q) {
            auto b = static_cast<uint16_t>(q * 4);
            for (uint16_t k : {0, 1, 2, 2, 1, 3}) indices_.push_back(static_cast<uint16_t>(b + k));
        }
    }
    for (size_t p = 0; p < pages_.size(); ++p) {
        const auto& v = pageVertices_[p];
        // Each batch passes a vertex pointer moved on by `at`, so the same indices from 0 serve
        // every batch: 20000 quads go out as 16384 and then 3616.
        for (size_t at = 0; at < v.size(); at += kQuadsPerDraw * 4) {
            size_t quads = std::min(kQuadsPerDraw, (v.size() - at) / 4);
            renderer.drawTriangles(pages_[p].get(), v.data() + at, quads * 4, indices_.data(), quads * 6,
                                   BlendMode::Normal);
        }
    }
}

}  // namespace engine
