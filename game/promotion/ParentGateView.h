#pragma once
// The grown-ups' gate. With the parent_gate setting on, every call that leaves the game (a
// store page, a download, the rating) waits behind it: two stars far apart on the panel must
// be held at the same time, one finger each, for two seconds of game time. A finger that was
// already down when the gate opened counts for nothing. Touches elsewhere are swallowed. The close
// button, the back key, the background or a scene change close it and drop the call.
#include <functional>

#include "engine/event/EventListener.h"
#include "game/framework/BrixBaseView.h"

namespace game {

class ParentGateView : public BrixBaseView {
public:
    static constexpr const char* kLayout = "parentgate/parentgate.csb";
    static constexpr const char* kName = "parent_gate";
    static constexpr const char* kStarName = "quan";
    static constexpr const char* kStarPicture = "parentgate/quan_off.png";
    static constexpr const char* kStarHeldPicture = "parentgate/quan_on.png";
    static constexpr const char* kOpenSound = "parent_gate.mp3";
    // Ahead of every promotion pop-up (-11 … -9) and the shell's; behind only the curtain.
    static constexpr int kTouchPriority = -12;
    // Drawn over the exit dialog and the app wall, which stand on the scene root too.
    static constexpr int kZOrder = 1000;
    static constexpr float kHoldSeconds = 2.0f;

    // Opens a gate over the running scene with `leave` waiting for it. While one is open a
    // second call is dropped: false, and `leave` never runs.
    static bool open(std::function<void()> leave);
    // The gate on the running scene, or null.
    static ParentGateView* current();
    // Closes the open gate, dropping its call; true when there was one.
    static bool closeOpen();

    static engine::RefPtr<ParentGateView> create() { return engine::createNode<ParentGateView>(); }

    void onRun() override;
    // Its two stars and its close button.
    std::string whatIsMissing() override;
    void onEnter() override;
    void onExit() override;
    // Every touch goes to the gate's own listener.
    bool onTouchBegan(engine::Touch*) override { return false; }

    // Game time both stars have been held so far.
    float getHeldSeconds() const { return held_; }

protected:
    ~ParentGateView() override;

private:
    struct Star {
        engine::Node* node = nullptr;
        int finger = -1;
    };
    bool began(engine::Touch* touch);
    void moved(engine::Touch* touch);
    void lifted(engine::Touch* touch, bool onClose);
    void tick(float dt);
    void showHeld(Star& star, bool held);
    void close(bool passed);

    Star stars_[2];
    engine::Node* closeButton_ = nullptr;
    int closeFinger_ = -1;
    float held_ = 0;
    int sceneChanges_ = 0;
    bool done_ = false;
    std::function<void()> leave_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

}  // namespace game
