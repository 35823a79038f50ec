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
    // For an output of width x height. Up to kKeepUpToPixels (the test window, 540x960) it
    // keeps resampled copies for three windows' worth (two backdrops while the curtain passes,
    // a backdrop, a light over it and a panel; about 6 MiB) and the bottom of the frame; on
    // bigger windows nothing, since memory counts more there than a headless frame's speed.
    // With `skipUnseen` false every draw is run as it came and nothing is kept: the plain way,
    // to compare with.
    FramePlan(int width, int height, bool skipUnseen);
    static constexpr size_t kKeepUpToPixels = size_t{540} * 960;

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
