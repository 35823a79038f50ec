#pragma once
// The first scene: the studio's mark on the night backdrop, then the host's splash.
#include "game/framework/BrixBaseView.h"

namespace game {

class LogoView : public BrixBaseView {
public:
    static engine::RefPtr<LogoView> create() { return engine::createNode<LogoView>(); }
    void onRun() override;
};

}  // namespace game
