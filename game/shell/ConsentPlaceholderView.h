#pragma once
// Stands in for the consent dialog until the privacy dialog exists: a grey screen that takes
// every touch; lifting the finger records consent and starts the game at the logo scene.
#include "game/framework/BrixBaseView.h"

namespace game {

class ConsentPlaceholderView : public BrixBaseView {
public:
    static engine::RefPtr<ConsentPlaceholderView> create() { return engine::createNode<ConsentPlaceholderView>(); }
    void onRun() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
};

}  // namespace game
