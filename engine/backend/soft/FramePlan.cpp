/*
 * Carries out a run of draws on one picture with as little filling as it can. For each run it cuts
 * the clips, asks what can be kept from the last frame, marks hidden draws, plans resampled
 * copies, and only then lets the threads fill. The threads just read those decisions, so all
 * planning must be finished before the fill starts, and the caches are told of the fill only after
 * it ends.
 */
#include "engine/backend/soft/FramePlan.h"

#include <algorithm>

namespace engine::backend::soft {

namespace {

void drawOne(Picture& into, const DrawRun& run, size_t k, const ResampleCache::Plan& plan, Rows rows) {
    const Draw& d = run.draws[k];
    if (d.fill) {
        fillRect(into, d.clip, d.colour, rows);
        return;
    }
    const Corner* corners = run.corners.data() + d.firstCorner;
    const int* indices = run.indices.data() + d.firstIndex;
    const int cornerCount = static_cast<int>(d.cornerCount), indexCount = static_cast<int>(d.indexCount);
    if (plan.from) {
        // The samples go in with Copy, using the draw's own corners, clip and rows, so that the
        // draw's blending is applied once, by the copy that follows.
        if (plan.fill)
            fillTriangles(*plan.fill, d.clip, d.texture, Blend::Copy, corners, cornerCount, indices, indexCount, rows);
        copyTriangles(into, d.clip, *plan.from, d.blend, corners, 4, indices, indexCount, rows);
        return;
    }
    fillTriangles(into, d.clip, d.texture, d.blend, corners, cornerCount, indices, indexCount, rows);
}

}  // namespace

namespace {

// Sizes are tested for being positive before the casts, as a negative one would turn into a huge
// size_t. 540 x 960 = 518400 pixels is still kept, 541 x 960 is not.
bool keepsAnything(int width, int height, bool skipUnseen) {
    return skipUnseen && width > 0 && height > 0 &&
           static_cast<size_t>(width) * static_cast<size_t>(height) <= FramePlan::kKeepUpToPixels;
}

}  // namespace

// Beyond the size limit the resample budget is 0 and nothing is retained, but skip_ stays as
// given: hidden draws are left out at any size.
FramePlan::FramePlan(int width, int height, bool skipUnseen)
    : resampled_(keepsAnything(width, height, skipUnseen) ? 3 * static_cast<size_t>(width) * static_cast<size_t>(height) : 0),
      retained_(width, height, keepsAnything(width, height, skipUnseen)),
      skip_(skipUnseen) {}

void FramePlan::draw(Picture& into, DrawRun& run, Bands& bands, bool output) {
    if (run.empty()) return;
    const ClipRect all{0, 0, into.width, into.height};
    // Comes first because the hiding test and the resample plans below both work from these clips.
    for (Draw& d : run.draws) d.clip = meet(d.clip, all);
    const size_t count = run.draws.size();
    const RetainedFrame::Plan kept = output ? retained_.plan(run) : RetainedFrame::Plan{};
    hidden_.assign(count, 0);
    if (skip_) {
        // Rows kept after a draw must hold every draw up to it: only the draws up to there may
        // hide those.
        const size_t split = kept.keepAfter == RetainedFrame::kNone ? count : kept.keepAfter + 1;
        // With keepAfter 5, draws up to 5 and draws from 6 on are judged apart: draw 8 may cover
        // draw 3, yet 3 is still run, since the rows kept after 5 must show it. With nothing to
        // keep, the second call gets an empty range.
        findHidden(run, kept.start, split, hidden_);
        findHidden(run, split, count, hidden_);
    }
    plans_.assign(count, ResampleCache::Plan{});
    // Draws not run are not planned: a kept copy of one would be filled by nobody.
    for (size_t k = kept.start; k < count; ++k) {
        const Draw& d = run.draws[k];
        if (d.fill || !d.texture || hidden_[k]) continue;
        plans_[k] = resampled_.plan(*d.texture, d.blend, d.clip, run.corners.data() + d.firstCorner,
                                    static_cast<int>(d.cornerCount), run.indices.data() + d.firstIndex,
                                    static_cast<int>(d.indexCount));
    }
    // Each block goes through the whole run for its own rows, so draws meet every pixel in order
    // without the threads waiting for each other between draws.
    bands.run(into.height, [&](Rows rows) {
        if (kept.copy) retained_.copyRows(into, rows);
        for (size_t k = kept.start; k < count; ++k) {
            if (!hidden_[k]) drawOne(into, run, k, plans_[k], rows);
            // Between this draw and the next, so that the rows kept hold the draws up to keepAfter
            // and none later.
            if (k == kept.keepAfter) retained_.keepRows(into, rows);
        }
    }, &into);  // each picture drawn into has its own costs by row
    // bands.run has returned, so every block is done and the copies are complete.
    resampled_.filled();
    retained_.filled();
    run.clear();
}

void FramePlan::endFrame() { resampled_.endFrame(); }

void FramePlan::forget(const Picture* picture) {
    resampled_.forget(picture);
    retained_.forget(picture);
}

// plans_ may still hold pointers from the last run; draw() resets every entry before reading one.
void FramePlan::releaseCaches() {
    resampled_.clear();
    retained_.clear();
}

}  // namespace engine::backend::soft
