#pragma once
// The global buttons over every story scene (settings fan, home, sound, map, next) and the
// two timers the host bridge asks: the gap between interstitials and the banner pause.
#include "engine/event/EventListener.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/framework/BrixSingleton.h"

namespace game {

class MoreGamesBtnView;

class BrixButtonLayer : public engine::Layer, public BrixLayerSingleton<BrixButtonLayer> {
public:
    using BrixLayerSingleton<BrixButtonLayer>::getInstance;
    // Gap around the corner buttons, in image units.
    static constexpr float kMargin = 10;
    static constexpr float kFanMoveSeconds = 0.3f;
    static constexpr double kInterstitialGapSeconds = 10;
    static constexpr double kBannerPauseSeconds = 120;
    // Between the lowest button of the column and the more-games button below it.
    static constexpr float kMoreGamesGap = 20;
    // While the fan is open the layer takes every touch before the scene's lists and views
    // (those of the pop-ups above it and the curtain still come first).
    static constexpr int kOpenFanTouchPriority = -2;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Builds the buttons.
    virtual void onRun();
    // Called for every new scene before its view is built: visibility rules, fan closed.
    virtual void changeScene();
    // Shows (with a sparkle and a chime) or hides the next button.
    virtual void onNextVisible(bool flag);
    // Lets at most one interstitial through per 10 s.
    virtual bool getCanBeShowFull();
    // The user closed the banner: banners may come back two minutes later.
    virtual void setBannerClose();

    // Button handlers. `sender` is the pressed button; onSetOff(nullptr) closes the fan
    // without the click sound.
    void onSetOn(engine::Ref* sender);
    void onSetOff(engine::Ref* sender);
    void onHome(engine::Ref* sender);
    void onMusicOff(engine::Ref* sender);
    void onMusicOn(engine::Ref* sender);
    void onNext(engine::Ref* sender);
    void onCommon(engine::Ref* sender);
    void onMap(engine::Ref* sender);

    // The fan is open while the open-settings button shows.
    bool isFanOpen() const;

    engine::MenuItem* getSetOnButton() const { return setOn_; }
    engine::MenuItem* getSetOffButton() const { return setOff_; }
    engine::MenuItem* getHomeButton() const { return home_; }
    engine::MenuItem* getCollectButton() const { return collect_; }
    engine::MenuItem* getMusicOnButton() const { return musicOn_; }
    engine::MenuItem* getMusicOffButton() const { return musicOff_; }
    engine::MenuItem* getNextButton() const { return next_; }
    engine::MenuItem* getSaveButton() const { return save_; }
    engine::MenuItem* getCommonButton() const { return common_; }
    engine::MenuItem* getMapButton() const { return map_; }
    engine::Menu* getMainMenu() const { return mainMenu_; }
    MoreGamesBtnView* getMoreGamesButton() const { return moreGames_; }

private:
    engine::RefPtr<engine::MenuItem> makeButton(const char* image, void (BrixButtonLayer::*handler)(engine::Ref*));
    // The step between neighbouring buttons of the fan, in the menu's space.
    float fanStep() const;
    void showSoundButtons(bool flag);
    // The more-games button below the column, `steps` fan steps under the settings button.
    void moveMoreGames(int steps);
    // The visible, enabled button of this layer under a window point, null when none.
    engine::MenuItem* buttonAt(const engine::Vec2& p) const;

    // Not owning: the menus and the layer hold them.
    engine::MenuItem* setOn_ = nullptr;
    engine::MenuItem* setOff_ = nullptr;
    engine::MenuItem* home_ = nullptr;
    engine::MenuItem* collect_ = nullptr;
    engine::MenuItem* musicOn_ = nullptr;
    engine::MenuItem* musicOff_ = nullptr;
    engine::MenuItem* next_ = nullptr;
    engine::MenuItem* save_ = nullptr;
    engine::MenuItem* common_ = nullptr;
    engine::MenuItem* map_ = nullptr;
    engine::Menu* mainMenu_ = nullptr;
    engine::Menu* nextMenu_ = nullptr;
    engine::Node* timerNode_ = nullptr;
    // The same button, as the node placed here and as the promotion view it is.
    engine::Node* moreGamesNode_ = nullptr;
    MoreGamesBtnView* moreGames_ = nullptr;
    float setWidth_ = 0;
    bool interstitialAllowed_ = true;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    // The one finger the open fan follows, and the button it went down on.
    int fanTouch_ = -1;
    engine::RefPtr<engine::MenuItem> fanPressed_;
};

}  // namespace game
