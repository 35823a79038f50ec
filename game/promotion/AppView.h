#pragma once
// The wall of the studio's other apps: one vertically scrolling page with a block of new apps
// in the layout's fixed slots, then rows of four hot apps. Icons appear one after another as
// they arrive (a spinner marks the slot still waiting), a few carry a new-app badge, a tap
// opens the app through the host, and the close button slides the wall out again. The banner
// is hidden while it is up.
#include "engine/core/Math.h"
#include "engine/event/EventListener.h"
#include "game/framework/BrixBaseView.h"
#include "game/promotion/PromotionViews.h"

namespace engine {
class ScrollView;
class Sprite;
}  // namespace engine

namespace game {

struct APP_TYPE;

class AppView : public SUIView, public promotion::StackedPopUp {
public:
    static constexpr const char* kBackgroundLayout = "apps/apps_bj_shu.csb";
    static constexpr const char* kPageLayout = "apps/apps_shu.csb";
    static constexpr const char* kCloseLayout = "apps/apps_shu_close.csb";
    static constexpr const char* kRowLayout = "apps/apps_1ceng_shu.csb";
    static constexpr const char* kBadgePicture = "apps/more_new.png";
    static constexpr const char* kScrollName = "scroll_view";
    static constexpr const char* kName = "app_view";
    static constexpr const char* kRemovedName = "removed_app_view";
    static constexpr int kPollActionTag = 1200;
    static constexpr int kTouchPriority = -9;
    // Above an exit dialog or another wall.
    static constexpr int kTouchPriorityOnTop = -11;
    static constexpr float kRowSpacing = 280;
    static constexpr float kTapSlop = 20;
    static constexpr int kBadgeTable[6][4] = {
        {1, 4, 6, 11}, {2, 5, 8, 12}, {3, 6, 8, 11}, {1, 3, 5, 10}, {2, 4, 10, 12}, {3, 5, 7, 10},
    };

    static engine::RefPtr<AppView> create() { return engine::createNode<AppView>(); }

    void onRun() override;
    void onEnter() override;
    void onExit() override;

    // Sizes the page and starts the new block once the lists are there.
    void getHttp();
    // The next new icon, or the hot rows once the new block is done.
    void addXin();
    void addGengDuo();
    void addGengDuoCeng(int row);
    void addGengDuoIcon();
    // Shows `app` in `slot`, or waits for its icon; `firstTry` is false on a repeat.
    void addIcon(engine::Node* slot, APP_TYPE* app, bool firstTry);
    // Bounces the close button and slides the wall out.
    void onClose();

    int stackPriority(bool overAnother) const override { return overAnother ? kTouchPriorityOnTop : kTouchPriority; }
    engine::EventListener* stackListener() const override { return listener_.get(); }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    engine::Node* getCloseLayout() const { return closeLayout_; }
    engine::ScrollView* getScrollView() const;
    bool getScrollEnabled() const { return scrollEnabled_; }
    bool getHotMode() const { return hotMode_; }
    int getHotRows() const { return hotRows_; }
    int getNewIconsPlaced() const { return newIconsPlaced_; }
    bool getTouchEnabled() const { return touchEnabled_; }
    // "gundong"/"xin" and "gundong"/"gengduo" of the page.
    engine::Node* getXinNode() const;
    engine::Node* getGengDuoNode() const;

private:
    engine::Node* getSpinner() const;
    // The slot under `point` among `slots`' children that shows an entry of `apps`.
    bool openAppAt(engine::Node* slots, std::vector<APP_TYPE>& apps, const engine::Vec2& point);

    bool waitingForLists_ = true;
    int newIconsPlaced_ = 0;
    int rowSlot_ = 0;
    int hotRows_ = 0;
    int currentRow_ = 0;
    bool hotMode_ = false;
    bool touchEnabled_ = true;
    bool scrollEnabled_ = false;
    engine::Node* closeLayout_ = nullptr;  // a child of this view
    engine::Vec2 touchDown_;  // window point of the last touch down on the page
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

}  // namespace game
