#include "engine/backend/soft/ResampleCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::backend::soft {

namespace {

// The renderer's order of a quad's corners: two triangles sharing the diagonal 1-2.
constexpr int kQuad[6] = {0, 1, 2, 2, 1, 3};

double cross(const Corner& a, const Corner& b, const Corner& c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// The two triangles do not overlap: every pixel of the quad is filled by one of them, so one
// kept sample a pixel is all the draw reads.
bool convexQuad(const Corner* c) {
    const double a = cross(c[1], c[2], c[0]), b = cross(c[1], c[2], c[3]);
    const double d = cross(c[0], c[3], c[1]), e = cross(c[0], c[3], c[2]);
    return ((a > 0 && b < 0) || (a < 0 && b > 0)) && ((d > 0 && e < 0) || (d < 0 && e > 0));
}

// Texels a pixel along the axes of the first triangle: a quad already drawn one texel a pixel
// is copied as it is and gains nothing.
bool oneTexelAPixel(const Picture& texture, const Corner* c) {
    const Gradient s = texelsAcross(texture, c[0], c[1], c[2]), t = texelsDown(texture, c[0], c[1], c[2]);
    auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-3; };
    return near(std::fabs(s.dx), 1) && near(s.dy, 0) && near(t.dx, 0) && near(std::fabs(t.dy), 1);
}

// The pixels whose centres the quad can cover, within the clip.
ClipRect coveredBox(const Corner* c, ClipRect clip) {
    double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min<double>(x0, c[k].x);
        x1 = std::max<double>(x1, c[k].x);
        y0 = std::min<double>(y0, c[k].y);
        y1 = std::max<double>(y1, c[k].y);
    }
    ClipRect box;
    box.x0 = static_cast<int>(std::clamp<double>(std::ceil(x0 - 0.5), clip.x0, clip.x1));
    box.x1 = static_cast<int>(std::clamp<double>(std::ceil(x1 - 0.5), clip.x0, clip.x1));
    box.y0 = static_cast<int>(std::clamp<double>(std::ceil(y0 - 0.5), clip.y0, clip.y1));
    box.y1 = static_cast<int>(std::clamp<double>(std::ceil(y1 - 0.5), clip.y0, clip.y1));
    return box;
}

}  // namespace

bool ResampleCache::same(const Entry& e, const Picture& texture, Blend blend, ClipRect clip, const Corner* corners) {
    return e.texture == &texture && e.version == texture.version && e.blend == blend && e.clip.x0 == clip.x0 &&
           e.clip.y0 == clip.y0 && e.clip.x1 == clip.x1 && e.clip.y1 == clip.y1 &&
           std::memcmp(e.corners, corners, sizeof(e.corners)) == 0;
}

