#pragma once
// The dress-up scene: the fairy girl floats in the middle, the tool bar at the bottom opens one
// category at a time in the item list at the right, and picked items fly onto her. Entering
// already counts as reaching the step (map entry 5, trophy 4); there is no goal and no next
// button. The choices stay in BrixData for the show scene.
#include "game/scenes/SaveFaceView.h"
#include "game/stage/ScenePictures.h"

namespace game {

class DressUpListView;
class DressUpToolView;

class DressUpView : public SaveFaceView {
public:
    static constexpr const char* kBackground = "4_bj.csb";
    static constexpr const char* kLayout = "4.csb";
    static constexpr float kFloatHeight = 50.0f;
    static constexpr float kFloatSeconds = 1.0f;
    static constexpr int kMapEntry = 5;
    static constexpr int kTrophy = 4;

    static engine::RefPtr<DressUpView> create() { return engine::createNode<DressUpView>(); }

    // What the view opens as it is built or soon after, for the pictures decoded ahead.
    static SceneFiles sceneFiles();
    void onRun() override;
    // The stage and the girl's layout with her breathing timeline, as the UI background and UI
    // node of `view`; the show scene uses them too. Returns the UI node.
    static engine::Node* addGirlLayouts(SaveFaceView* view);
    // Fills the item list with the category `type` (DRESS_UP_LIST).
    void onAddList(int type);

    DressUpListView* getListView() const { return list_; }
    DressUpToolView* getToolView() const { return tool_; }

protected:
    ~DressUpView() override = default;

private:
    DressUpListView* list_ = nullptr;  // children of this view; not owned here
    DressUpToolView* tool_ = nullptr;
};

}  // namespace game
