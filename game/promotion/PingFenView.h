#pragma once
// The rating prompt: confirm asks the host for its rating action and ends the prompts for
// good; cancel and close only close. Modal; lives in the effect layer.
#include "game/framework/BrixBaseView.h"

namespace game {

class PingFenView : public SUIView {
public:
    static constexpr const char* kLayout = "pingfen_res/PingFen_node.csb";
    static constexpr const char* kName = "pingfen_view";

    static engine::RefPtr<PingFenView> create() { return engine::createNode<PingFenView>(); }

    void onRun() override;
    // At least one of its three buttons, each of which closes it.
    std::string whatIsMissing() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // A cancelled touch presses nothing.
    void onTouchCancelled(engine::Touch* touch) override;
};

}  // namespace game
