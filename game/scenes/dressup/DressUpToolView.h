#pragma once
// The dress-up scene's tool bar: seven categories on two pages ("tool1", "tool2") that the child
// swipes; a tapped tool stands lifted and fills the scene's item list with its category.
#include "game/widgets/ToolView.h"

namespace game {

class DressUpToolView : public MoveToolView {
public:
    static constexpr const char* kLayout = "4_ui.csb";
    static constexpr const char* kTapSound = "click_btn.mp3";
    static constexpr int kPages = 2;

    // Pulled tools are not dragged (there is nothing to drop them on); pages 1 of 2.
    static engine::RefPtr<DressUpToolView> create();

    void onRun() override;
    void onToolClick(engine::Touch* touch) override;
    void onEnter() override;

    // Shows a page while any of it lies over the bar (680 wide): on a screen wider than the
    // design the page beside the current one would otherwise stand in view next to the bar.
    void onShowPagesOverBar();

protected:
    ~DressUpToolView() override = default;
};

}  // namespace game
