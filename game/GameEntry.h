#pragma once
// What the executable and the shared library of the game both run: the game's delegate, and
// the fixture scenes that --demo-scene[=NAME] picks instead. The shipped builds link
// NoDemoScenes.cpp (no fixture scenes: --demo-scene is refused); the developer builds that the
// tests use link tests/fixtures/DemoScenes.cpp.
#include "engine/scene/Application.h"

namespace game::entry {

engine::ApplicationDelegate& gameDelegate();
// Null in the shipped builds.
engine::ApplicationDelegate* demoDelegate();

}  // namespace game::entry
