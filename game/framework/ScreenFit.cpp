/*
 * Divides the window's sides by the design's to get a scale; w and h must not be zero.
 */
#include "game/framework/ScreenFit.h"

#include <algorithm>

#include "engine/scene/Director.h"

namespace game::screen {

using engine::Director;
using engine::Size;

float bigScale(float w, float h) {
    Size win = Director::getInstance()->getWinSize();
    // A 1360 x 1536 window and a 680 x 1024 design give 2 here and 1.5 in smallScale.
    return std::max(win.width / w, win.height / h);
}

float smallScale(float w, float h) {
    Size win = Director::getInstance()->getWinSize();
    return std::min(win.width / w, win.height / h);
}

float fullScaleX(float w) { return Director::getInstance()->getWinSize().width / w; }

float fullScaleY(float h) { return Director::getInstance()->getWinSize().height / h; }

bool ancestorsVisible(const engine::Node* node) {
    if (!node) return false;
    // Starts at the parent, so a node without one gives true.
    for (const engine::Node* p = node->getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

}  // namespace game::screen
