#pragma once
// The customer-service button of the home scene: opens the customer-service panel.
#include "game/framework/BrixBaseView.h"

namespace game {

class KeFuBtnView : public BrixButtonView {
public:
    static constexpr const char* kLayout = "kefu/kefu_shu_btn.csb";
    static constexpr float kButtonScale = 0.7f;

    static engine::RefPtr<KeFuBtnView> create() { return engine::createNode<KeFuBtnView>(); }

    void onRun() override;
    engine::Node* getButton() override;

protected:
    void onPress() override;
};

}  // namespace game
