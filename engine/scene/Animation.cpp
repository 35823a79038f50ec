#include "engine/scene/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

RefPtr<Animation> Animation::create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit, unsigned loops) {
    auto a = create();
    for (auto& f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& name) {
    auto f = SpriteFrame::createWithFile(name);
    if (!f) return false;
    frames_.push_back(f);
    return true;
}

RefPtr<Animate> Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return makeRef<Animate>(animation);
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation ? animation->getDuration() * animation->getLoops() : 0), animation_(animation) {}

void Animate::startWithTarget(Node* target) {
    Sprite* sprite = dynamic_cast<Sprite*>(target);
    // A repeat restarts us without stopping: keep the picture from the very first start.
    if (!original_ || sprite != sprite_) original_ = sprite ? sprite->getSpriteFrame() : nullptr;
    sprite_ = sprite;
    shown_ = -1;
    ActionInterval::startWithTarget(target);
    if (!sprite_) ENGINE_LOG_WARN("frame animation on a node that is not a sprite");
}

void Animate::update(float t) {
    if (!sprite_ || !animation_) return;
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    size_t n = frames.size();
    size_t total = n * std::max(1u, animation_->getLoops());
    // Frame i shows from i/total of the duration on; the tiny bias keeps exact frame sums
    // (0.3 s as 18 steps of 1/60) from landing a hair short of the next picture.
    double pos = std::clamp(static_cast<double>(t), 0.0, 1.0) * static_cast<double>(total) + 1e-4;
    size_t i = std::min(static_cast<size_t>(std::floor(pos)), total - 1);
    int index = static_cast<int>(i % n);
    if (index == shown_) return;
    shown_ = index;
    sprite_->setSpriteFrame(frames[static_cast<size_t>(index)]);
}

void Animate::stop() {
    if (sprite_ && original_ && animation_ && animation_->getRestoreOriginalFrame()) sprite_->setSpriteFrame(original_);
    sprite_ = nullptr;
    original_ = nullptr;
    ActionInterval::stop();
}

}  // namespace engine
