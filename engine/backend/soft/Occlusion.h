#pragma once
// A run of draws as the headless frame device keeps them until their pixels are needed, and
// the work in it that gives no visible pixel. A draw whose every pixel a later draw of the same
// run overwrites wholly and opaquely (the frame clear under a full-window backdrop, a scene
// under a full-window pop-up or curtain) is not run at all. Only draws known for certain to
// overwrite are counted on: a fill, a copy, or an opaque picture (or plain colour) blended
// over with an opaque tint, as one upright quad; the pixels they cover are worked out with the
// rasteriser's own pixel-centre rule, and what a hidden draw can touch from its corners'
// bounding box rounded outwards. So no pixel changes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/backend/soft/SoftRaster.h"

namespace engine::backend::soft {

// One command of a run: a fill of `clip` with `colour`, or triangles of `texture` (null: the
// corner colours alone) within `clip`.
struct Draw {
    bool fill = false;
    uint32_t colour = 0;
    const Picture* texture = nullptr;
    Blend blend = Blend::Over;
    ClipRect clip;
    size_t firstCorner = 0, cornerCount = 0, firstIndex = 0, indexCount = 0;
};

struct DrawRun {
    std::vector<Draw> draws;
    std::vector<Corner> corners;
    std::vector<int> indices;
    bool empty() const { return draws.empty(); }
    void clear() {
        draws.clear();
        corners.clear();
        indices.clear();
    }
};

// The pixels `draw` overwrites whatever was under them (empty when that is not certain).
ClipRect overwrittenBy(const DrawRun& run, const Draw& draw);
// The pixels outside which `draw` changes nothing.
ClipRect touchedBy(const DrawRun& run, const Draw& draw);
inline bool isEmpty(ClipRect r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }
inline ClipRect meet(ClipRect a, ClipRect b) {
    return ClipRect{a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1};
}
inline int64_t area(ClipRect r) {
    return isEmpty(r) ? 0 : static_cast<int64_t>(r.x1 - r.x0) * static_cast<int64_t>(r.y1 - r.y0);
}
inline bool contains(ClipRect outer, ClipRect inner) {
    return isEmpty(inner) || (inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1);
}

// Sets hidden[k] for the draws k of [begin, end) whose every pixel a later draw of
// [begin, end) overwrites, and clears it for the others. Keeps a few of the largest
// overwriting draws in mind, so that it costs next to nothing when none is there.
void findHidden(const DrawRun& run, size_t begin, size_t end, std::vector<uint8_t>& hidden);

}  // namespace engine::backend::soft
