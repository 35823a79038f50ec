#pragma once
// The customer-service button of the home scene: opens the customer-service panel.
#include "game/framework/BrixBaseView.h"

namespace game {

class KeFuBtnView : public BrixBaseView {
public:
    static constexpr const char* kLayout = "kefu/kefu_shu_btn.csb";
    static constexpr float kButtonScale = 0.7f;

    static engine::RefPtr<KeFuBtnView> create() { return engine::createNode<KeFuBtnView>(); }

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // A cancelled touch presses nothing.
    void onTouchCancelled(engine::Touch* touch) override;

    engine::Node* getButton();
};

}  // namespace game
