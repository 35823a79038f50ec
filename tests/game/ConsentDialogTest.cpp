// The consent dialog on game time: its pop-in, agree, the permission switch and OK, disagree,
// the policy link; and the home scene's policy button.
#include "engine/bridge/JavaBridge.h"
#include "engine/event/EventDispatcher.h"
#include "game/framework/SavedKeys.h"
#include "game/privacy/YinSiView.h"
#include "game/privacy/YinSiZhengCeShuPingView.h"
#include "game/stage/BrixButtonLayer.h"
#include "tests/game/PrivacySupport.h"

using namespace engine;
using namespace game;

namespace {

// Takes the consent dialog through its two panels on game time and checks what each choice stores,
// asks of the host and leads to. After launch the panel "di" grows for 30 frames; agreeing stores
// the consent and swaps in "quanxian_root", which grows for 21, and its OK button leads to the
// logo scene. Taps count only once getReady is true, so the tests step those frames first. The
// last two tests leave the dialog out and try the home scene's policy button, which opens the same
// viewer.
class ConsentDialogTest : public gametest::PrivacyTest {
protected:
    // Looked up anew on each call, because a return to the foreground replaces the dialog. The
    // cast gives null when the main layer holds no dialog, which the tests use to see that it has
    // gone.
    YinSiView* dialog() { return dynamic_cast<YinSiView*>(BrixMainLayer::getInstance()->getUINode()); }
    // With one name this gives the panel itself, with two a node inside it. The dialog and the
    // panel must exist, as neither is checked for null.
    Node* node(const char* panel, const char* name = nullptr) {
        Node* p = dialog()->getUINode()->getChildByName(panel);
        return name ? p->getChildByName(name) : p;
    }
    void tapOn(Node* n) { tap(centre(n)); }
    bool agreed() { return store->getBool(savedkeys::kYinSiAgree, false); }
    // Tells a missing key from a stored false, which agreed() reports alike.
    bool stored() { return store->has(savedkeys::kYinSiAgree); }
    int scene() { return BrixScreenManager::getInstance()->getCurrentScene(); }
    // Launched, agreed, the permission panel grown.
    void toPermissionPanel() {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(launch());
        frames(30);
        tapOn(node("di", "agree"));
        frames(21);
        ASSERT_TRUE(dialog()->getReady());
    }
};

TEST_F(ConsentDialogTest, OpensWithTheConsentPanelGrowing) {
    ASSERT_TRUE(launch());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(played("yinsizhengce_res/tanchukuang.mp3"));
    EXPECT_FALSE(BrixButtonLayer::getInstance()->isVisible());
    EXPECT_FALSE(node("quanxian_root")->isVisible());
    EXPECT_FALSE(node("quanxian_root", "btn_agree")->isVisible());
    // isVisible gives the button's own flag, so it is true although the panel around it is hidden.
    // This is the switch's starting position, in which OK asks for permissions.
    EXPECT_TRUE(node("quanxian_root", "btn_disagree")->isVisible());
    Node* di = node("di");
    EXPECT_EQ(di->getScale(), 0);
    Vec2 c = centre(di);
    EXPECT_NEAR(c.x, 270, 0.5);
    EXPECT_NEAR(c.y, 480, 0.5);
    frames(30);
    EXPECT_FLOAT_EQ(di->getScale(), 1);
}

TEST_F(ConsentDialogTest, TapsWhilePanelsGrowDoNothing) {
    ASSERT_TRUE(launch());
    // One frame short of the 30 the panel needs, so the tap must be ignored; one frame later the
    // same tap counts.
    frames(29);
    EXPECT_FALSE(dialog()->getReady());
    tapOn(node("di", "agree"));
    EXPECT_FALSE(stored());
    EXPECT_TRUE(node("di")->isVisible());
    frames(1);
    EXPECT_TRUE(dialog()->getReady());
    tapOn(node("di", "agree"));
    EXPECT_TRUE(agreed());
    EXPECT_FALSE(node("di")->isVisible());
    EXPECT_TRUE(node("quanxian_root")->isVisible());
    EXPECT_FALSE(dialog()->getReady());

    // The same edge for the second panel: still closed to taps after 20 frames, ready after 21.
    frames(20);
    tapOn(node("quanxian_root", "btn_disagree"));
    EXPECT_TRUE(node("quanxian_root", "btn_disagree")->isVisible());
    frames(1);
    EXPECT_TRUE(dialog()->getReady());
    tapOn(node("quanxian_root", "btn_disagree"));
    EXPECT_TRUE(node("quanxian_root", "btn_agree")->isVisible());
    EXPECT_FALSE(node("quanxian_root", "btn_disagree")->isVisible());
}

TEST_F(ConsentDialogTest, OkAsksForPermissionsUnlessTheSwitchWasTurned) {
    // An even number of turns puts the switch back where it started, so 0 and 2 must ask for
    // permissions and 1 must not.
    for (int turns : {0, 1, 2}) {
        SCOPED_TRACE(turns);
        toPermissionPanel();
        for (int i = 0; i < turns; ++i) {
            // Each tap swaps the two buttons, so the one showing has to be found again before
            // every turn.
            Node* shown = node("quanxian_root", "btn_disagree")->isVisible() ? node("quanxian_root", "btn_disagree")
                                                                              : node("quanxian_root", "btn_agree");
            tapOn(shown);
        }
        BridgeRecorder calls;
        tapOn(node("quanxian_root", "btn_ok"));
        if (turns % 2 == 1) {
            EXPECT_EQ(scene(), SCENE_LOGO);
            // Far beyond the 12 frames after which the other branch asks, so a late request would
            // be caught too.
            frames(60);
            EXPECT_FALSE(calls.called("showAuthority"));
        } else {
            EXPECT_FALSE(node("quanxian_root")->isVisible());
            // The request is due on frame 12 after OK, 0.2 s, and the scene change on frame 30: 11
            // + 1 + 17 + 1.
            frames(11);
            EXPECT_FALSE(calls.called("showAuthority"));
            frames(1);
            EXPECT_TRUE(calls.called("showAuthority"));
            frames(17);
            EXPECT_EQ(scene(), 0);
            frames(1);
            EXPECT_EQ(scene(), SCENE_LOGO);
            frames(30);
        }
        EXPECT_EQ(dialog(), nullptr);  // gone with the scene change
        EXPECT_FALSE(BrixButtonLayer::getInstance()->isVisible());
        restart();
        // The stored consent outlives the restart; left in place, it would make the next round's
        // launch skip the dialog.
        store->remove(savedkeys::kYinSiAgree);
    }
}

TEST_F(ConsentDialogTest, DisagreeQuitsStoresNothingAndTheNextLaunchAsksAgain) {
    int exits = 0;
    host.registerVoid("onExit", [&] { ++exits; });
    ASSERT_TRUE(launch());
    frames(30);
    tapOn(node("di", "disagree"));
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(played("yinsizhengce_res/tanjinkuang.mp3"));
    EXPECT_FALSE(stored());
    restart();
    ASSERT_TRUE(launch());
    EXPECT_NE(dialog(), nullptr);
    EXPECT_EQ(scene(), 0);
}

TEST_F(ConsentDialogTest, PolicyLinkOpensANewViewerEachTimeAndKeepsTheDialog) {
    ASSERT_TRUE(launch());
    frames(30);
    YinSiView* before = dialog();
    for (int i = 0; i < 3; ++i) {
        tapOn(node("di", "yinsi_lianjie"));
        // Each round closes its viewer again, so a count of 1 means that this tap opened a new
        // one.
        ASSERT_EQ(viewerCount(), 1);
        YinSiZhengCeKuangView* v = viewer();
        // While it is open, the dialog below receives nothing.
        tapOn(node("di", "agree"));
        EXPECT_FALSE(stored());
        tap(centre(v->getCloseNode()->getChildByName("close")));
        EXPECT_EQ(viewerCount(), 0);
    }
    EXPECT_EQ(dialog(), before);
    EXPECT_TRUE(dialog()->getReady());
    EXPECT_TRUE(node("di")->isVisible());
    EXPECT_FALSE(node("quanxian_root")->isVisible());
}

TEST_F(ConsentDialogTest, ForegroundRebuildsTheDialogFromTheConsentPanel) {
    ASSERT_TRUE(launch());
    frames(30);
    // Holding a reference keeps the old dialog in memory, so the new one can't get the same
    // address and make the comparison below fail by chance.
    RefPtr<Node> old(dialog());
    Application::getInstance()->enterBackground();
    Application::getInstance()->enterForeground();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NE(dialog(), old.get());
    EXPECT_FALSE(dialog()->getReady());
    EXPECT_EQ(node("di")->getScale(), 0);
    // A single child shows that the old dialog was taken out and not just covered by the new one.
    EXPECT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 1u);
}

