#pragma once
// The 680 x 1024 design the layouts are drawn for, and the formulas that fit a w x h design to
// the window (W x H pixels). The screen manager's scale functions are these; they sit here so
// that the layout reader and the base view can use them too.
#include "engine/scene/Node.h"

namespace game::screen {

constexpr float kDesignWidth = 680;
constexpr float kDesignHeight = 1024;

float bigScale(float w, float h);    // max(W / w, H / h): covers the window
float smallScale(float w, float h);  // min(W / w, H / h): fits inside
float fullScaleX(float w);           // W / w
float fullScaleY(float h);           // H / h

// True when every ancestor of `node` is visible; the node's own visibility is not looked at.
bool ancestorsVisible(const engine::Node* node);

}  // namespace game::screen
