#pragma once
// How the headless frame device fills a run of draws: the draws a later opaque one hides are
// left out (Occlusion.h), scaled pictures that repeat are copied from their resampled samples
// (ResampleCache.h), and on the output the unchanged bottom of the frame is copied from the
// last frame (RetainedFrame.h). Every pixel is the one drawing everything gives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/backend/soft/Occlusion.h"
#include "engine/backend/soft/ResampleCache.h"
#include "engine/backend/soft/RetainedFrame.h"
#include "engine/backend/soft/SoftRaster.h"

namespace engine::backend::soft {

// How the frame device fills its runs, and what it keeps between them to do so.
class FramePlan {
public:
    // For an output of width x height: resampled copies up to `resampleBudget` pixels, and the
    // bottom of the frame kept when the output is at most kRetainPixels (the same reason: a
    // headless frame's speed counts less than memory on bigger windows). With `skipUnseen`
    // false every draw is run as it came and nothing is kept: the plain way, to compare with.
    FramePlan(int width, int height, size_t resampleBudget, bool skipUnseen);
    static constexpr size_t kRetainPixels = size_t{540} * 960;

    // Fills `into` (`output`: the frame device's output) with the run on `bands`, and empties
    // the run. Its clips are cut to `into` first.
    void draw(Picture& into, DrawRun& run, Bands& bands, bool output);
    // A frame ended.
    void endFrame();
    // The picture is going away.
    void forget(const Picture* picture);
    // Lets go of everything kept (memory is short).
    void releaseCaches();

    const ResampleCache& resampled() const { return resampled_; }
    const RetainedFrame& retained() const { return retained_; }

private:
    ResampleCache resampled_;
    RetainedFrame retained_;
    bool skip_;
    std::vector<uint8_t> hidden_;
    std::vector<ResampleCache::Plan> plans_;
};

}  // namespace engine::backend::soft
