#include "game/promotion/Recommendations.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/io/Image.h"
#include "engine/scene/Label.h"

namespace game::promotion {

std::string cutAppName(const std::string& name, size_t maxBytes) {
    if (name.size() <= maxBytes) return name;
    // The byte at cut is the first one left out. With three-byte characters and a limit of 4, byte
    // 4 is a continuation and byte 3 starts a character, so 3 bytes stay.
    size_t cut = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the character the cut falls in.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

namespace {
// Within the box, and on two lines at most: a third runs into what lies below a slot.
bool fits(const engine::Label* label, engine::Size box) {
    engine::Size text = label->getRenderedSize();
    return label->getLineCount() <= kMostNameLines && (box.width <= 0 || text.width <= box.width + 0.5f) &&
           (box.height <= 0 || text.height <= box.height + 0.5f);
}
}  // namespace

void fitName(engine::Label* label, const std::string& name) {
    if (!label) return;
    engine::Size box = label->getDimensions();
    label->setString(name);
    if (fits(label, box)) return;
    float size = label->getFontSize();
    // Never below this (nor above its own size), so that asking again changes nothing.
    float smallest = std::min(size, kSmallestNameSize);
    while (size > smallest && !fits(label, box)) {
        size = std::max(smallest, size - 1);
        label->setFontSize(size);
    }
    if (fits(label, box)) return;
    // Whole characters off the end until the rest and the ellipsis fit.
    std::string kept = name;
    while (!kept.empty()) {
        size_t cut = kept.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
        kept.resize(cut);
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        label->setString(kept + "\u2026");
        if (fits(label, box)) return;
    }
}

engine::RefPtr<engine::Image> roundCorners(engine::Image* icon, float radius) {
    if (!icon || icon->getWidth() < 4 || icon->getHeight() < 4) return icon;
    int w = icon->getWidth(), h = icon->getHeight();
    float r = radius * static_cast<float>(std::min(w, h));
    std::vector<uint8_t> px = icon->getPixels();
    int reach = static_cast<int>(std::ceil(r));
    for (int y = 0; y < h; ++y) {
        // Distance into the corner's square, from the nearer edge; 0 outside the corner rows.
        float cy = y < reach ? r - (static_cast<float>(y) + 0.5f) : (y >= h - reach ? (static_cast<float>(y) + 0.5f) - (h - r) : -1);
        if (cy <= 0) continue;
        for (int x = 0; x < w; ++x) {
            float cx = x < reach ? r - (static_cast<float>(x) + 0.5f) : (x >= w - reach ? (static_cast<float>(x) + 0.5f) - (w - r) : -1);
            if (cx <= 0) continue;
            // Coverage of the pixel by the corner's disc, smoothed over one pixel.
            float outside = std::sqrt(cx * cx + cy * cy) - r;
            float keep = std::clamp(0.5f - outside, 0.0f, 1.0f);
            uint8_t& a = px[(static_cast<size_t>(y) * w + x) * 4 + 3];
            a = static_cast<uint8_t>(std::lround(a * keep));
        }
    }
    return engine::Image::fromPixels(w, h, std::move(px));
}

std::vector<int> allIndices(size_t n) {
    std::vector<int> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<int>(i));
    return out;
}

int drawWithoutRepetition(std::vector<int>& remaining, std::vector<int>& chosen) {
    if (remaining.empty()) return -1;
    size_t k = static_cast<size_t>(engine::randomMod(static_cast<int>(remaining.size())));
    int value = remaining[k];
    remaining.erase(remaining.begin() + static_cast<long>(k));
    chosen.push_back(value);
    return value;
}

}  // namespace game::promotion
