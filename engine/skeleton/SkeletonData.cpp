/*
 * Computes the pose of an armature at a given frame, and turns passing time into that frame.
 * computePose starts from the rest transforms, applies the animation's timelines, chains bones to
 * their parents and finally places each slot's display on its bone. AnimationPlayback adds up
 * seconds, counts finished plays and reports a fractional frame. The two share no state: the
 * caller passes the result of frame() on to computePose.
 */
#include "engine/skeleton/SkeletonData.h"

#include <cmath>

namespace engine::skeleton {

namespace {
// Tolerance in seconds, so that summed time steps falling a hair short of the animation's length
// still finish the play.
constexpr double kEpsilon = 1e-7;

// These overloads give sampleTween one name to call for each type of value it blends.
float lerp(float a, float b, float t) { return a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return Vec2::lerp(a, b, t); }
ColorTransform lerp(const ColorTransform& a, const ColorTransform& b, float t) { return ColorTransform::lerp(a, b, t); }

// Adds up durations to find the key whose span holds `frame`, then blends towards the next key.
// With durations 10 and 5 and values 0 and 20, frame 4 gives 0 + 20 * 0.4 = 8, and frames from 10
// on give 20. A key without tween holds its value for its whole span.
template <typename V>
V sampleTween(const std::vector<Keyframe<V>>& keys, float frame) {
    int start = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const auto& k = keys[i];
        bool last = i + 1 == keys.size();
        if (last || frame < static_cast<float>(start + k.duration)) {
            // The last key has to return here, as there is no keys[i + 1] to blend with.
            if (last || !k.tween || k.duration <= 0 || frame <= start) return k.value;
            return lerp(k.value, keys[i + 1].value, (frame - start) / static_cast<float>(k.duration));
        }
        start += k.duration;
    }
    return V{};
}

// Like sampleTween but without blending; here `start` is already the end of key i when compared.
// With durations 3 and 2, frame 2.9 still gives the first value and frame 3 the second.
int sampleStep(const std::vector<Keyframe<int>>& keys, float frame) {
    int start = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        start += keys[i].duration;
        if (i + 1 == keys.size() || frame < static_cast<float>(start)) return keys[i].value;
    }
    return 0;
}

// Limited to 0..255 before the cast, because converting an out-of-range float to uint8_t is
// undefined. 254.6 becomes 255, 300 becomes 255 and -3 becomes 0.
uint8_t clampChannel(float v) {
    v = std::round(v);
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
}  // namespace

// Angles are in degrees. Equal skews make a plain rotation, unequal ones shear. With both at 90
// and scales of 1 the first four terms come to about 0, -1, 1, 0.
AffineTransform Transform::toAffine() const {
    float rx = degToRad(skewX), ry = degToRad(skewY);
    return {std::cos(ry) * scaleX, -std::sin(ry) * scaleX, std::sin(rx) * scaleY, std::cos(rx) * scaleY, x, y};
}

ColorTransform ColorTransform::lerp(const ColorTransform& a, const ColorTransform& b, float t) {
    auto l = [t](float x, float y) { return x + (y - x) * t; };
    return {l(a.alphaMultiplier, b.alphaMultiplier), l(a.redMultiplier, b.redMultiplier),
            l(a.greenMultiplier, b.greenMultiplier), l(a.blueMultiplier, b.blueMultiplier),
            l(a.alphaOffset, b.alphaOffset),         l(a.redOffset, b.redOffset),
            l(a.greenOffset, b.greenOffset),         l(a.blueOffset, b.blueOffset)};
}

// The multiplier works before the offset: a channel of 200 with multiplier 0.5 and offset 20
// becomes 120.
Color4B ColorTransform::apply(Color4B c) const {
    return {clampChannel(c.r * redMultiplier + redOffset), clampChannel(c.g * greenMultiplier + greenOffset),
            clampChannel(c.b * blueMultiplier + blueOffset), clampChannel(c.a * alphaMultiplier + alphaOffset)};
}

