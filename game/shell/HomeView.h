#pragma once
// The title screen: the story's title drops in and wiggles now and then, a pulsing start
// button leads to the map, small shell buttons (customer service, more games, privacy policy,
// rate us) sit in the corners, a notice line at the bottom edge.
#include "game/framework/BrixBaseView.h"
#include "game/stage/ScenePictures.h"

namespace game {

class HomeView : public BrixBaseView {
public:
    static engine::RefPtr<HomeView> create() { return engine::createNode<HomeView>(); }
    static constexpr const char* kBackground = "kaichang_bj.csb";
    static constexpr const char* kLayout = "kaichang.csb";
    static constexpr const char* kNoticePicture = "zhuyi.png";
    static constexpr float kTitleShift = 110;
    static constexpr float kNoticeBottom = 5;
    // Height of the row of small shell buttons at the bottom edge.
    static constexpr float kBottomButtonsY = 25;

    // What the view opens as it is built or soon after, for the pictures decoded ahead.
    static SceneFiles sceneFiles();
    void onRun() override;
    // The title's drop and wiggle, the start button's grow-in and pulse.
    virtual void onAnimate();
    // The start button was pressed: sparkle, pop, and on to the map.
    virtual void onStart();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    bool getStarted() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace game
