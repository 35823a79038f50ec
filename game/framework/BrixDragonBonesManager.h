#pragma once
// Skeletal animations fitted to the window: a DragonBonesView scaled by a SCALETYPE rule
// against 680 x 1024 and placed by its origin, the armature's centre of the canvas.
#include <string>

#include "engine/core/Ref.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/DragonBonesView.h"

namespace game {

class BrixDragonBonesManager {
public:
    // The view with the skeleton's first armature playing its first animation `playTimes`
    // times (-1: the file's count, 0: forever). After scaling the origin goes to the window's
    // centre (ALIGN_CENTER), W / 2 and sy * 512 below the top (ALIGN_TOP_CENTER) or above the
    // bottom (ALIGN_BOTTOM_CENTER), otherwise (0, 0). A skeleton that cannot be loaded gives an
    // empty view, still scaled, placed and returned.
    static engine::RefPtr<DragonBonesView> getActionNodeFromDragonBones(const std::string& skeleton,
                                                                        const std::string& atlas, ALIGNTYPE align,
                                                                        SCALETYPE scale, int playTimes);
};

}  // namespace game
