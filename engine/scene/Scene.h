#pragma once
#include "engine/scene/Node.h"

namespace engine {

// The root of what is on screen; the Director runs exactly one.
class Scene : public Node {
public:
    static RefPtr<Scene> create() { return createNode<Scene>(); }
    bool init() override;
};

// A full-screen node: the window's size, anchored at its bottom-left corner.
class Layer : public Node {
public:
    static RefPtr<Layer> create() { return createNode<Layer>(); }
    bool init() override;
};

// A full-screen layer filled with one colour.
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(Color4B color) {
        auto l = createNode<LayerColor>();
        if (l) {
            l->setColor(color.rgb());
            l->setOpacity(color.a);
        }
        return l;
    }
    static RefPtr<LayerColor> create(Color4B color, float width, float height) {
        auto l = create(color);
        if (l) l->setContentSize({width, height});
        return l;
    }
    void draw(Renderer& renderer, const DrawState& state) override;
};

}  // namespace engine
