#pragma once
// Frame animation: a sequence of pictures, each shown for the same delay, played on a sprite
// by the Animate action. When the action stops (or ends), the sprite gets back the picture
// it showed when the animation started.
#include <string>
#include <vector>

#include "engine/scene/ActionBase.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Sprite;

class Animation : public Ref {
public:
    static RefPtr<Animation> create() { return makeRef<Animation>(); }
    static RefPtr<Animation> create(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit, unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // A picture file through the texture cache; false when it does not load.
    bool addSpriteFrameWithFile(const std::string& name);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }

    void setDelayPerUnit(float d) { delay_ = d < 0 ? 0 : d; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned n) { loops_ = n; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // One pass through the pictures.
    double getDuration() const { return static_cast<double>(delay_) * static_cast<double>(frames_.size()); }

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = true;
};

class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(Animation* animation);
    explicit Animate(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace engine
