/*
 * Sizes scenes and layers to the Director's window and paints a colour layer as one untextured
 * quad.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void LayerColor::draw(Renderer& renderer, const DrawState& state) {
    if (state.opacity == 0) return;
    const Size& s = getContentSize();
    Color4B c(state.color, state.opacity);
    const AffineTransform& t = state.transform;
    // Corners follow drawQuad's order: bottom-left, bottom-right, top-left, top-right. The uv
    // stays zero because no texture is sampled.
    Vertex q[4] = {{t.apply({0, 0}), {0, 0}, c},
                   {t.apply({s.width, 0}), {0, 0}, c},
                   {t.apply({0, s.height}), {0, 0}, c},
                   {t.apply({s.width, s.height}), {0, 0}, c}};
    renderer.drawQuad(nullptr, q);
}

}  // namespace engine
