#pragma once
// A view holding one skeletal animation. Each view owns a skeleton factory of its own, so each
// loads its own copy of the data.
#include <memory>
#include <string>

#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "game/framework/BrixBaseView.h"

namespace game {

// Adds nothing virtual and keeps the base's empty onRun.
class DragonBonesView : public BrixBaseView {
public:
    // Null on failure.
    static engine::RefPtr<DragonBonesView> create();

    // Loads the skeleton and atlas into this view's factory, builds the first armature of the
    // skeleton at (0, 0) and starts its first animation `playTimes` times (-1: the file's count,
    // 0: forever). A skeleton that cannot be loaded leaves the view empty; an armature without
    // animations stands in its setup pose.
    void addDragonBonesAnimate(const std::string& skeleton, const std::string& atlas, int playTimes);

    // The display added last, or null while the view is empty.
    engine::skeleton::ArmatureDisplay* getArmatureDisplay() const { return display_; }
    engine::skeleton::SkeletonFactory& getFactory() { return *factory_; }

    bool init() override;

protected:
    ~DragonBonesView() override = default;

private:
    std::unique_ptr<engine::skeleton::SkeletonFactory> factory_;
    engine::skeleton::ArmatureDisplay* display_ = nullptr;  // a child; not owned here
};

}  // namespace game
