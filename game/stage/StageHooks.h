#pragma once
// What the stage needs from the floors above it. The stage includes no scene, dialog or
// promotion view: the shell hands it the scene table and fills these hooks at launch, before
// the layers are built. An empty hook leaves its feature out.
#include <cstdint>
#include <functional>
#include <map>

#include "engine/scene/Node.h"
#include "game/stage/ScenePictures.h"

namespace game {

class MoreGamesBtnView;

// One story scene (CURRENTSCENE) as the scene switcher sees it.
struct SceneEntry {
    // The scene's view, added to the main layer.
    std::function<engine::RefPtr<engine::Node>()> createView;
    // What the view opens, so that its pictures are decoded while the curtain closes.
    std::function<SceneFiles()> files;
    // Just before the view is built: the banner, the rating check, the screen stars.
    std::function<void()> onBuild;
};

struct SceneTable {
    std::map<int32_t, SceneEntry> scenes;
    // True when a change to `scene` may not happen now.
    std::function<bool(int32_t scene)> holdsChange;
    // While the curtain hides the old scene: what views above the stage leave behind.
    std::function<void()> onTeardown;
};

// The more-games button under the button column: the node the layer places, and the same
// object as the promotion view it is.
struct MoreGamesButton {
    engine::RefPtr<engine::Node> node;
    MoreGamesBtnView* view = nullptr;
};

struct StageHooks {
    // The back key's exit dialog.
    std::function<engine::RefPtr<engine::Node>()> exitDialog;
    // What the back key closes before anything else (the grown-ups' gate): true when it
    // closed something, and the key does nothing more.
    std::function<bool()> closeOnBack;
    // The policy text viewer the host asks for.
    std::function<engine::RefPtr<engine::Node>()> policyViewer;
    std::function<MoreGamesButton()> moreGamesButton;
};

// Both kept for the run; set again by every launch.
void setSceneTable(SceneTable table);
const SceneTable& getSceneTable();
// The entry of `scene`, null when the table has none.
const SceneEntry* findScene(int32_t scene);
StageHooks& stageHooks();

}  // namespace game
