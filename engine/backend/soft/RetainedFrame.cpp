/*
 * Lets a run on the output skip its first draws by copying rows stored from an earlier run. plan()
 * comes first: it checks the run against key_, the draws the stored rows stand for, and against
 * last_, the previous run, to decide whether to copy, to store, or both. The bands then call
 * copyRows() and keepRows(), which touch only pixels. filled() comes last and makes the newly
 * stored rows usable by turning pendingKey_ into key_.
 */
#include "engine/backend/soft/RetainedFrame.h"

#include <algorithm>
#include <cstring>

namespace engine::backend::soft {

namespace {

// A kept bottom pays when it costs this many copies of the frame; a copy of the kept rows
// costs one, and keeping them once more.
constexpr double kPays = 2.0;
// Draws of the bottom that came to stand still on top of a kept one are kept with it when
// they cost this much of a frame (the copy is paid for already).
constexpr double kPaysOnTop = 0.5;
// Runs without keeping anything after a kept bottom that was never used, at most.
constexpr uint64_t kLongestQuiet = 64;

// The versions come in separately because a recorded draw needs its picture's version at recording
// time; the pointer alone would miss a picture changed in place. Offsets into the corner and index
// arrays may differ, as only the contents count.
bool sameDraw(const Draw& a, const Corner* ac, const int* ai, uint64_t aVersion, const Draw& b, const Corner* bc,
              const int* bi, uint64_t bVersion) {
    if (a.fill != b.fill || a.blend != b.blend || a.texture != b.texture || a.clip.x0 != b.clip.x0 ||
        a.clip.y0 != b.clip.y0 || a.clip.x1 != b.clip.x1 || a.clip.y1 != b.clip.y1)
        return false;
    if (a.fill) return a.colour == b.colour;
    return aVersion == bVersion && a.cornerCount == b.cornerCount && a.indexCount == b.indexCount &&
           std::memcmp(ac + a.firstCorner, bc + b.firstCorner, a.cornerCount * sizeof(Corner)) == 0 &&
           std::memcmp(ai + a.firstIndex, bi + b.firstIndex, a.indexCount * sizeof(int)) == 0;
}

uint64_t versionOf(const Draw& d) { return !d.fill && d.texture ? d.texture->version : 0; }

// Visits the rows r within [0, height) that lie a whole number of steps from rows.first. With
// first 1, step 4 and begin 0, k is 3 and the first row visited is 0 + 4 - 3 = 1. The second "+
// step" keeps k from going negative when first lies below from.
void eachRow(Rows rows, int height, auto&& work) {
    const int from = std::max(rows.begin, 0), to = std::min(rows.end, height);
    if (from >= to) return;
    const int step = std::max(rows.step, 1), k = ((from - rows.first) % step + step) % step;
    for (int r = k == 0 ? from : from + step - k; r < to; r += step) work(r);
}

}  // namespace

static_assert(sizeof(Corner) == 20, "corners are compared as bytes: no padding in them");

void RetainedFrame::Record::assign(const DrawRun& run, size_t count) {
    count = std::min(count, run.draws.size());
    draws.assign(run.draws.begin(), run.draws.begin() + static_cast<std::ptrdiff_t>(count));
    versions.resize(count);
    // The arrays are copied from their start up to the furthest end a recorded draw uses, so the
    // draws' offsets stay valid unchanged.
    size_t corners = 0, indices = 0;
    for (size_t k = 0; k < count; ++k) {
        versions[k] = versionOf(draws[k]);
        if (draws[k].fill) continue;
        corners = std::max(corners, draws[k].firstCorner + draws[k].cornerCount);
        indices = std::max(indices, draws[k].firstIndex + draws[k].indexCount);
    }
    this->corners.assign(run.corners.begin(), run.corners.begin() + static_cast<std::ptrdiff_t>(corners));
    this->indices.assign(run.indices.begin(), run.indices.begin() + static_cast<std::ptrdiff_t>(indices));
}

bool RetainedFrame::Record::mentions(const Picture* picture) const {
    return std::any_of(draws.begin(), draws.end(), [&](const Draw& d) { return !d.fill && d.texture == picture; });
}

void RetainedFrame::Record::clear() {
    draws.clear();
    versions.clear();
    corners.clear();
    indices.clear();
}

RetainedFrame::RetainedFrame(int width, int height, bool enabled)
    : width_(width), height_(height), enabled_(enabled && width > 0 && height > 0) {}

size_t RetainedFrame::common(const DrawRun& run, const Record& record) {
    const size_t n = std::min(run.draws.size(), record.draws.size());
    size_t k = 0;
    while (k < n && sameDraw(run.draws[k], run.corners.data(), run.indices.data(), versionOf(run.draws[k]),
                             record.draws[k], record.corners.data(), record.indices.data(), record.versions[k]))
        ++k;
    return k;
}

// A full-window opaque picture counts 1.5 frames, too little for kPays; with a blended picture
// over a quarter of the window above it, 1.5 + 2.5 / 4 = 2.125 is enough.
double RetainedFrame::cost(const DrawRun& run, size_t begin, size_t end) {
    findHidden(run, begin, end, hidden_);
    double sum = 0;
    for (size_t k = begin; k < end; ++k) {
        if (hidden_[k]) continue;
        const Draw& d = run.draws[k];
        // Rough weights against a copied pixel: a fill writes, a picture is sampled and most
        // blended, what is known to overwrite is a copy or near it.
        double weight = 2.5;
        if (d.fill) weight = 1;
        else if (!isEmpty(overwrittenBy(run, d)) || !d.texture) weight = 1.5;
        sum += weight * static_cast<double>(area(touchedBy(run, d)));
    }
    return sum;
}

RetainedFrame::Plan RetainedFrame::plan(const DrawRun& run) {
    Plan p;
    pending_ = false;
    if (!enabled_ || run.draws.empty()) return p;
    // What was there before must not matter.
    const ClipRect all{0, 0, width_, height_};
    if (!contains(overwrittenBy(run, run.draws[0]), all)) return p;
    ++runs_;

    // Every draw of the key must match: the stored rows hold them all blended together, so a part
    // of them cannot be used.
    if (valid_ && common(run, key_) == key_.draws.size()) {
        p.copy = true;
        p.start = key_.draws.size();
        used_ = true;
        wasted_ = 0;
        ++copies_;
    } else if (valid_) {
        valid_ = false;
        if (!used_) {
            wasted_ = std::min(wasted_ + 1, 6u);
            // The first waste, say at run 10, sets this to 12, so runs 10 and 11 store nothing;
            // the sixth in a row gives 64 runs.
            quietUntil_ = runs_ + std::min(kLongestQuiet, uint64_t{1} << wasted_);
        }
    }

    // The bottom that stood still over the last three frames.
    const size_t now = common(run, last_);
    // If this run shares 5 draws with the last, and that one shared 3 with the run before, only
    // the first 3 are the same in all three.
    const size_t bottom = std::min(now, lastCommon_);
    lastCommon_ = now;
    const double frame = static_cast<double>(area(all));
    if (p.copy) {
        if (bottom > p.start && cost(run, p.start, bottom) >= kPaysOnTop * frame) p.keepAfter = bottom - 1;
    } else if (bottom > 0 && runs_ >= quietUntil_ && cost(run, 0, bottom) >= kPays * frame) {
        p.keepAfter = bottom - 1;
    }
    if (p.keepAfter != kNone) {
        pending_ = true;
        pendingKey_.assign(run, p.keepAfter + 1);
        // Sized here, before the bands run, because keepRows() writes straight into it.
        if (pixels_.size() != static_cast<size_t>(width_) * static_cast<size_t>(height_))
            pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
    }
    // Must follow the comparison with last_ above, or the run would be compared with itself.
    last_.assign(run, run.draws.size());
    return p;
}

// Rows are found with width_ as the stride in both pictures, so `into` must be exactly that wide;
// only its height is checked.
void RetainedFrame::copyRows(Picture& into, Rows rows) const {
    const size_t w = static_cast<size_t>(width_);
    eachRow(rows, std::min(height_, into.height), [&](int r) {
        std::memcpy(into.pixels.data() + static_cast<size_t>(r) * w, pixels_.data() + static_cast<size_t>(r) * w, w * 4);
    });
}

void RetainedFrame::keepRows(const Picture& from, Rows rows) {
    const size_t w = static_cast<size_t>(width_);
    eachRow(rows, std::min(height_, from.height), [&](int r) {
        std::memcpy(pixels_.data() + static_cast<size_t>(r) * w, from.pixels.data() + static_cast<size_t>(r) * w, w * 4);
    });
}

void RetainedFrame::filled() {
    if (!pending_) return;
    pending_ = false;
    // Swapped only now, when the rows have been written, so key_ describes what pixels_ holds.
    std::swap(key_, pendingKey_);
    valid_ = true;
    used_ = false;
    ++keeps_;
}

void RetainedFrame::forget(const Picture* picture) {
    // Dropping the rows here does not count as a waste: plan() backs off only when it finds valid_
    // still set.
    if (key_.mentions(picture)) valid_ = false;
    if (last_.mentions(picture)) {
        last_.clear();
        lastCommon_ = 0;
    }
}

void RetainedFrame::clear() {
    valid_ = pending_ = false;
    // A fresh object rather than a clear(), which would hold on to the memory that keptPixels()
    // reports.
    pixels_ = Pixels();
    key_.clear();
    pendingKey_.clear();
    last_.clear();
    lastCommon_ = 0;
}

}  // namespace engine::backend::soft
