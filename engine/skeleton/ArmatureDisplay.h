#pragma once
// A node that shows one armature: each slot's atlas region drawn as a quad with the slot's full
// world transform (skew included) times the node's own, tinted by the slot's colour. Its
// animation advances with game time while the node is in the running scene.
//
// The armature's origin is the node's local origin; the content size stays zero.
#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class ArmatureDisplay : public Node {
public:
    // An armature of `skeleton` (by name; empty: the first) drawn from `atlas` and its picture.
    // Null when the skeleton has no such armature. A null texture draws nothing but still poses.
    static RefPtr<ArmatureDisplay> create(std::shared_ptr<const SkeletonData> skeleton, const std::string& armature,
                                          std::shared_ptr<const TextureAtlasData> atlas, RefPtr<Texture2D> texture);

    // Starts an animation by name (empty: the armature's first) from its first frame.
    // playTimes -1: as often as the file says; 0: forever; n: n times, then it stays on the
    // last frame. False, and the current pose kept, when there is no such animation.
    bool play(const std::string& animation = "", int playTimes = -1);
    // Stops advancing; the pose stays as it is.
    void stop();
    bool isPlaying() const;
    const std::string& getAnimationName() const { return animationName_; }
    const AnimationPlayback& getPlayback() const { return playback_; }

    // Advances the animation by dt seconds and poses the armature.
    void advanceTime(double dt);

    const ArmatureData& getArmatureData() const { return *armature_; }
    const ArmaturePose& getPose() const { return pose_; }
    // A bone's transform in the node's space and in world space; identity for an unknown bone.
    AffineTransform getBoneTransform(const std::string& bone) const;
    AffineTransform getBoneWorldTransform(const std::string& bone) const;

    void onEnter() override;
    void draw(Renderer& renderer, const DrawState& state) override;

    ArmatureDisplay(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData* armature,
                    std::shared_ptr<const TextureAtlasData> atlas, RefPtr<Texture2D> texture);

private:
    void pose();

    std::shared_ptr<const SkeletonData> skeleton_;
    const ArmatureData* armature_;  // inside skeleton_
    std::shared_ptr<const TextureAtlasData> atlas_;
    RefPtr<Texture2D> texture_;
    // Per slot and display: the atlas region it shows, resolved once.
    std::vector<std::vector<const AtlasRegion*>> regions_;
    const AnimationData* animation_ = nullptr;
    std::string animationName_;
    AnimationPlayback playback_;
    bool playing_ = false;
    ArmaturePose pose_;
};

}  // namespace engine::skeleton
