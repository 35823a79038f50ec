#pragma once
// The rate-us button of the home scene: every tap asks the host for its rating action.
#include "game/framework/BrixBaseView.h"

namespace game {

class RateUsView : public BrixButtonView {
public:
    static constexpr const char* kLayout = "rateus/rateus_shu.csb";
    static constexpr const char* kPicture = "rateus/pingjia_zhongwen.png";

    static engine::RefPtr<RateUsView> create() { return engine::createNode<RateUsView>(); }

    void onRun() override;
    engine::Node* getButton() override;

protected:
    void onPress() override;
};

}  // namespace game
