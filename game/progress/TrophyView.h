#pragma once
// The trophy shelf: every trophy picture in colour once won, grey until then.
#include "game/framework/BrixBaseView.h"
#include "game/stage/ScenePictures.h"

namespace game {

class TrophyView : public BrixBaseView {
public:
    static engine::RefPtr<TrophyView> create() { return engine::createNode<TrophyView>(); }
    static constexpr const char* kBackground = "jiangbei_bg.csb";
    static constexpr const char* kLayout = "jiangbei.csb";

    // What the view opens as it is built or soon after, for the pictures decoded ahead.
    static SceneFiles sceneFiles();
    void onRun() override;
    void showOpenTrophy();
};

}  // namespace game
