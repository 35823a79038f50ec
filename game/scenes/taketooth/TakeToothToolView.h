#pragma once
// The tool strip of the take-tooth scene: at the bottom of the screen it brings in, one at a
// time, the magic wand (step 3), the toy (step 4) and the silver coin (step 7), hints the drag
// to the tool's target and hands the drop to the scene. Touches that miss the shown tool go on
// to the scene below.
#include "game/widgets/BrixDropView.h"

namespace game {

class TakeToothView;

class TakeToothToolView : public BrixDropView {
public:
    static constexpr const char* kLayout = "2_ui.csb";
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kSwingSeconds = 0.5f;
    static constexpr float kSwingAngle = 30.0f;

    static engine::RefPtr<TakeToothToolView> create() { return engine::createNode<TakeToothToolView>(); }

    void onRun() override;
    // Hides every tool, then brings in the one `step` needs, if any.
    void changeStep(int step);
    // The tool slides in from the left, swinging, and the moving hint shows its drag.
    void addTool(const char* name);
    // The tool of that name; null when missing.
    engine::Node* tool(const char* name);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // While a tool is held, only a finger on a tool is the strip's; any other goes on to the
    // scene.
    bool claimsOtherTouch(engine::Touch* touch) override;

protected:
    ~TakeToothToolView() override = default;

private:
    TakeToothView* scene();
    // Where the tool has to be dropped, in the scene; null when it has no target.
    engine::Node* targetOf(engine::Node* tool);
    // The shown tool under the point, in the order they are tested; null when none.
    engine::Node* toolAt(const engine::Vec2& point);
};

}  // namespace game
