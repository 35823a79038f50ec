#pragma once
// The flower pop-up of the open-door scene: loose stems lie on the screen, each belonging on the
// faint outline with its tag on the plant. Every stem put in its place makes its flower bloom;
// when all are placed the scene's flower is in bloom and the pop-up closes.
//
// The progress is the stem places' opacity: 100 while empty, 255 once filled.
#include "game/widgets/BrixDropView.h"

namespace game {

class OpenDoorFlowerView : public BrixDropView {
public:
    static constexpr const char* kLayout = "1_hua.csb";
    static constexpr uint8_t kEmptyPlace = 100;
    static constexpr uint8_t kFilledPlace = 255;
    static constexpr float kPopInDelay = 0.5f;
    static constexpr float kPopInStagger = 0.2f;
    static constexpr float kPopInSeconds = 0.3f;
    static constexpr float kHintDelay = 1.5f;
    static constexpr float kDropHeight = 100.0f;
    static constexpr float kSettleSeconds = 0.5f;
    static constexpr float kCloseDelay = 1.0f;

    static engine::RefPtr<OpenDoorFlowerView> create() { return engine::createNode<OpenDoorFlowerView>(); }

    void onRun() override;
    // Every stem place has a loose stem of its tag.
    std::string whatIsMissing() override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

protected:
    ~OpenDoorFlowerView() override = default;

private:
    engine::Node* plant();
    // Puts a loose stem into its place: the place fills, drops in and its flower blooms.
    void fill(engine::Node* place, engine::Node* stem);
    bool isComplete();
};

}  // namespace game
