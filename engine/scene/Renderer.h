#pragma once
// What a node draws through. The drawing backends implement it; the scene graph only
// hands over the node's world transform and its cascaded opacity and colour.
#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

// The state a node is drawn with: its world transform and the opacity and colour
// cascaded from every ancestor, already multiplied with its own.
struct DrawState {
    AffineTransform transform;
    uint8_t opacity = 255;
    Color3B color;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4B clear) = 0;
    virtual void endFrame() = 0;
};

}  // namespace engine
