#pragma once
// The you-may-like pop-up of the show scene: it freezes the scene behind it and offers a
// frame of hot apps drawn at random, a more button that opens the app wall and a close button
// that slides it out and lets the scene move again. The banner is hidden while it is up.
#include <vector>

#include "game/framework/BrixBaseView.h"

namespace game {

struct APP_TYPE;

class CaiNiXiHuanView : public BrixBaseView {
public:
    static constexpr const char* kLayout = "apps/app_zhanshi_shu.csb";
    static constexpr int kPollActionTag = 1202;
    static constexpr double kPollSeconds = 0.1;
    static constexpr double kIconRetrySeconds = 0.01;

    static engine::RefPtr<CaiNiXiHuanView> create() { return engine::createNode<CaiNiXiHuanView>(); }

    // Pause / resume `node` and everything below it (actions, scheduled callbacks, touches).
    static void game_pause(engine::Node* node);
    static void game_resume(engine::Node* node);

    void onRun() override;
    // Its close button: without it the frozen scene could never move again.
    std::string whatIsMissing() override;
    void onEnter() override;
    void onExit() override;

    // Starts filling the frame once the hot list is there.
    void getHttp();
    // The next hot-list index, drawn without repetition; -1 when none is left.
    int getSuiJiShu();
    // Fills the next slot of the frame.
    void addIcon();
    // Shows `app` in `slot`, or shows the spinner over it, asks for the icon and looks again.
    void addIcon(engine::Node* slot, APP_TYPE* app);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // A cancelled touch presses nothing.
    void onTouchCancelled(engine::Touch* touch) override;

    engine::Node* getSlots();
    engine::Node* getSpinner();
    bool getTouchEnabled() const { return touchEnabled_; }
    const std::vector<int>& getChosen() const { return chosen_; }

private:
    void startFilling();
    // Looks the waiting app up again by its index: the list may have changed meanwhile.
    void retryIcon(engine::Node* slot, int pick);

    bool touchEnabled_ = true;
    std::vector<int> chosen_;
    std::vector<int> remaining_;
    int currentPick_ = -1;
    int slotsFilled_ = 0;
};

}  // namespace game
