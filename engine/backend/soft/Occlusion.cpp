#include "engine/backend/soft/Occlusion.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine::backend::soft {

namespace {

// Farther out than this a corner is not trusted to give an area the rasteriser works out.
constexpr double kFar = 1e7;

int within(double v, int lo, int hi) { return static_cast<int>(std::clamp<double>(v, lo, hi)); }

// Overwriting draws kept in mind while looking down a run.
constexpr size_t kOccluders = 4;

}  // namespace

ClipRect overwrittenBy(const DrawRun& run, const Draw& d) {
    if (d.fill) return d.clip;
    const ClipRect none{};
    if (d.cornerCount != 4 || d.indexCount != 6 || d.firstCorner + 4 > run.corners.size() ||
        d.firstIndex + 6 > run.indices.size())
        return none;
    const Picture* t = d.texture;
    if (t && (t->width <= 0 || t->height <= 0 || t->pixels.empty())) return none;  // not drawn at all
    const Corner* c = run.corners.data() + d.firstCorner;
    // A copy replaces whatever it samples; blended over, only opaque texels under an opaque
    // tint do (the sum of opaque bilinear weights stays 255).
    if (d.blend == Blend::Additive) return none;
    if (d.blend == Blend::Over) {
        if (t && !t->isOpaque) return none;
        for (int k = 0; k < 4; ++k)
            if (c[k].a != 255) return none;
    }
    double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int k = 0; k < 4; ++k) {
        for (float v : {c[k].x, c[k].y, c[k].u, c[k].v})
            if (!std::isfinite(v) || std::fabs(v) > kFar) return none;
        x0 = std::min<double>(x0, c[k].x);
        x1 = std::max<double>(x1, c[k].x);
        y0 = std::min<double>(y0, c[k].y);
        y1 = std::max<double>(y1, c[k].y);
    }
    if (!((x1 - x0) * (y1 - y0) > 1e-3)) return none;  // the rasteriser leaves slivers out
    // Upright: each corner at one of the box's four corners, each a different one...
    int placeOf[4];
    unsigned seen = 0;
    for (int k = 0; k < 4; ++k) {
        const bool left = c[k].x == x0, right = c[k].x == x1, top = c[k].y == y0, bottom = c[k].y == y1;
        if (!(left || right) || !(top || bottom)) return none;
        placeOf[k] = (right ? 1 : 0) | (bottom ? 2 : 0);
        seen |= 1u << placeOf[k];
    }
    if (seen != 0xfu) return none;
    // ...and two triangles sharing a diagonal, so that both work the diagonal out from the same
    // two corners and between them fill every pixel centre of the box once.
    const int* idx = run.indices.data() + d.firstIndex;
    unsigned inA = 0, inB = 0;
    for (int k = 0; k < 3; ++k) {
        if (idx[k] < 0 || idx[k] >= 4 || idx[k + 3] < 0 || idx[k + 3] >= 4) return none;
        inA |= 1u << idx[k];
        inB |= 1u << idx[k + 3];
    }
    if (std::popcount(inA) != 3 || std::popcount(inB) != 3) return none;
    const unsigned shared = inA & inB;
    if (std::popcount(shared) != 2) return none;
    int ends[2], n = 0;
    for (int k = 0; k < 4; ++k)
        if (shared & (1u << k)) ends[n++] = placeOf[k];
    if ((ends[0] ^ ends[1]) != 3) return none;
    // The pixels whose centres lie in [x0, x1) x [y0, y1), as fillTriangle picks them.
    const ClipRect box{within(std::ceil(x0 - 0.5), d.clip.x0, d.clip.x1), within(std::ceil(y0 - 0.5), d.clip.y0, d.clip.y1),
                       within(std::ceil(x1 - 0.5), d.clip.x0, d.clip.x1), within(std::ceil(y1 - 0.5), d.clip.y0, d.clip.y1)};
    return box;
}

ClipRect touchedBy(const DrawRun& run, const Draw& d) {
    if (d.fill) return d.clip;
    if (d.cornerCount == 0 || d.firstCorner + d.cornerCount > run.corners.size()) return ClipRect{};
    const Corner* c = run.corners.data() + d.firstCorner;
    double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (size_t k = 0; k < d.cornerCount; ++k) {
        if (!std::isfinite(c[k].x) || !std::isfinite(c[k].y)) return d.clip;
        x0 = std::min<double>(x0, c[k].x);
        x1 = std::max<double>(x1, c[k].x);
        y0 = std::min<double>(y0, c[k].y);
        y1 = std::max<double>(y1, c[k].y);
    }
    // Rounded outwards: every pixel whose centre the corners can reach.
    return meet(d.clip, ClipRect{within(std::floor(x0), d.clip.x0, d.clip.x1), within(std::floor(y0), d.clip.y0, d.clip.y1),
                                 within(std::ceil(x1), d.clip.x0, d.clip.x1), within(std::ceil(y1), d.clip.y0, d.clip.y1)});
}

void findHidden(const DrawRun& run, size_t begin, size_t end, std::vector<uint8_t>& hidden) {
    end = std::min(end, run.draws.size());
    if (hidden.size() < run.draws.size()) hidden.resize(run.draws.size(), 0);
    if (begin >= end) return;
    std::fill(hidden.begin() + static_cast<std::ptrdiff_t>(begin), hidden.begin() + static_cast<std::ptrdiff_t>(end), 0);
    ClipRect kept[kOccluders];
    size_t n = 0;
    for (size_t k = end; k-- > begin;) {
        const Draw& d = run.draws[k];
        if (n > 0) {
            const ClipRect touched = touchedBy(run, d);
            if (std::any_of(kept, kept + n, [&](ClipRect o) { return contains(o, touched); })) {
                hidden[k] = 1;
                continue;  // what it would overwrite is overwritten later anyway
            }
        }
        const ClipRect over = overwrittenBy(run, d);
        if (isEmpty(over)) continue;
        if (n < kOccluders) {
            kept[n++] = over;
            continue;
        }
        ClipRect* smallest = std::min_element(kept, kept + n, [](ClipRect a, ClipRect b) { return area(a) < area(b); });
        if (area(over) > area(*smallest)) *smallest = over;
    }
}

}  // namespace engine::backend::soft
