#pragma once
// The open-door scene: a child's bedroom at night with a closed window, a flower pot and a
// locked door, the fairy floating beside them. The child fetches and decorates the magic wand,
// drags it onto the fairy (her magic makes the flower grow), tends the flower, opens the lock
// and taps the window, through which the fairy flies away. Three of these open a pop-up
// mini-game; the scene itself is a short step machine.
#include "game/scenes/XianZiView.h"
#include "game/stage/ScenePictures.h"
#include "game/widgets/BrixDropView.h"

namespace game {


// What the scene waits for.
enum OPENDOOR_STEP {
    OPENDOOR_INTRO = 1,      // nothing: the fairy flies in
    OPENDOOR_WAND_TAP = 2,   // a tap on the magic wand
    OPENDOOR_WAND_DROP = 3,  // the decorated wand dragged onto the fairy
    OPENDOOR_FLOWER = 4,     // a tap on the flower pot
    OPENDOOR_LOCK = 5,       // a tap on the lock
    OPENDOOR_WINDOW = 6,     // a tap on the window
    OPENDOOR_DONE = 7,       // nothing: the scene is finished
};

class OpenDoorView : public BrixDropView {
public:
    static constexpr const char* kLayout = "1.csb";
    static constexpr const char* kBackground = "1_bj.csb";
    static constexpr float kIntroSeconds = 2.5f;
    static constexpr float kMagicSeconds = XianZiView::kMagicSeconds;
    static constexpr float kExitSeconds = 2.0f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kSwingSeconds = 0.5f;
    static constexpr float kSwingAngle = 30.0f;

    static engine::RefPtr<OpenDoorView> create() { return engine::createNode<OpenDoorView>(); }

    // What the view opens as it is built or soon after, for the pictures decoded ahead.
    static SceneFiles sceneFiles();
    void onRun() override;
    // The floating fairy, still without her wand.
    void addXianZi();
    // Enters `step` and asks the child for what it waits for; the current step does nothing.
    void changeStep(int step);
    // The wand slides in from the left, swinging, and gets the tapping hint.
    void addMoFaBangTool();
    // The decorated wand reached the fairy: she casts the spell that makes the flower grow.
    void addMoFaBangAction();
    // The fairy flies out through the window.
    void addChuangAction();
    // The tended flower blooms in the pot.
    void onFlowerGrown();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    virtual XianZiView* getXianZi() { return xianZi_; }
    virtual int getStep() { return step_; }

protected:
    ~OpenDoorView() override = default;

private:
    engine::Node* part(const char* name);
    engine::Node* window();
    engine::Node* fairyBody();
    // Presents a mini-game pop-up over the scene; one that could not be made is skipped:
    // `withoutPopUp` moves the scene on as though it had been played.
    void openPopUp(engine::RefPtr<BrixBaseView> popUp, const std::function<void()>& withoutPopUp);

    XianZiView* xianZi_ = nullptr;  // a child of this view
    int step_ = OPENDOOR_INTRO;
};

}  // namespace game