// The first bone of that name wins; callers have to check for -1 before indexing.
int ArmatureData::findBone(const std::string& n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

int ArmatureData::findSlot(const std::string& n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return static_cast<int>(i);
    return -1;
}

// The result points into the animations vector, so it lasts only while that vector is neither
// changed nor destroyed.
const AnimationData* ArmatureData::findAnimation(const std::string& n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

const ArmatureData* SkeletonData::findArmature(const std::string& n) const {
    for (const auto& a : armatures)
        if (a.name == n) return &a;
    return nullptr;
}

// Places the trimmed region within its untrimmed frame, with the frame's centre at the origin. A
// 40x20 region in a 100x60 frame with frameX -30 and frameY -10 has left 30 and top 10, giving x =
// 30 - 50 = -20 and y = 30 - 10 - 20 = 0. Without a frame the region itself is centred.
Rect AtlasRegion::localQuad() const {
    bool framed = frameWidth > 0 && frameHeight > 0;
    float fw = framed ? static_cast<float>(frameWidth) : static_cast<float>(width);
    float fh = framed ? static_cast<float>(frameHeight) : static_cast<float>(height);
    float left = framed ? static_cast<float>(-frameX) : 0.0f;
    float top = framed ? static_cast<float>(-frameY) : 0.0f;
    // y-down offsets within the frame become y-up around its centre.
    return {left - fw / 2, fh / 2 - top - static_cast<float>(height), static_cast<float>(width),
            static_cast<float>(height)};
}

const AtlasRegion* TextureAtlasData::findRegion(const std::string& n) const {
    for (const auto& r : regions)
        if (r.name == n) return &r;
    return nullptr;
}

ArmaturePose computePose(const ArmatureData& armature, const AnimationData* animation, float frame) {
    ArmaturePose pose;
    std::vector<Transform> local(armature.bones.size());
    // Worked on as a copy: the armature is const, and each pose has to start again from the rest
    // transforms.
    for (size_t i = 0; i < armature.bones.size(); ++i) local[i] = armature.bones[i].transform;
    pose.slots.resize(armature.slots.size());
    for (size_t i = 0; i < armature.slots.size(); ++i) {
        pose.slots[i].displayIndex = armature.slots[i].displayIndex;
        pose.slots[i].color = armature.slots[i].color;
    }

    if (animation) {
        if (frame < 0) frame = 0;
        if (frame > animation->duration) frame = static_cast<float>(animation->duration);
        for (const auto& tl : animation->bones) {
            if (tl.bone < 0 || tl.bone >= static_cast<int>(local.size())) continue;
            Transform& t = local[tl.bone];
            // Bone timelines are relative to the rest transform: translation and rotation add,
            // scale multiplies. A rest x of 10 with a sample of 5 gives 15; a rest scale of 2 with
            // a sample of 1.5 gives 3.
            if (!tl.translate.empty()) {
                Vec2 d = sampleTween(tl.translate, frame);
                t.x += d.x;
                t.y += d.y;
            }
            if (!tl.rotate.empty()) {
                float r = sampleTween(tl.rotate, frame);
                // Turning both skews by the same angle rotates the bone and keeps whatever shear
                // it had.
                t.skewX += r;
                t.skewY += r;
            }
            if (!tl.scale.empty()) {
                Vec2 s = sampleTween(tl.scale, frame);
                t.scaleX *= s.x;
                t.scaleY *= s.y;
            }
        }
        for (const auto& tl : animation->slots) {
            if (tl.slot < 0 || tl.slot >= static_cast<int>(pose.slots.size())) continue;
            // Slot timelines replace the rest value instead of adding to it. The empty check
            // matters, since sampleStep returns 0 for no keys and would select the first display.
            if (!tl.displayIndex.empty()) pose.slots[tl.slot].displayIndex = sampleStep(tl.displayIndex, frame);
            if (!tl.color.empty()) pose.slots[tl.slot].color = sampleTween(tl.color, frame);
        }
    }

    pose.boneWorld.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        AffineTransform m = local[i].toAffine();
        int parent = armature.bones[i].parent;
        // Parents precede children (checked on reading), so the parent's world is ready.
        pose.boneWorld[i] = (parent >= 0 && parent < static_cast<int>(i)) ? pose.boneWorld[parent] * m : m;
    }
    // Comes after the timelines and the bones, because the display picked for this frame supplies
    // the transform and the bone's world must be ready. A slot without a valid display or bone
    // keeps its initial world transform.
    for (size_t i = 0; i < armature.slots.size(); ++i) {
        const SlotData& s = armature.slots[i];
        SlotPose& sp = pose.slots[i];
        if (sp.displayIndex >= 0 && sp.displayIndex < static_cast<int>(s.displays.size()) && s.bone >= 0 &&
            s.bone < static_cast<int>(pose.boneWorld.size()))
            sp.world = pose.boneWorld[s.bone] * s.displays[sp.displayIndex].transform.toAffine();
    }
    return pose;
}

// The rate must end up positive because step divides by it. A negative play count becomes one
// play, while 0 stays and means endless.
AnimationPlayback::AnimationPlayback(float frameRate, int durationFrames, int playTimes)
    : frameRate_(frameRate > 0 ? frameRate : 24),
      duration_(durationFrames < 0 ? 0 : durationFrames),
      playTimes_(playTimes < 0 ? 1 : playTimes) {}

void AnimationPlayback::step(double dt) {
    if (dt <= 0 || isDone()) return;
    double length = duration_ / frameRate_;
    elapsed_ += dt;
    if (length <= 0) {
        // A zero-length animation completes at once on its first step.
        elapsed_ = 0;
        // An endless playback counts one play per step; a limited one jumps to its full count, so
        // isDone turns true.
        completed_ = playTimes_ == 0 ? completed_ + 1 : playTimes_;
        return;
    }
    while (elapsed_ >= length - kEpsilon) {
        ++completed_;
        if (playTimes_ > 0 && completed_ >= playTimes_) {
            // Held at the full length, so that frame() stays on the last frame instead of wrapping
            // to the first.
            elapsed_ = length;
            return;
        }
        elapsed_ -= length;
        // The tolerance can end a play slightly early, which would leave a tiny negative
        // remainder.
        if (elapsed_ < 0) elapsed_ = 0;
        // With a length of 1 s and a step of 10.5 s, the first pass leaves 9.5 s and one play; 8
        // more are skipped, and the loop finishes the tenth with 0.5 s left.
        if (elapsed_ > length * 4) {
            // A very long step: skip whole plays at once instead of one by one.
            double whole = std::floor(elapsed_ / length) - 1;
            // Stops one play short of the limit, so that the loop's own ending branch completes
            // the last one. With 5 plays in the case above, 3 are skipped and the next pass ends
            // it.
            if (playTimes_ > 0 && completed_ + whole >= playTimes_) whole = playTimes_ - completed_ - 1;
            if (whole > 0) {
                completed_ += static_cast<int>(whole);
                elapsed_ -= whole * length;
            }
        }
    }
}

float AnimationPlayback::frame() const {
    // Kept fractional so that tweens move smoothly between frames; the cap absorbs rounding above
    // the last frame.
    float f = static_cast<float>(elapsed_ * frameRate_);
    return f > duration_ ? static_cast<float>(duration_) : f;
}

bool AnimationPlayback::isDone() const { return playTimes_ > 0 && completed_ >= playTimes_; }

}  // namespace engine::skeleton
