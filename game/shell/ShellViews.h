#pragma once
// The views the shell creates by scene number or by role. A dialog that does not exist yet
// comes back as an empty view, so the flow around it already runs.
#include <cstdint>

#include "engine/scene/Node.h"

namespace game {

// The view of a story scene (CURRENTSCENE); null for a value outside 1-9.
engine::RefPtr<engine::Node> createSceneView(int32_t scene);
// The consent dialog of the first start.
engine::RefPtr<engine::Node> createConsentDialog();
// The exit dialog of the back key.
engine::RefPtr<engine::Node> createExitDialog();

}  // namespace game
