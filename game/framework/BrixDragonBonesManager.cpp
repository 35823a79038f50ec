/*
 * Builds a skeletal animation view, scales it against the 680 x 1024 design and then places it in
 * the window. Scaling has to come first, because the top and bottom placements use the view's
 * final vertical scale.
 */
#include "game/framework/BrixDragonBonesManager.h"

#include "engine/scene/Director.h"
#include "game/framework/ScreenFit.h"

namespace game {

engine::RefPtr<DragonBonesView> BrixDragonBonesManager::getActionNodeFromDragonBones(const std::string& skeleton,
                                                                                     const std::string& atlas,
                                                                                     ALIGNTYPE align, SCALETYPE scale,
                                                                                     int playTimes) {
    engine::RefPtr<DragonBonesView> view = DragonBonesView::create();
    if (!view) return nullptr;
    view->addDragonBonesAnimate(skeleton, atlas, playTimes);
    applyScaleType(view, scale, ScreenScales::forDesign680_1024());
    view->setPosition(0, 0);
    engine::Size win = engine::Director::getInstance()->getWinSize();
    // The armature's origin sits at the canvas centre, half the design height from its edges.
    const float half = screen::kDesignHeight / 2;
    // With a window 1024 high and a vertical scale of 0.5, half the canvas is 0.5 * 512 = 256, so
    // the origin goes to y = 768 for the top and y = 256 for the bottom.
    switch (align) {
        case ALIGN_CENTER: view->setPosition(win.width / 2, win.height / 2); break;
        case ALIGN_TOP_CENTER: view->setPosition(win.width / 2, win.height - view->getScaleY() * half); break;
        case ALIGN_BOTTOM_CENTER: view->setPosition(win.width / 2, view->getScaleY() * half); break;
        default: break;
    }
    return view;
}

}  // namespace game