ResampleCache::Plan ResampleCache::plan(const Picture& texture, Blend blend, ClipRect clip, const Corner* corners,
                                        int cornerCount, const int* indices, int indexCount) {
    Plan plan;
    if (budget_ == 0 || cornerCount != 4 || indexCount != 6 || !std::equal(indices, indices + 6, kQuad)) return plan;
    if (blend == Blend::Additive || texture.isOneColour || texture.width <= 0 || texture.height <= 0) return plan;
    for (int k = 0; k < 4; ++k)
        for (float v : {corners[k].x, corners[k].y, corners[k].u, corners[k].v})
            if (!std::isfinite(v)) return plan;

    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return same(e, texture, blend, clip, corners); });
    if (found == entries_.end()) {
        if (!convexQuad(corners) || oneTexelAPixel(texture, corners)) return plan;
        const ClipRect box = coveredBox(corners, clip);
        if (box.x0 >= box.x1 || box.y0 >= box.y1) return plan;
        const size_t pixels = static_cast<size_t>(box.x1 - box.x0) * static_cast<size_t>(box.y1 - box.y0);
        if (pixels < kMinimumPixels || pixels > budget_) return plan;
        // Seen once: kept in mind, not yet worth filling.
        if (entries_.size() == kEntries && !dropOldest()) return plan;
        Entry e;
        e.texture = &texture;
        e.version = texture.version;
        e.blend = blend;
        e.clip = clip;
        std::memcpy(e.corners, corners, sizeof(e.corners));
        e.lastFrame = frame_;
        e.lastRun = run_;
        entries_.push_back(std::move(e));
        return plan;
    }

    Entry& e = *found;
    e.lastFrame = frame_;
    e.lastRun = run_;
    if (!e.samples) {
        const ClipRect box = coveredBox(corners, clip);
        const size_t need = static_cast<size_t>(box.x1 - box.x0) * static_cast<size_t>(box.y1 - box.y0);
        Pixels pixels;
        // The smallest spare block that holds it, else a new one where there is room, else room
        // made: spare blocks first, then pictures not drawn this frame, least recent first.
        for (;;) {
            size_t fit = spare_.size();
            for (size_t k = 0; k < spare_.size(); ++k)
                if (spare_[k].capacity() >= need && (fit == spare_.size() || spare_[k].capacity() < spare_[fit].capacity()))
                    fit = k;
            if (fit < spare_.size()) {
                pixels = std::move(spare_[fit]);
                spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(fit));
                break;
            }
            if (kept_ + need <= budget_) {
                pixels.reserve(need);
                kept_ += pixels.capacity();
                break;
            }
            if (!spare_.empty()) {
                auto smallest = std::min_element(spare_.begin(), spare_.end(),
                                                 [](const Pixels& a, const Pixels& b) { return a.capacity() < b.capacity(); });
                kept_ -= smallest->capacity();
                spare_.erase(smallest);
                continue;
            }
            size_t victim = entries_.size();
            for (size_t k = 0; k < entries_.size(); ++k)
                if (entries_[k].samples && entries_[k].lastFrame != frame_ &&
                    (victim == entries_.size() || entries_[k].lastFrame < entries_[victim].lastFrame))
                    victim = k;
            if (victim == entries_.size()) return plan;
            release(entries_[victim]);
        }
        const int w = box.x1 - box.x0, h = box.y1 - box.y0;
        e.samples = std::make_unique<Picture>();
        e.samples->width = w;
        e.samples->height = h;
        e.samples->originX = box.x0;
        e.samples->originY = box.y0;
        e.samples->pixels = std::move(pixels);
        e.samples->pixels.resize(need);
        // What a blended draw leaves unfilled around its quad is clear, so that working out
        // the shown columns reads nothing unset.
        if (blend != Blend::Copy) std::fill(e.samples->pixels.begin(), e.samples->pixels.end(), 0u);
        e.filling = true;
        plan.fill = e.samples.get();
    }
    plan.from = e.samples.get();
    return plan;
}

void ResampleCache::filled() {
    ++run_;
    for (Entry& e : entries_) {
        if (!e.filling) continue;
        e.filling = false;
        // Blending skips the clear margins of what it draws from.
        if (e.blend != Blend::Copy) markShown(*e.samples, 0, e.samples->height);
    }
}

void ResampleCache::endFrame() {
    ++frame_;
    for (size_t k = entries_.size(); k-- > 0;)
        if (frame_ - entries_[k].lastFrame > kKeepFrames) drop(k);
}

void ResampleCache::forget(const Picture* texture) {
    for (size_t k = entries_.size(); k-- > 0;)
        if (entries_[k].texture == texture) drop(k);
}

void ResampleCache::clear() {
    entries_.clear();
    spare_.clear();
    kept_ = 0;
}

size_t ResampleCache::drawsKept() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.samples != nullptr; }));
}

void ResampleCache::release(Entry& e) {
    if (!e.samples) return;
    spare_.push_back(std::move(e.samples->pixels));
    e.samples.reset();
}

bool ResampleCache::dropOldest() {
    size_t oldest = entries_.size();
    for (size_t k = 0; k < entries_.size(); ++k)
        if (entries_[k].lastRun != run_ &&
            (oldest == entries_.size() || entries_[k].lastFrame < entries_[oldest].lastFrame))
            oldest = k;
    if (oldest == entries_.size()) return false;
    drop(oldest);
    return true;
}

void ResampleCache::drop(size_t index) {
    release(entries_[index]);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace engine::backend::soft
