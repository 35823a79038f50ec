#pragma once
// The consent dialog of the first start: the consent panel (agree, disagree, the policy link)
// pops in; after agreeing, the permission panel with its switch and OK, which starts the game.
// While a panel is still popping in, touches are swallowed and ignored.
#include "game/framework/BrixBaseView.h"

namespace game {

class YinSiView : public BrixBaseView {
public:
    static constexpr const char* kLayout = "yinsizhengce_res/yinsi_view_shu.csb";
    static constexpr const char* kOpenSound = "yinsizhengce_res/tanchukuang.mp3";
    static constexpr const char* kButtonSound = "yinsizhengce_res/tanjinkuang.mp3";

    static engine::RefPtr<YinSiView> create() { return engine::createNode<YinSiView>(); }

    // Has the preload worker decode the dialog's pictures (those not cached), first of all.
    static void preloadPictures();

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch) override;

    virtual bool getReady() const { return ready_; }
    virtual void setReady(bool ready) { ready_ = ready; }

private:
    engine::Node* find(const char* panel, const char* name);
    void onAgree();
    void onOk();

    bool ready_ = false;
};

}  // namespace game
