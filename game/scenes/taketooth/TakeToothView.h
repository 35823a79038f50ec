#pragma once
// The take-tooth scene: a child asleep in bed at night, the fairy flying in through the open
// window. The child turns down the quilt (a dream pops up), gives the fairy her wand (its magic
// dissolves the dream), leaves a toy, lifts the pillow, drags the tooth into the fairy's bag,
// leaves a silver coin, puts the pillow back, turns off the lamp (the fairy leaves) and closes
// the window. The wand, the toy and the coin come from the tool strip; the toy and the coin
// are chosen in two pop-ups.
#include "game/stage/ScenePictures.h"
#include "game/widgets/BrixDropView.h"

namespace game {

class TakeToothToolView;
class XianZiView;

// What the scene waits for. 1 is not used.
enum TAKETOOTH_STEP {
    TAKETOOTH_INTRO = 0,        // nothing: the fairy comes in
    TAKETOOTH_QUILT = 2,        // a tap on the quilt
    TAKETOOTH_WAND = 3,         // the wand dragged from the strip onto the fairy
    TAKETOOTH_TOY = 4,          // the toy dragged onto the bed, then a toy chosen
    TAKETOOTH_PILLOW = 5,       // a tap on the pillow
    TAKETOOTH_TOOTH = 6,        // the tooth dragged into the bag
    TAKETOOTH_COIN = 7,         // the coin dragged onto the bed, then a coin chosen
    TAKETOOTH_PILLOW_BACK = 8,  // a tap on the lifted pillow
    TAKETOOTH_LAMP = 9,         // a tap on the lamp
    TAKETOOTH_WINDOW = 10,      // a tap on the open window
    TAKETOOTH_DONE = 11,        // nothing: the scene is finished
};

class TakeToothView : public BrixDropView {
public:
    static constexpr const char* kLayout = "2.csb";
    static constexpr const char* kBackground = "2_bj.csb";
    static constexpr const char* kDreamSkeleton = "dragonbone/emo/emo_ske.json";
    static constexpr const char* kDreamAtlas = "dragonbone/emo/emo_tex.json";
    static constexpr const char* kToothPicture = "3/3/ya.png";
    static constexpr const char* kDarkPicture = "2/guandeng.png";
    static constexpr float kIntroSeconds = 2.5f;
    // The square around the finger that grabs the small tooth, in the bed's units.
    static constexpr float kToothGrabSquare = 100.0f;

    static engine::RefPtr<TakeToothView> create() { return engine::createNode<TakeToothView>(); }

    // What the view opens as it is built or soon after, for the pictures decoded ahead.
    static SceneFiles sceneFiles();
    void onRun() override;
    // The fairy grows out of the open window to her place.
    void addXianZi();
    // Enters `step` and asks for what it waits for; the current step does nothing.
    void changeStep(int step);
    // The dream bubble grows over the sleeping child.
    void addMeng();
    // The dream bubble shrinks away.
    void removeMeng();
    // The wand reached the fairy: her spell flies to the dream.
    void addMoFaBangAction();
    // The toy was dropped on the bed: the toy chooser follows.
    void addWanJuTool();
    // Toy `n` was chosen.
    void addWanJu(int n);
    // The bag slides in from the left.
    void addDaiZi();
    // The tooth reached the bag: it drops in.
    void addYaChiAction();
    // The bag flies to the fairy.
    void removeDaiZi();
    // The coin was dropped on the bed: the coin chooser follows.
    void addYinBiTool();
    // Coin `n` was chosen.
    void addYinBi(int n);
    // The light goes out.
    void onGuanDeng();
    // The fairy leaves through the window.
    void removeXianZi();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    virtual int getStep() { return step_; }
    virtual TakeToothToolView* getToolView() { return toolView_; }
    virtual XianZiView* getXianZi() { return xianZi_; }

    // Nodes of the bedroom layout; null when missing.
    engine::Node* bedPart(const char* name);
    engine::Node* part(const char* name);
    engine::Node* lampPart(const char* name);
    engine::Node* windowPart(const char* name);
    // The fairy's body: the wand's target and the bag's destination.
    engine::Node* fairyBody();

protected:
    ~TakeToothView() override = default;

private:
    // Claims `node` as the tapped target.
    void claimTap(engine::Node* node);
    // The chosen toy or coin goes onto its place on the bed, then the scene moves on.
    void placeChoice(const char* place, const char* prefix, int n, int next);
    // The toy or coin place lights up; a second later its chooser opens, or, when it could
    // not be made, `withoutChooser` runs (the place keeps the layout's own picture).
    void openChooser(const char* place, engine::RefPtr<BrixBaseView> chooser, std::function<void()> withoutChooser);

    int step_ = TAKETOOTH_INTRO;
    TakeToothToolView* toolView_ = nullptr;  // a child of this view
    XianZiView* xianZi_ = nullptr;           // a child of this view
};

}  // namespace game
