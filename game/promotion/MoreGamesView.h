#pragma once
// The more-games button: its icon cycles through seven pictures and a sparkle runs around its
// edge; a tap opens the app wall. The home scene's button slides in from the left and carries
// the cluster of recommended apps; the button layer's smaller one (MoreGamesBtnView) does not.
#include "game/framework/BrixBaseView.h"

namespace game {

class AddMoreView;

class MoreGamesView : public BrixButtonView {
public:
    static constexpr const char* kLayout = "moregames/moregames.csb";
    static constexpr const char* kButtonPicture = "moregames/mainbtn_more_zh.png";
    static constexpr const char* kParticle = "moregames/anniu_gen.plist";
    static constexpr int kIconPictures = 7;
    static constexpr double kIconSeconds = 0.75;
    static constexpr float kIconScale = 1.85f;

    static engine::RefPtr<MoreGamesView> create() { return engine::createNode<MoreGamesView>(); }

    // The icon picture every more-games button shows next, shared by all of them: 1 ... 7.
    static int getIconCounter();
    // Moves the shared counter on (7 is followed by 1) and answers the new value.
    static int advanceIconCounter();
    // Back to 1, as at the start of a run.
    static void resetIconCounter();
    static std::string iconPicture(int n);

    void onRun() override;
    // The icon, the sparkle and, on the home scene's button, the slide-in and the cluster.
    void addAction();

    engine::Node* getButton() override;
    AddMoreView* getCluster();

protected:
    // Opens the app wall.
    void onPress() override;
};

// The button layer's more-games button: smaller, without the cluster.
class MoreGamesBtnView : public MoreGamesView {
public:
    static constexpr const char* kLayout = "moregames/moregames_btn.csb";
    static constexpr float kViewScale = 0.4f;

    static engine::RefPtr<MoreGamesBtnView> create() { return engine::createNode<MoreGamesBtnView>(); }

    void onRun() override;
};

}  // namespace game
