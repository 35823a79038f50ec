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

bool GameAppDelegate::didFinishLaunching() {
    auto* app = engine::Application::getInstance();
    if (!app->hasView() && !app->createView("My Game")) return false;
    startGame();
    return true;
}

void GameAppDelegate::didEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void GameAppDelegate::willEnterForeground() { engine::Director::getInstance()->startAnimation(); }

}  // namespace game
