#pragma once
// The trophy shelf: every trophy picture in colour once won, grey until then.
#include "game/framework/BrixBaseView.h"

namespace game {

class TrophyView : public BrixBaseView {
public:
    static engine::RefPtr<TrophyView> create() { return engine::createNode<TrophyView>(); }
    static constexpr const char* kBackground = "jiangbei_bg.csb";
    static constexpr const char* kLayout = "jiangbei.csb";

    void onRun() override;
    void showOpenTrophy();
};

}  // namespace game
