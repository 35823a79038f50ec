#pragma once
// The magic-wand pop-up of the open-door scene: the wand carries an old gem; the child throws it
// into the trash can, picks a new gem from the gem list and confirms, which moves the scene on.
//
// The gem's opacity records where the game stands: 255 the old gem, still to be thrown away
// (the only state in which it can be dragged); 1 thrown away; 254 a new gem set.
#include "game/widgets/BrixListView.h"

namespace game {

class OpenDoorMoFaBangView : public BrixDropView {
public:
    static constexpr const char* kLayout = "1_mofabang.csb";
    static constexpr const char* kThrowSound = "lajitong.mp3";
    static constexpr const char* kThrownPicture = "1/1/mobang1.png";
    static constexpr uint8_t kOldGem = 255;
    static constexpr uint8_t kThrownGem = 1;
    static constexpr uint8_t kNewGem = 254;
    static constexpr float kCanDelay = 0.5f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kJumpSeconds = 0.5f;
    static constexpr float kJumpHeight = 100.0f;

    static engine::RefPtr<OpenDoorMoFaBangView> create() { return engine::createNode<OpenDoorMoFaBangView>(); }

    void onRun() override;
    // The old gem, the bin it is thrown into and the confirm button.
    std::string whatIsMissing() override;
    // The trash can slides in from the right and the hint shows the throw.
    void addLaJiTong();
    // The old gem jumps into the can.
    void addLaJiAction();
    // The can slides out; the gem list takes its place.
    void removeLaJiTong();
    // Sets the chosen gem on the wand; the first choice brings up the confirm button.
    void addBaoShi(bool flag);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

protected:
    ~OpenDoorMoFaBangView() override = default;

private:
    engine::Node* gem();
    engine::Node* part(const char* name);
};

// The gem list: the clear icon, then the five gems.
class OpenDoorMoFaBangListView : public BrixListView {
public:
    static constexpr const char* kIconName = "icon_xianzi_baoshi";

    static engine::RefPtr<OpenDoorMoFaBangListView> create() { return engine::createNode<OpenDoorMoFaBangListView>(); }

    void onRun() override;
    void onAddList();
    // Refused while the pop-up closes, which then claims and ignores the touch.
    bool onTouchBegan(engine::Touch* touch) override;

protected:
    ~OpenDoorMoFaBangListView() override = default;
};

class OpenDoorMoFaBangListIconView : public BrixListIconView {
public:
    static engine::RefPtr<OpenDoorMoFaBangListIconView> create() {
        return engine::createNode<OpenDoorMoFaBangListIconView>();
    }

    // Sets this gem on the wand; the clear icon sets gem 1, as a wand always carries a gem.
    void onClick() override;

protected:
    ~OpenDoorMoFaBangListIconView() override = default;
};

}  // namespace game
