#pragma once
// The game's entry point into the engine: the application delegate and the first scene.
#include "engine/scene/Application.h"
#include "engine/scene/Scene.h"

namespace game {

// Creates the scene root the game runs in and makes it the running scene.
engine::Scene* startGame();

// Opens the window "My Game" when the backend has none, starts the game, and stops the
// frame loop while the application is in the background.
class GameAppDelegate : public engine::ApplicationDelegate {
public:
    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
};

}  // namespace game