TEST_F(ConsentDialogTest, HomePolicyButtonReactsOnlyWhenLetGoOnItsPicture) {
    // With consent stored the launch opens no dialog that could lie over the button.
    savedkeys::setYinSiAgree(true);
    ASSERT_TRUE(launch());
    auto button = YinSiZhengCeShuPingView::create();
    BrixMainLayer::getInstance()->addChild(button);
    Node* group = button->getUINode()->getChildByName("yinsizhengce");
    ASSERT_NE(group, nullptr);
    Node* picture = nullptr;
    // Of the group's pictures only the one with tag 1 shows, and it is the one to touch.
    for (auto& child : group->getChildren()) {
        EXPECT_EQ(child->isVisible(), child->getTag() == 1) << child->getTag();
        if (child->getTag() == 1) picture = child.get();
    }
    ASSERT_NE(picture, nullptr);
    auto* events = director()->getEventDispatcher();

    // Down on it, let go off it: nothing.
    events->touchBegan(1, centre(picture));
    events->touchEnded(1, centre(picture) + Vec2(200, 200));
    EXPECT_EQ(viewerCount(), 0);
    // Down beside it is not claimed.
    EXPECT_FALSE(button->onTouchBegan(RefPtr<Touch>(new Touch(2, {500, 900})).get()));
    // Down and up on it: the viewer, with the button's sound.
    AudioEngine::getInstance()->clearRecord();
    events->touchBegan(3, centre(picture));
    events->touchEnded(3, centre(picture));
    EXPECT_EQ(viewerCount(), 1);
    EXPECT_TRUE(played("doudou.mp3"));
}

TEST_F(ConsentDialogTest, HomePolicyButtonUnderTwoFingersOpensOneViewer) {
    savedkeys::setYinSiAgree(true);
    ASSERT_TRUE(launch());
    auto button = YinSiZhengCeShuPingView::create();
    BrixMainLayer::getInstance()->addChild(button);
    Node* picture = button->getUINode()->getChildByName("yinsizhengce")->getChildByTag(1);
    ASSERT_NE(picture, nullptr);
    auto* events = director()->getEventDispatcher();
    events->touchBegan(1, centre(picture));
    // The second finger goes down before the first is lifted, so both releases land on the
    // picture; the second must not open another viewer on top.
    events->touchBegan(2, centre(picture));
    events->touchEnded(1, centre(picture));
    events->touchEnded(2, centre(picture));
    EXPECT_EQ(viewerCount(), 1);
}

}  // namespace
