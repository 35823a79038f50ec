#pragma once
// The small policy button of the home scene: opens the policy viewer when the finger is let go
// on the picture it went down on.
#include "game/framework/BrixBaseView.h"

namespace game {

class YinSiZhengCeShuPingView : public BrixBaseView {
public:
    static constexpr const char* kLayout = "yinsizhengce/yinsizhengce_shuping.csb";

    static engine::RefPtr<YinSiZhengCeShuPingView> create() {
        return engine::createNode<YinSiZhengCeShuPingView>();
    }

    void onRun() override;
    // Shows the pictures of "yinsizhengce" tagged 1, hides the others.
    void addAction();
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

private:
    engine::Node* pictures();
};

}  // namespace game
