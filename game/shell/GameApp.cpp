#include "game/shell/GameApp.h"

#include "engine/scene/Director.h"

namespace game {

engine::Scene* startGame() {
    auto* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    auto scene = engine::Scene::create();
    director->runWithScene(scene);
    return scene;
}

}  // namespace game
