#pragma once
// The step-end celebration: ten balloons rise across the screen to applause. It claims no
// touch, so the scene below it stays playable.
#include "game/framework/BrixBaseView.h"

namespace game {

class StepEndView : public BrixBaseView {
public:
    static constexpr int kBalloons = 10;
    static constexpr int kColours = 5;
    static constexpr float kSecondRowDelay = 0.8f;

    static engine::RefPtr<StepEndView> create() { return engine::createNode<StepEndView>(); }
    void onRun() override;

protected:
    ~StepEndView() override = default;
};

}  // namespace game
