#pragma once
// The back key's dialog: asks whether to leave the game and meanwhile recommends three of the
// studio's other apps, drawn at random from the exit list. Close goes back to the game, exit
// quits through the host, more-apps opens the app wall above it, a slot opens its app. It
// slides in from the left over a grey backdrop and hides the banner while it is up.
#include <vector>

#include "engine/event/EventListener.h"
#include "game/framework/BrixBaseView.h"
#include "game/promotion/PromotionViews.h"

namespace game {

struct APP_TYPE;

class TuiChuView : public BrixBaseView, public promotion::StackedPopUp {
public:
    static constexpr const char* kLayout = "apps/tuichu_shu.csb";
    static constexpr const char* kLoadingNodeName = "loading_node";
    static constexpr const char* kName = "tuichu_view";
    static constexpr const char* kRemovedName = "removed_tuichu_view";
    static constexpr int kPollActionTag = 1201;
    static constexpr int kTouchPriority = -10;
    static constexpr int kShownApps = 3;

    static engine::RefPtr<TuiChuView> create() { return engine::createNode<TuiChuView>(); }

    void onRun() override;
    // Its close button: the back key does not close the dialog.
    std::string whatIsMissing() override;
    void onEnter() override;
    void onExit() override;

    // Starts the recommendations once the exit list is there.
    void getHttp();
    // The next exit-list index, drawn without repetition; -1 when none is left.
    int getSuiJiShu();
    // Fills the next recommendation slot.
    void addIcon();
    // Shows `app` in `slot`, or asks for its icon and looks again in 0.1 s.
    void addIcon(engine::Node* slot, APP_TYPE* app);
    // Slides the dialog out to the right and removes it.
    void onClose();

    int stackPriority(bool) const override { return kTouchPriority; }
    engine::EventListener* stackListener() const override { return listener_.get(); }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    engine::Node* getSlots() const;
    const std::vector<int>& getChosen() const { return chosen_; }
    bool getTouchEnabled() const { return touchEnabled_; }

private:
    void startRecommending();
    // The wall above the dialog: the open one below brought up, or a new one; nothing when one
    // is above already (two fingers on the button).
    void showWall();

    bool touchEnabled_ = true;
    std::vector<int> chosen_;
    std::vector<int> remaining_;
    int currentPick_ = -1;
    int slotsFilled_ = 0;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

}  // namespace game
