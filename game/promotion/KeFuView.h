#pragma once
// The customer-service panel: the studio's contact details and a close button. Modal; a touch
// anywhere but on "close" leaves it open.
#include "game/framework/BrixBaseView.h"

namespace game {

class KeFuView : public SUIView {
public:
    static constexpr const char* kLayout = "kefu/kefu_shu.csb";
    static constexpr const char* kName = "kefu_view";

    static engine::RefPtr<KeFuView> create() { return engine::createNode<KeFuView>(); }

    void onRun() override;
    // Its close button.
    std::string whatIsMissing() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // A cancelled touch presses nothing.
    void onTouchCancelled(engine::Touch* touch) override;
};

}  // namespace game
