#pragma once
// The game's entry point into the engine: builds the first scene.
#include "engine/scene/Scene.h"

namespace game {

// Creates the scene root the game runs in and makes it the running scene.
engine::Scene* startGame();

}  // namespace game
