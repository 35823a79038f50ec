#pragma once
// The lock-and-key pop-up of the open-door scene: the child drags the magnifier onto the lock of
// the fairy's door, a thought bubble shows which of five keys fits, and the child picks keys from
// the key list until the right one plays the unlocking, which moves the scene on.
#include "game/widgets/BrixListView.h"

namespace game {

class OpenDoorLockListView;

class OpenDoorLockView : public BrixDropView {
public:
    static constexpr const char* kLayout = "1_suo.csb";
    static constexpr const char* kUnlockLayout = "1_suo_animate.csb";
    static constexpr const char* kDragPicture = "1/1/fada1.png";
    static constexpr int kKeyCount = 5;
    static constexpr float kToolDelay = 0.5f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kSwingSeconds = 0.5f;
    static constexpr float kSwingAngle = 30.0f;
    static constexpr float kBubbleDelay = 1.0f;
    static constexpr float kBubbleSeconds = 0.5f;
    static constexpr float kPulseSeconds = 0.5f;
    static constexpr float kSparkleDelay = 2.0f;
    static constexpr float kCloseDelay = 1.0f;

    static engine::RefPtr<OpenDoorLockView> create() { return engine::createNode<OpenDoorLockView>(); }

    void onRun() override;
    // The magnifier and its place.
    std::string whatIsMissing() override;
    // The magnifier flies in from the left, swinging, and the hint shows where it goes.
    void addFangDaJingTool();
    // The magnifier is on the lock: the fitting key is drawn and shown in its thought bubble.
    void addFangDaJing();
    // The right key was chosen: the lock opens and the pop-up closes.
    void addYaoShi();

    virtual OpenDoorLockListView* getListView() { return list_; }
    virtual void setListView(OpenDoorLockListView* list) { list_ = list; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

protected:
    ~OpenDoorLockView() override = default;

private:
    engine::Node* tool();
    engine::Node* place();

    OpenDoorLockListView* list_ = nullptr;  // a child of this view once the magnifier is placed
};

// The key list: five keys, no clear icon.
class OpenDoorLockListView : public BrixListView {
public:
    static constexpr const char* kIconName = "icon_yaoshi";

    static engine::RefPtr<OpenDoorLockListView> create() { return engine::createNode<OpenDoorLockListView>(); }

    void onRun() override;
    void onAddList();

protected:
    ~OpenDoorLockListView() override = default;
};

class OpenDoorLockListIconView : public BrixListIconView {
public:
    static constexpr const char* kWrongSound = "error.mp3";

    static engine::RefPtr<OpenDoorLockListIconView> create() { return engine::createNode<OpenDoorLockListIconView>(); }

    // The drawn key opens the lock; any other only sounds an error.
    void onClick() override;

protected:
    ~OpenDoorLockListIconView() override = default;
};

}  // namespace game
