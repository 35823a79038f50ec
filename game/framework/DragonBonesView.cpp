/*
 * Loads a skeleton and its atlas into the view's own factory and adds the resulting armature as a
 * playing child.
 */
#include "game/framework/DragonBonesView.h"

namespace game {

engine::RefPtr<DragonBonesView> DragonBonesView::create() { return engine::createNode<DragonBonesView>(); }

bool DragonBonesView::init() {
    factory_ = std::make_unique<engine::skeleton::SkeletonFactory>();
    return BrixBaseView::init();
}

void DragonBonesView::addDragonBonesAnimate(const std::string& skeleton, const std::string& atlas, int playTimes) {
    const engine::skeleton::SkeletonData* data = factory_->loadSkeletonData(skeleton);
    // A null atlas result does not stop the build: the path is then used as the atlas name.
    const engine::skeleton::TextureAtlasData* tex = factory_->loadTextureAtlasData(atlas);
    if (!data) return;
    // Built from the data just loaded, by their names, whatever else the factory holds.
    engine::RefPtr<engine::skeleton::ArmatureDisplay> display =
        factory_->buildArmatureDisplay(data->armatures.front().name, data->name, tex ? tex->name : atlas);
    if (!display) return;
    display->setPosition(0, 0);
    display->play("", playTimes);
    addChild(display);
    // The child list keeps the display alive; a second call repoints this while the earlier
    // display stays a child.
    display_ = display.get();
}

}  // namespace game
