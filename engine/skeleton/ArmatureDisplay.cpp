/*
 * Shows one armature of a skeleton as textured quads and plays its animations. The constructor
 * matches each slot's displays to atlas regions once; play and advanceTime then recompute pose_,
 * and draw only reads it. Time arrives through the callback scheduled in onEnter or by calling
 * advanceTime directly. armature_ and animation_ point into skeleton_, and regions_ points into
 * atlas_, so those shared pointers must be held as long as the node uses them.
 */
#include "engine/skeleton/ArmatureDisplay.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"

namespace engine::skeleton {

namespace {
const char* kAdvanceKey = "armature.advance";
}

RefPtr<ArmatureDisplay> ArmatureDisplay::create(std::shared_ptr<const SkeletonData> skeleton,
                                                const std::string& armature,
                                                std::shared_ptr<const TextureAtlasData> atlas,
                                                RefPtr<Texture2D> texture) {
    if (!skeleton || skeleton->armatures.empty()) return nullptr;
    const ArmatureData* a = armature.empty() ? &skeleton->armatures.front() : skeleton->findArmature(armature);
    if (!a) return nullptr;
    // `a` stays valid after the move, because moving the shared pointer passes on ownership
    // without relocating the skeleton.
    return createNode<ArmatureDisplay>(std::move(skeleton), a, std::move(atlas), std::move(texture));
}

ArmatureDisplay::ArmatureDisplay(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData* armature,
                                 std::shared_ptr<const TextureAtlasData> atlas, RefPtr<Texture2D> texture)
    : skeleton_(std::move(skeleton)), armature_(armature), atlas_(std::move(atlas)), texture_(std::move(texture)) {
    regions_.resize(armature_->slots.size());
    for (size_t i = 0; i < armature_->slots.size(); ++i) {
        for (const auto& d : armature_->slots[i].displays) {
            const AtlasRegion* r = atlas_ ? atlas_->findRegion(d.name) : nullptr;
            if (atlas_ && !r)
                ENGINE_LOG_ERROR("armature %s slot %s: no atlas region %s", armature_->name.c_str(),
                                 armature_->slots[i].name.c_str(), d.name.c_str());
            // A missing region is stored as null rather than left out, so that a slot's
            // displayIndex still indexes this list directly; draw skips the null.
            regions_[i].push_back(r);
        }
    }
    // No animation is set yet, so this yields the rest pose and bone transforms can be asked for
    // before play.
    pose();
}

bool ArmatureDisplay::play(const std::string& animation, int playTimes) {
    const AnimationData* a = nullptr;
    if (animation.empty()) a = armature_->animations.empty() ? nullptr : &armature_->animations.front();
    else a = armature_->findAnimation(animation);
    if (!a) {
        ENGINE_LOG_WARN("armature %s: no animation %s", armature_->name.c_str(),
                        animation.empty() ? "(default)" : animation.c_str());
        return false;
    }
    animation_ = a;
    animationName_ = a->name;
    // Replacing the playback resets its time and its count of plays, so playing the same animation
    // again restarts it.
    playback_ = AnimationPlayback(armature_->frameRate, a->duration, playTimes < 0 ? a->playTimes : playTimes);
    playing_ = true;
    // Posed at once, so the first frame shows even if the node is drawn before time next advances.
    pose();
    return true;
}

void ArmatureDisplay::stop() { playing_ = false; }

// playing_ stays true when the last play runs out, so the playback has to be asked as well.
bool ArmatureDisplay::isPlaying() const { return playing_ && !playback_.isDone(); }

void ArmatureDisplay::advanceTime(double dt) {
    if (!playing_ || !animation_) return;
    playback_.step(dt);
    pose();
}

void ArmatureDisplay::pose() { pose_ = computePose(*armature_, animation_, animation_ ? playback_.frame() : 0); }

AffineTransform ArmatureDisplay::getBoneTransform(const std::string& bone) const {
    int i = armature_->findBone(bone);
    if (i < 0 || i >= static_cast<int>(pose_.boneWorld.size())) return AffineTransform::identity();
    return pose_.boneWorld[i];
}

AffineTransform ArmatureDisplay::getBoneWorldTransform(const std::string& bone) const {
    return getNodeToWorldTransform() * getBoneTransform(bone);
}

void ArmatureDisplay::onEnter() {
    Node::onEnter();
    // Scheduled on entering, as removal with clean-up drops scheduled callbacks.
    schedule([this](float dt) { advanceTime(dt); }, kAdvanceKey);
}

void ArmatureDisplay::draw(Renderer& renderer, const DrawState& state) {
    if (!texture_ || !atlas_ || state.opacity == 0) return;
    // Undoes the atlas scale: at 0.5, inv is 2 and a region 50 pixels wide is drawn 100 units
    // wide. The texture rectangle passed to makeQuad stays in atlas pixels.
    const float inv = atlas_->scale > 0 ? 1.0f / atlas_->scale : 1.0f;
    const Color4B base(state.color, state.opacity);
    // Quads go out in the armature's slot order, so reordering slots changes what overlaps what.
    for (size_t i = 0; i < pose_.slots.size() && i < regions_.size(); ++i) {
        const SlotPose& sp = pose_.slots[i];
        // A negative index means the slot shows nothing at this frame.
        if (sp.displayIndex < 0 || sp.displayIndex >= static_cast<int>(regions_[i].size())) continue;
        const AtlasRegion* r = regions_[i][sp.displayIndex];
        if (!r) continue;
        // The slot's colour on a white picture, then the node's cascaded tint and opacity.
        Color4B t = sp.color.apply();
        Color4B c(mul255(t.r, base.r), mul255(t.g, base.g), mul255(t.b, base.b), mul255(t.a, base.a));
        if (c.a == 0) continue;
        Rect q = r->localQuad();
        Rect local(q.origin.x * inv, q.origin.y * inv, q.size.width * inv, q.size.height * inv);
        Vertex v[4];
        // The slot's transform applies to the quad first, then the node's, so moving the node
        // carries the whole armature along.
        Sprite::makeQuad(v, state.transform * sp.world, local, texture_.get(),
                         Rect(static_cast<float>(r->x), static_cast<float>(r->y), static_cast<float>(r->width),
                              static_cast<float>(r->height)),
                         false, false, false, c);
        renderer.drawQuad(texture_.get(), v);
    }
}

}  // namespace engine::skeleton
