#pragma once
// The unchanged bottom of the output's frame, kept from the last frame. Between frames of a
// scene the first draws (the backdrop, the pieces that stand still) are mostly the same and
// only a few above them change. When a run on the output begins with draws the same as last
// frame's (the same picture at the same version, corners, indices, clip, blending and fill
// colour) and the first of them overwrites the whole output, what was there before does not
// matter: the rows as they stood after that common bottom are the same as last time. So they
// are kept once (each band its own rows, right after the bottom's last draw) and from then on
// copied, and only the draws above are run.
//
// It is kept only when it pays (the bottom costs clearly more than a copy of the frame) and
// when the bottom stood still over the last three frames, so that an animation whose bottom
// changes every frame is not copied out every frame; a kept bottom that was never used makes
// the next one wait longer. Memory: one frame-sized picture at most, let go on clear().
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/backend/soft/Occlusion.h"

namespace engine::backend::soft {

class RetainedFrame {
public:
    // For an output of width x height; keeps nothing when `enabled` is false.
    RetainedFrame(int width, int height, bool enabled);

    static constexpr size_t kNone = SIZE_MAX;
    struct Plan {
        bool copy = false;         // the kept rows first: they hold the draws before `start`
        size_t start = 0;          // the first draw to run
        size_t keepAfter = kNone;  // right after this draw the rows are kept for the next frames
    };
    // For one run on the output, before it is filled (its clips cut to the output).
    Plan plan(const DrawRun& run);
    // In the bands: the kept rows into `into` / `from`'s rows kept.
    void copyRows(Picture& into, Rows rows) const;
    void keepRows(const Picture& from, Rows rows);
    // After the run was filled.
    void filled();
    // The picture is going away: nothing kept may stand for a draw of it.
    void forget(const Picture* picture);
    // Lets the kept rows go (memory is short).
    void clear();

    size_t keptPixels() const { return pixels_.capacity(); }
    // Runs that copied the kept rows, and rows kept, since made.
    size_t copies() const { return copies_; }
    size_t keeps() const { return keeps_; }

private:
    // Draws as they were, with their pictures' versions.
    struct Record {
        std::vector<Draw> draws;
        std::vector<uint64_t> versions;
        std::vector<Corner> corners;
        std::vector<int> indices;
        void assign(const DrawRun& run, size_t count);
        bool mentions(const Picture* picture) const;
        void clear();
    };
    static size_t common(const DrawRun& run, const Record& record);
    // What the draws [begin, end) cost, in pixels copied.
    double cost(const DrawRun& run, size_t begin, size_t end);

    int width_, height_;
    bool enabled_;
    Pixels pixels_;
    Record key_, pendingKey_, last_;
    bool valid_ = false, used_ = false, pending_ = false;
    size_t lastCommon_ = 0;
    // Backing off after a kept bottom that was never used: none kept before run `quietUntil_`.
    uint64_t runs_ = 0, quietUntil_ = 0;
    unsigned wasted_ = 0;
    size_t copies_ = 0, keeps_ = 0;
    std::vector<uint8_t> hidden_;
};

}  // namespace engine::backend::soft
