// Fonts through SDL2_ttf. Fonts stay open between labels, keyed by path and size, until purged.
// A font's file is read through the file layer (the game files may lie in an archive) and
// kept in memory while a font opened from it is open.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <map>
#include <set>

#include "engine/platform/Platform.h"
#include "engine/backend/sdl/SurfacePixels.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"

namespace engine::backend {

namespace {

// An id stays with its path and size for the process; purging closes the font, and the next
// use opens it again.
struct OpenFonts {
    std::map<std::pair<std::string, int>, FontId> byKey;
    std::vector<std::pair<std::string, int>> keys;
    std::vector<TTF_Font*> fonts;  // null while closed
    std::set<std::string> failed;  // logged once each
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> files;  // while a font of it is open
};

OpenFonts& open() {
    static auto* fonts = new OpenFonts();
    return *fonts;
}

// Null with SDL_ttf's error when the file cannot be read or is no font.
TTF_Font* openFromFile(const std::string& path, int size) {
    auto& o = open();
    auto it = o.files.find(path);
    if (it == o.files.end()) {
        auto data = FileUtils::readFile(path);
        if (!data || data->empty() || data->size() > static_cast<size_t>(INT_MAX)) {
            TTF_SetError("cannot read the font file");
            return nullptr;
        }
        it = o.files.emplace(path, std::make_shared<const std::vector<uint8_t>>(std::move(*data))).first;
    }
    const auto& bytes = *it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

bool initTtf() {
    static bool ok = false, tried = false;
    if (tried) return ok;
    tried = true;
    ok = TTF_Init() == 0;
    if (!ok) ENGINE_LOG_ERROR("font engine unavailable: %s", TTF_GetError());
    else Director::getInstance()->addPurgeHook([] { purgeFonts(); });
    return ok;
}

TTF_Font* fontFor(FontId id) {
    auto& o = open();
    if (id < 0 || static_cast<size_t>(id) >= o.fonts.size()) return nullptr;
    TTF_Font*& f = o.fonts[static_cast<size_t>(id)];
    if (!f) {
        const auto& [path, size] = o.keys[static_cast<size_t>(id)];
        f = openFromFile(path, size);
        if (!f) ENGINE_LOG_WARN("font '%s' does not open again: %s", path.c_str(), TTF_GetError());
    }
    return f;
}

}  // namespace

FontId openFont(const std::string& path, int pixelSize) {
    if (!initTtf()) return kFontNone;
    int size = std::clamp(pixelSize, 1, 1000);
    auto& o = open();
    auto key = std::make_pair(path, size);
    auto it = o.byKey.find(key);
    if (it != o.byKey.end()) return fontFor(it->second) ? it->second : kFontNone;
    if (o.failed.count(path)) return kFontNone;  // tried once; the reason is logged
    TTF_Font* f = openFromFile(path, size);
    if (!f) {
        if (o.failed.insert(path).second) ENGINE_LOG_DEBUG("font '%s' does not open: %s", path.c_str(), TTF_GetError());
        return kFontNone;
    }
    FontId id = static_cast<FontId>(o.fonts.size());
    o.fonts.push_back(f);
    o.keys.push_back(key);
    o.byKey[key] = id;
    return id;
}

FontMetrics fontMetrics(FontId id) {
    FontMetrics m;
    if (TTF_Font* f = fontFor(id)) {
        m.ascent = TTF_FontAscent(f);
        m.height = TTF_FontHeight(f);
        m.lineSkip = TTF_FontLineSkip(f);
    }
    return m;
}

bool fontHasGlyph(FontId id, char32_t cp) {
    TTF_Font* f = fontFor(id);
    return f && TTF_GlyphIsProvided32(f, cp) != 0;
}

bool renderGlyph(FontId id, char32_t cp, GlyphBitmap* out) {
    TTF_Font* f = fontFor(id);
    if (!f) return false;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
    *out = GlyphBitmap();
    out->advance = advance;
    out->bearing = minx;
    out->right = maxx;
    out->bottom = TTF_FontAscent(f) - miny;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
    if (!s) return true;  // nothing to draw (a space in some fonts)
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool copied = copySurfaceRgba(s, &w, &h, &rgba);
    SDL_FreeSurface(s);
    if (!copied) return false;
    // The surface's top row is the line's top; its left column lies at the pen, or at the ink
    // where the glyph reaches left of the pen. Only the inked part goes to the atlas.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return true;
    out->left = x0 + std::min(0, minx);
    out->top = y0;
    out->width = x1 - x0 + 1;
    out->height = y1 - y0 + 1;
    out->alpha.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height));
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            out->alpha[static_cast<size_t>(y) * static_cast<size_t>(out->width) + static_cast<size_t>(x)] =
                rgba[(static_cast<size_t>(y0 + y) * static_cast<size_t>(w) + static_cast<size_t>(x0 + x)) * 4 + 3];
    return true;
}

void purgeFonts() {
    for (TTF_Font*& f : open().fonts) {
        if (f) TTF_CloseFont(f);
        f = nullptr;
    }
    open().files.clear();
}

}  // namespace engine::backend
