/*
 * Samples keyframe tracks at a fractional frame, runs a playback clock and gathers picture paths
 * from a layout. evaluateTrack finds the keys around the frame by binary search and blends or
 * steps them into a NodePose; it keeps no state, so frames can be asked for in any order.
 * TimelinePlayback holds elapsed seconds and converts them to the kind of frame number
 * evaluateTrack takes. The search and the division between keys both rely on lists sorted by frame
 * without duplicates.
 */
#include "engine/studio/LayoutData.h"

#include <cmath>
#include <unordered_set>

namespace engine::studio {

namespace {

// Times this close count as reached; 30 frames of 1/60 s land within it.
constexpr double kEpsilon = 1e-7;

// Index of the last key at or before `frame`, or -1 when frame lies before the first key.
template <typename Key>
int keyAtOrBefore(const std::vector<Key>& keys, float frame) {
    // Binary search that remembers the best hit. With keys at 0, 10, 20 and frame 12, mid 1
    // matches (10), mid 2 does not (20), so 1 is returned; an empty list gives -1.
    int lo = 0, hi = static_cast<int>(keys.size()) - 1, found = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (static_cast<float>(keys[mid].frame) <= frame) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

// The pair of keys around `frame` and the fraction between them.
template <typename Key>
void segment(const std::vector<Key>& keys, float frame, const Key*& a, const Key*& b, float& t) {
    int i = keyAtOrBefore(keys, frame);
    if (i < 0) {
        // front() needs a non-empty list, which evaluateTrack checks before each call.
        a = b = &keys.front();
        t = 0;
    } else if (i + 1 >= static_cast<int>(keys.size())) {
        a = b = &keys.back();
        t = 0;
    } else {
        a = &keys[i];
        b = &keys[i + 1];
        // Keys at 10 and 20 with frame 12 give t = 0.2. Strictly rising frames keep the divisor
        // above zero.
        t = (frame - a->frame) / static_cast<float>(b->frame - a->frame);
    }
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

uint8_t lerpChannel(uint8_t a, uint8_t b, float t) {
    // Rounds instead of truncating: 0 to 255 at t = 0.5 is 127.5 and becomes 128.
    float v = std::round(lerp(a, b, t));
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

template <typename Key>
const Key& stepKey(const std::vector<Key>& keys, float frame) {
    int i = keyAtOrBefore(keys, frame);
    return keys[i < 0 ? 0 : i];
}

}  // namespace

// The pointer aims into tracks, so adding a track may invalidate it; null means no track has that
// id.
const NodeTimeline* TimelineData::findTrack(const std::string& id) const {
    for (const auto& t : tracks)
        if (t.id == id) return &t;
    return nullptr;
}

const FrameRange* TimelineData::findRange(const std::string& name) const {
    for (const auto& r : ranges)
        if (r.name == name) return &r;
    return nullptr;
}

NodePose evaluateTrack(const NodeTimeline& track, float frame) {
    NodePose pose;
    if (!track.position.empty()) {
        const Vec2Key *a, *b;
        float t;
        segment(track.position, frame, a, b, t);
        pose.position = Vec2::lerp(a->value, b->value, t);
    }
    if (!track.scale.empty()) {
        const Vec2Key *a, *b;
        float t;
        segment(track.scale, frame, a, b, t);
        pose.scale = Vec2::lerp(a->value, b->value, t);
    }
    if (!track.rotation.empty()) {
        const FloatKey *a, *b;
        float t;
        segment(track.rotation, frame, a, b, t);
        pose.rotation = lerp(a->value, b->value, t);
    }
    if (!track.opacity.empty()) {
        const FloatKey *a, *b;
        float t;
        segment(track.opacity, frame, a, b, t);
        float o = std::round(lerp(a->value, b->value, t));
        pose.opacity = static_cast<uint8_t>(o < 0 ? 0 : (o > 255 ? 255 : o));
    }
    if (!track.color.empty()) {
        const ColorKey *a, *b;
        float t;
        segment(track.color, frame, a, b, t);
        pose.color = Color3B(lerpChannel(a->value.r, b->value.r, t), lerpChannel(a->value.g, b->value.g, t),
                             lerpChannel(a->value.b, b->value.b, t));
    }
    if (!track.visible.empty()) pose.visible = stepKey(track.visible, frame).value;
    if (!track.picture.empty()) pose.picture = stepKey(track.picture, frame).value;
    return pose;
}

// A rate that is not positive becomes 60, which keeps the later divisions valid, and an end before
// the start collapses to the single frame start.
TimelinePlayback::TimelinePlayback(float frameRate, int start, int end, bool loop)
    : frameRate_(frameRate > 0 ? frameRate : 60), start_(start), end_(end < start ? start : end), loop_(loop) {}

void TimelinePlayback::step(double dt) {
    if (dt <= 0) return;
    // Seconds, not frames: 30 frames at 60 per second last 0.5.
    double length = (end_ - start_) / frameRate_;
    elapsed_ += dt;
    if (length <= 0) {
        elapsed_ = 0;
        return;
    }
    if (!loop_) {
        // Snapping to exactly length matters because isDone compares without a tolerance.
        if (elapsed_ >= length - kEpsilon) elapsed_ = length;
        return;
    }
    if (elapsed_ >= length - kEpsilon) {
        // The remainder keeps the overshoot: with a length of 0.5, an elapsed time of 1.2
        // continues at 0.2.
        elapsed_ = std::fmod(elapsed_, length);
        // A sum of frame steps lands a hair below a whole period; that is the start frame again.
        if (length - elapsed_ < kEpsilon) elapsed_ = 0;
    }
}

float TimelinePlayback::frame() const {
    // Returns the whole end frame directly, free of rounding from the seconds.
    if (!loop_ && isDone()) return static_cast<float>(end_);
    return static_cast<float>(start_ + elapsed_ * frameRate_);
}

bool TimelinePlayback::isDone() const {
    if (loop_) return false;
    // A range of zero length is done from the outset, since 0 >= 0.
    return elapsed_ >= (end_ - start_) / frameRate_;
}

namespace {
// Visits a node before its children; the set filters repeats while the vector keeps the order.
void addPictures(const LayoutNodeData& node, std::vector<std::string>& out, std::unordered_set<std::string>& seen) {
    if (node.type == LayoutNodeType::Sprite && !node.picture.empty() && seen.insert(node.picture).second)
        out.push_back(node.picture);
    for (const auto& child : node.children) addPictures(child, out, seen);
}
}  // namespace

std::vector<std::string> listPictures(const LayoutData& layout) {
    std::vector<std::string> out;
    if (!layout.valid) return out;
    std::unordered_set<std::string> seen;
    // The same set serves the timeline pass below, so a picture already used by a sprite is not
    // listed again.
    addPictures(layout.root, out, seen);
    if (layout.timeline)
        for (const auto& track : layout.timeline->tracks)
            for (const auto& key : track.picture)
                if (!key.value.empty() && seen.insert(key.value).second) out.push_back(key.value);
    return out;
}

}  // namespace engine::studio
