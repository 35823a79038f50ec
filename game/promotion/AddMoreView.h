#pragma once
// The small cluster of three recommended apps that pops out of the home scene's more-games
// button: one random new app and two different random hot apps, which wiggle once all three
// are shown. A tap near an app, or on its install button, opens it.
#include <vector>

#include "game/framework/BrixBaseView.h"

namespace game {

struct APP_TYPE;

class AddMoreView : public BrixBaseView {
public:
    static constexpr const char* kLayout = "apps/add_more_anim_node.csb";
    static constexpr int kPollActionTag = 1203;
    static constexpr double kPollSeconds = 0.1;
    static constexpr double kIconRetrySeconds = 0.1;
    static constexpr int kShownApps = 3;
    // A touch this wide around a slot's position counts as on it.
    static constexpr float kTouchDiameter = 150;

    static engine::RefPtr<AddMoreView> create() { return engine::createNode<AddMoreView>(); }

    void onRun() override;
    // Starts filling the slots once the new and the hot lists are there.
    void getHttp();
    // The next hot-list index, drawn without repetition; -1 when none is left.
    int getSuiJiShu();
    // Fills the next slot: a new app first, then hot apps.
    void addIcon();
    // Shows `app` in `slot`, or asks for its icon and looks again.
    void addIcon(engine::Node* slot, APP_TYPE* app);
    // Shows the cluster and plays its pop-out once from the start.
    void play_anim();

    // The node is visible, of non-zero opacity, under visible ancestors, and its position
    // lies less than diameter / 2 from `point` (window coordinates) in its parent's space.
    virtual bool getIsClickNodeCircle(engine::Node* node, const engine::Vec2& point, float diameter);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // A cancelled touch presses nothing.
    void onTouchCancelled(engine::Touch* touch) override;

    engine::Node* getSlots();
    engine::Node* getNames();
    engine::Node* getInstallButtons();
    const std::vector<int>& getChosen() const { return chosen_; }
    int getSlotsFilled() const { return slotsFilled_; }

private:
    void startFilling();
    // The waiting app looked up again by list and index: the list may have changed meanwhile.
    void retryIcon(engine::Node* slot, bool fromNewList, int pick);
    void startWiggling();
    // A slot and its install button, shown or hidden together.
    void showSlot(engine::Node* slot, bool shown);

    bool touchEnabled_ = true;
    std::vector<int> chosen_;
    std::vector<int> remaining_;
    int currentPick_ = -1;
    int slotsFilled_ = 0;
};

}  // namespace game
