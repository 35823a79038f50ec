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

void LayerColor::draw(Renderer&, const DrawState&) {
    // Filled by the drawing backend once it can draw rectangles.
}

}  // namespace engine
