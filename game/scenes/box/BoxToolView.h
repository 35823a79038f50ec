#pragma once
// The tooth-box scene's tool bar ("3_ui.csb" at the bottom): box, cloth, sticker and gem, each
// open only once the category before it has a choice, and the confirm tool "sure", invisible
// (and so untouchable) until the first gem is picked. After "sure" the bar ignores every tap.
#include "game/widgets/ToolView.h"

namespace game {

class BoxToolView : public ToolView {
public:
    static constexpr const char* kLayout = "3_ui.csb";
    static constexpr const char* kTapSound = "click_btn.mp3";

    static engine::RefPtr<BoxToolView> create() { return engine::createNode<BoxToolView>(); }

    void onRun() override;
    void onToolClick(engine::Touch* touch) override;
    // Refused once the bar is closing.
    bool onTouchBegan(engine::Touch* touch) override;

    // A tool of the bar by name ("hezi", "caibu", "tietu", "baoshi", "sure"), null when missing.
    engine::Node* getTool(const char* name);

protected:
    ~BoxToolView() override = default;
};

}  // namespace game
