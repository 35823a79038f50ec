#pragma once
// What the shell builds and hands down: the scene table (each scene's view, the files it opens,
// what happens as it is built), the stage's hooks, and the dialogs of the shell's own flow. A
// dialog that does not exist yet comes back as an empty view, so the flow around it already runs.
#include "engine/scene/Node.h"

namespace game {

// Hands the stage the scene table and fills its hooks; at launch, before the layers are built.
void setUpStage();
// The consent dialog of the first start.
engine::RefPtr<engine::Node> createConsentDialog();
// The exit dialog of the back key.
engine::RefPtr<engine::Node> createExitDialog();

}  // namespace game
