// Text through SDL2_ttf. Fonts stay open between labels, keyed by path and size, until purged.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <map>

#include "engine/backend/Fonts.h"
#include "engine/backend/sdl/SurfacePixels.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace engine::backend {

namespace {

std::map<std::pair<std::string, int>, TTF_Font*>& openFonts() {
    static auto* fonts = new std::map<std::pair<std::string, int>, TTF_Font*>();
    return *fonts;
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

TTF_Font* openFont(const std::string& path, int size) {
    auto key = std::make_pair(path, size);
    auto& fonts = openFonts();
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        ENGINE_LOG_DEBUG("font '%s' does not open: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts[key] = f;
    return f;
}

// Decodes UTF-8; malformed bytes count as U+FFFD so that they never hide a missing glyph.
std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) bad = true;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(bad ? 0xFFFD : cp);
        i += bad ? 1 : static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool hasAllGlyphs(TTF_Font* f, const std::vector<uint32_t>& cps) {
    for (uint32_t cp : cps) {
        if (cp < 0x20 || cp == 0xFFFD) continue;
        if (!TTF_GlyphIsProvided32(f, cp)) return false;
    }
    return true;
}

TTF_Font* chooseFont(const TextRequest& r) {
    if (!initTtf()) return nullptr;
    int size = r.pointSize > 0 ? r.pointSize : 1;
    auto cps = codepoints(r.text);
    TTF_Font* first = nullptr;
    for (auto& path : r.fontPaths) {
        TTF_Font* f = openFont(path, size);
        if (!f) continue;
        if (!first) first = f;
        if (hasAllGlyphs(f, cps)) return f;
    }
    if (!first) ENGINE_LOG_ERROR("no font opens for a label (%zu paths tried)", r.fontPaths.size());
    return first;
}

}  // namespace

RefPtr<Image> renderText(const TextRequest& r) {
    if (r.text.empty()) return nullptr;
    TTF_Font* font = chooseFont(r);
    if (!font) return nullptr;
    int align = r.align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                : r.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_LEFT;
    TTF_SetFontWrappedAlign(font, align);
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, r.text.c_str(), white,
                                                     static_cast<Uint32>(r.wrapWidth > 0 ? r.wrapWidth : 0));
    if (!s) {
        ENGINE_LOG_ERROR("text does not render: %s", TTF_GetError());
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    bool copied = copySurfaceRgba(s, &w, &h, &pixels);
    SDL_FreeSurface(s);
    if (!copied) return nullptr;
    RefPtr<Image> image(new Image(w, h, std::move(pixels)));
    return image;
}

int lineHeight(const TextRequest& r) {
    TTF_Font* font = chooseFont(r);
    return font ? TTF_FontLineSkip(font) : 0;
}

void purgeFonts() {
    for (auto& [key, font] : openFonts()) TTF_CloseFont(font);
    openFonts().clear();
}

}  // namespace engine::backend
