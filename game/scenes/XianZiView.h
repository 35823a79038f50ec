#pragma once
// The fairy: her animated layout "xianzi.csb" (wings that beat, a gentle sway) flies in from
// the right and then floats up and down. Scenes reach her parts by name, for example
// "ren"/"shenti" (her body) and "ren"/"shenti"/"gebo"/"shou"/"mobang" (the wand in her hand).
#include "game/framework/BrixBaseView.h"

namespace game {

class XianZiView : public BrixBaseView {
public:
    static constexpr const char* kLayout = "xianzi.csb";
    static constexpr float kArrivalDelay = 1.5f;
    static constexpr float kFlightSeconds = 1.0f;
    static constexpr float kFloatHeight = 50.0f;
    static constexpr float kFloatSeconds = 1.0f;

    static engine::RefPtr<XianZiView> create() { return engine::createNode<XianZiView>(); }
    void onRun() override;

protected:
    ~XianZiView() override = default;
};

}  // namespace game
