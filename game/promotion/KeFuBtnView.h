#pragma once
// The customer-service button of the home scene: opens the customer-service panel.
#include "game/framework/BrixBaseView.h"
#include "game/promotion/FingerPresses.h"

namespace game {

class KeFuBtnView : public BrixBaseView {
public:
    static constexpr const char* kLayout = "kefu/kefu_shu_btn.csb";
    static constexpr float kButtonScale = 0.7f;

    static engine::RefPtr<KeFuBtnView> create() { return engine::createNode<KeFuBtnView>(); }

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onExit() override;

    engine::Node* getButton();

private:
    FingerPresses presses_;
};

}  // namespace game
