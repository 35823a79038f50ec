#pragma once
// Skeletal animation data read from DragonBones JSON (the "_ske.json" skeleton and the "_tex.json"
// atlas), the subset our skeletons use, and the poses computed from it.
//
// Coordinates: DragonBones data is y-down (x right, y down, angles in degrees turning +x towards
// +y, which on screen is clockwise). The engine is y-up with rotation positive clockwise. Reading
// converts every position by negating y; angles keep their sign (both turn clockwise on screen);
// scales are unchanged. All transforms below are in engine coordinates.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine::skeleton {

// A DragonBones transform already converted to y-up: position, skews in degrees (clockwise),
// scales. skewX turns the local y axis, skewY the local x axis; equal skews are a rotation.
struct Transform {
    float x = 0, y = 0;
    float skewX = 0, skewY = 0;
    float scaleX = 1, scaleY = 1;

    AffineTransform toAffine() const;
};

// Colour transform in DragonBones form: multipliers 0..1 and offsets -255..255 per channel.
struct ColorTransform {
    float alphaMultiplier = 1, redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1;
    float alphaOffset = 0, redOffset = 0, greenOffset = 0, blueOffset = 0;

    static ColorTransform lerp(const ColorTransform& a, const ColorTransform& b, float t);
    // Applied to a white, opaque picture: the tint and opacity a drawn picture takes.
    Color4B apply(Color4B c = {255, 255, 255, 255}) const;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index into ArmatureData::bones; parents come before their children
    Transform transform;
};

struct DisplayData {
    std::string name;  // the atlas region's name
    Transform transform;  // in the slot's bone space; the picture's centre lies at (x, y)
};

struct SlotData {
    std::string name;
    int bone = 0;
    int displayIndex = 0;  // -1 shows nothing
    ColorTransform color;
    std::vector<DisplayData> displays;  // from the armature's default skin
};

template <typename V>
struct Keyframe {
    int duration = 0;  // frames until the next key
    bool tween = false;  // linear towards the next key; otherwise the value holds
    V value{};
};

struct BoneTimeline {
    int bone = 0;
    std::vector<Keyframe<Vec2>> translate;  // added to the bone's transform
    std::vector<Keyframe<float>> rotate;    // degrees, added to both skews
    std::vector<Keyframe<Vec2>> scale;      // multiplies the bone's scale
};

struct SlotTimeline {
    int slot = 0;
    std::vector<Keyframe<int>> displayIndex;
    std::vector<Keyframe<ColorTransform>> color;
};

struct AnimationData {
    std::string name;
    int duration = 0;   // frames
    int playTimes = 1;  // 0: forever
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
};

struct ArmatureData {
    std::string name;
    float frameRate = 24;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;  // in drawing order
    std::vector<AnimationData> animations;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const AnimationData* findAnimation(const std::string& name) const;
};

struct SkeletonData {
    std::string name;
    float frameRate = 24;
    std::vector<ArmatureData> armatures;

    bool empty() const { return armatures.empty(); }
    const ArmatureData* findArmature(const std::string& name) const;
};

// --- atlas

struct AtlasRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the atlas picture, y down from its top
    // The untrimmed picture: the region lies at (-frameX, -frameY) within a frameWidth x frameHeight
    // frame. Without frame offsets the frame is the region itself.
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;

    // Where the region's pixels lie in y-up coordinates around the untrimmed picture's centre.
    Rect localQuad() const;
};

struct TextureAtlasData {
    std::string name;
    std::string imagePath;  // relative to the atlas file's folder
    int width = 0, height = 0;  // 0 when the file does not say
    float scale = 1;
    std::vector<AtlasRegion> regions;

    bool empty() const { return regions.empty(); }
    const AtlasRegion* findRegion(const std::string& name) const;
};

// --- poses

// What one slot shows at a moment.
struct SlotPose {
    int displayIndex = 0;
    ColorTransform color;
    // The shown picture's transform in armature space (bone world * display); identity when nothing shows.
    AffineTransform world;
};

struct ArmaturePose {
    std::vector<AffineTransform> boneWorld;  // armature space, per bone
    std::vector<SlotPose> slots;
};

// The pose of `armature` at `frame` of `animation` (null: the setup pose). Frames are clamped to
// [0, duration]; linear keys tween, others hold.
ArmaturePose computePose(const ArmatureData& armature, const AnimationData* animation, float frame);

// Plays an animation over game time: playTimes 0 loops forever, n plays n times and then stays on
// the last frame. Time carries exactly across loops.
class AnimationPlayback {
public:
    AnimationPlayback() = default;
    AnimationPlayback(float frameRate, int durationFrames, int playTimes);

    void step(double dt);
    float frame() const;
    int completedPlays() const { return completed_; }
    bool isDone() const;

private:
    double frameRate_ = 24;
    int duration_ = 0;
    int playTimes_ = 1;
    int completed_ = 0;
    double elapsed_ = 0;  // seconds into the current play
};

}  // namespace engine::skeleton
