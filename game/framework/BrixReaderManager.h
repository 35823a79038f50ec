#pragma once
// Editor layouts fitted to the window: loaded, scaled by a SCALETYPE rule and placed by an
// ALIGNTYPE rule against the design size.
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace game {

// How a loaded layout or skeleton is scaled; w x h is the design size, W x H the window.
enum SCALETYPE {
    SCALE_NONE = 1,    // as authored
    SCALE_BIG = 2,     // uniform max(W / w, H / h): covers the window
    SCALE_SMALL = 3,   // uniform min(W / w, H / h): fits inside the window
    SCALE_FULL = 4,    // x by W / w, y by H / h: stretched to the window
    SCALE_FULL_X = 5,  // uniform W / w: full width
    SCALE_FULL_Y = 6,  // uniform H / h: full height
};

// Where a layout's root (its lower-left corner) goes, taking its displayed size as
// (sx * w, sy * h) with sx, sy the root's scale after scaling.
enum ALIGNTYPE {
    ALIGN_NONE = 1,
    ALIGN_CENTER = 2,
    ALIGN_LEFT_BOTTOM = 3,
    ALIGN_LEFT_TOP = 4,
    ALIGN_LEFT_CENTER = 5,
    ALIGN_TOP_CENTER = 6,
    ALIGN_RIGHT_BOTTOM = 7,
    ALIGN_RIGHT_TOP = 8,
    ALIGN_RIGHT_CENTER = 9,
    ALIGN_BOTTOM_CENTER = 10,
};

// The scale factors a rule gives for a w x h design on the current window.
struct ScreenScales {
    float big, small, fullX, fullY;
    static ScreenScales forDesign(float w, float h);
    // The same from the 680 x 1024 functions.
    static ScreenScales forDesign680_1024();
};
// Sets `node`'s scale by the rule; SCALE_NONE and unknown values leave it as it is.
void applyScaleType(engine::Node* node, SCALETYPE scale, const ScreenScales& scales);

class BrixReaderManager {
public:
    // Loads the layout, scales it by `scale` and places it by `align` against w x h; the root
    // is returned without a parent. A layout that cannot be loaded (missing or malformed; the
    // reader logs why) gives an empty node of w x h, scaled and placed the same way, so callers
    // can use the result at once.
    static engine::RefPtr<engine::Node> getNodeFromStudio(const std::string& file, ALIGNTYPE align, SCALETYPE scale,
                                                          float w, float h);
    static engine::RefPtr<engine::Node> getNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align,
                                                                  SCALETYPE scale);
    // As getNodeFromStudio against 680 x 1024, with the file's timeline running on the root
    // from frame 0, looping or once (stopping on its last frame). The timeline stays on the
    // root: engine::studio::TimelineAction::getFrom(root) finds it to play named ranges.
    static engine::RefPtr<engine::Node> getActionNodeFromStudio(const std::string& file, ALIGNTYPE align,
                                                                SCALETYPE scale, bool loop);
};

}  // namespace game
