#pragma once
// What the executable and the shared library of the game both run: the game's delegate, and
// the fixture scenes that --demo-scene[=NAME] picks instead (tests only).
#include "engine/scene/Application.h"

namespace game::entry {

engine::ApplicationDelegate& gameDelegate();
engine::ApplicationDelegate& demoDelegate();

}  // namespace game::entry
