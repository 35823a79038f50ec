#pragma once
// The two choosers of the take-tooth scene: a pop-up of toys or of silver coins. A tap on a
// choice marks it (the others white, it grey) and, the first time, brings the confirm button
// "sure"; "sure" closes the pop-up and the scene puts the last choice tapped on the bed.
#include "game/framework/BrixBaseView.h"

namespace game {

class TakeToothView;

// What the two pop-ups share; each names its layout and choice nodes and what the scene does
// with the confirmed number.
class TakeToothChoiceView : public BrixBaseView {
public:
    static constexpr const char* kSureName = "sure";

    void onRun() override;
    // The confirm button and at least one choice.
    std::string whatIsMissing() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    // The tag of the last choice tapped; 0 before any.
    virtual int getChosenNum() { return chosenNum_; }
    virtual void setChosenNum(int n) { chosenNum_ = n; }
    // The pop-up's layout and the name of its choice nodes.
    virtual const char* getLayoutName() const = 0;
    virtual const char* getChoiceName() const = 0;

protected:
    ~TakeToothChoiceView() override = default;
    // Runs in the scene as the pop-up closes.
    virtual void onConfirm(TakeToothView* scene, int n) = 0;

private:
    void onChoice(engine::Node* choice);
    void onSure();

    int chosenNum_ = 0;
};

// The toys: "2_wanju.csb", choices "wanju"; the scene's addWanJu on confirm.
class TakeToothWanJuView : public TakeToothChoiceView {
public:
    static constexpr const char* kLayout = "2_wanju.csb";
    static engine::RefPtr<TakeToothWanJuView> create() { return engine::createNode<TakeToothWanJuView>(); }
    const char* getLayoutName() const override { return kLayout; }
    const char* getChoiceName() const override { return "wanju"; }

protected:
    ~TakeToothWanJuView() override = default;
    void onConfirm(TakeToothView* scene, int n) override;
};

// The silver coins: "2_yinbi.csb", choices "yinbi"; the scene's addYinBi on confirm.
class TakeToothYinBiView : public TakeToothChoiceView {
public:
    static constexpr const char* kLayout = "2_yinbi.csb";
    static engine::RefPtr<TakeToothYinBiView> create() { return engine::createNode<TakeToothYinBiView>(); }
    const char* getLayoutName() const override { return kLayout; }
    const char* getChoiceName() const override { return "yinbi"; }

protected:
    ~TakeToothYinBiView() override = default;
    void onConfirm(TakeToothView* scene, int n) override;
};

}  // namespace game
