#pragma once
// The show scene: the girl as the dress-up scene left her, to applause, with fireworks at
// random places every 3 s. The child drags her anywhere and flips her with a tap. After 1.3 s
// the you-may-like pop-up freezes the scene until it is closed.
#include "game/scenes/SaveFaceView.h"
#include "game/stage/ScenePictures.h"

namespace game {

class ShowView : public SaveFaceView {
public:
    static constexpr const char* kApplause = "hecai.mp3";
    static constexpr float kBurstSeconds = 3.0f;
    // From the start of the scene to the you-may-like pop-up.
    static constexpr double kRecommendSeconds = 1.3;
    // Whole points per axis a touch may travel and still flip her.
    static constexpr int kTapSlop = 10;

    static engine::RefPtr<ShowView> create() { return engine::createNode<ShowView>(); }

    // What the view opens as it is built or soon after, for the pictures decoded ahead.
    static SceneFiles sceneFiles();
    void onRun() override;
    // One firework, "zhanshi1.plist" or "zhanshi2.plist", at a random place of the window.
    void addBurst();

    // Window coordinates of the last touch down and of the previous event of a drag.
    const engine::Vec2& getTouchStart() const { return touchStart_; }
    const engine::Vec2& getLastTouch() const { return lastTouch_; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // The system took the finger away: she stays where she is, unflipped.
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    ~ShowView() override = default;

private:
    engine::Node* girl();
    // The one finger that holds her; a second hand on her is not claimed.
    bool holds(engine::Touch* touch) const;

    engine::Vec2 touchStart_;
    engine::Vec2 lastTouch_;
    int fingerId_ = -1;
};

}  // namespace game
