#pragma once
// The global buttons over every story scene (settings fan, home, sound, map, next) and the
// two timers the host bridge asks: the gap between interstitials and the banner pause.
#include "engine/scene/Scene.h"
#include "game/framework/BrixSingleton.h"

namespace game {

class BrixButtonLayer : public engine::Layer, public BrixLayerSingleton<BrixButtonLayer> {
public:
    using BrixLayerSingleton<BrixButtonLayer>::getInstance;

    bool init() override;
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
};

}  // namespace game
