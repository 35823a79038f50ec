#pragma once
// Pictures resampled once for a draw that repeats frame after frame. A full-window backdrop
// drawn scaled is sampled bilinearly at every pixel, every frame, for the same result; the
// second time the same draw comes (the same picture unchanged, the same corners, clip and
// blending) its samples are filled into a picture of their own, in the frame's coordinates,
// and from then on the draw copies them one texel a pixel. The same corners keep deciding which
// pixels are filled, and each kept sample was worked out exactly as the draw works it out, so
// no pixel changes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backend/soft/SoftRaster.h"

namespace engine::backend::soft {

class ResampleCache {
public:
    // At most `budgetPixels` kept over all pictures (0 keeps nothing).
    explicit ResampleCache(size_t budgetPixels) : budget_(budgetPixels) {}

    // What to do with one draw. With `from` set, copy the same triangles from `from` instead
    // (`copyTriangles`, the blend as asked); with `fill` also set, first fill `fill` on the same
    // rows with the draw as it came, blending off: the rows a band fills are the rows it reads.
    struct Plan {
        const Picture* from = nullptr;
        Picture* fill = nullptr;
    };

    // Called for each draw of a run on one thread, before the draws are filled. Only a single
    // quad of a picture not drawn one texel a pixel already, over at least `kMinimumPixels`,
    // copied or blended over.
    Plan plan(const Picture& texture, Blend blend, ClipRect clip, const Corner* corners, int cornerCount,
              const int* indices, int indexCount);
    // After the run's draws were filled: what was filled is kept.
    void filled();
    // A frame ended: what went unused for a few frames is let go.
    void endFrame();
    // The picture is going away or was drawn into.
    void forget(const Picture* texture);
    // Lets every kept picture and spare block go (memory is short).
    void clear();

    // Pixels held, in kept pictures and in spare blocks kept for the next ones: the blocks of
    // pictures let go are used again, so that memory stays level as draws come and go.
    size_t keptPixels() const { return kept_; }
    size_t drawsKept() const;
    static constexpr size_t kMinimumPixels = 256 * 256;

private:
    struct Entry {
        const Picture* texture = nullptr;
        uint64_t version = 0;
        Blend blend = Blend::Copy;
        ClipRect clip;
        Corner corners[4];
        unsigned lastFrame = 0, lastRun = 0;
        bool filling = false;
        std::unique_ptr<Picture> samples;  // null until the draw came a second time
    };
    static bool same(const Entry& e, const Picture& texture, Blend blend, ClipRect clip, const Corner* corners);
    // Makes room for one more draw seen; false when every one is in this run's plans.
    bool dropOldest();
    void release(Entry& e);
    void drop(size_t index);

    // Draws seen: at most a few, the most recent last.
    static constexpr size_t kEntries = 8;
    // Frames a picture is kept unused (a pop-up's frames over a backdrop it hides).
    static constexpr unsigned kKeepFrames = 30;
    size_t budget_ = 0, kept_ = 0;
    unsigned frame_ = 0, run_ = 0;
    std::vector<Entry> entries_;
    std::vector<Pixels> spare_;
};

}  // namespace engine::backend::soft
