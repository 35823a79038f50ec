// Scene changes with and without the curtain, the interstitial hook, the one-time host
// initialisation, the splash flow, and the scale functions.
#include "engine/bridge/JavaBridge.h"
#include "engine/event/EventDispatcher.h"
#include "game/framework/BrixBaseView.h"
#include "game/framework/SavedKeys.h"
#include "game/host/DesktopHost.h"
#include "game/scenes/opendoor/OpenDoorView.h"
#include "game/scenes/taketooth/TakeToothView.h"
#include "game/shell/LogoView.h"
#include "game/stage/LoadingView.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Drives scene changes through the screen manager and reads the result back from the layers: the
// curtain from the effect layer, the scene's view from the main layer. Time runs in frames of 1/60
// s, so 0.3 s is 18 frames, and an event is pinned down by checking the frame before it and the
// frame it falls on.
class SceneSwitchTest : public gametest::GameTest {
protected:
    // Consent is stored before any test calls launch(), because launch() with consent opens the
    // logo scene; without it the main layer holds the consent dialog instead.
    void SetUp() override {
        GameTest::SetUp();
        savedkeys::setYinSiAgree(true);
    }
    static BrixScreenManager* screens() { return BrixScreenManager::getInstance(); }
    // Found by type, since the effect layer can hold other children such as the stars; null means
    // that no curtain is up.
    static LoadingView* curtain() {
        for (auto& c : BrixEffectLayer::getInstance()->getChildren())
            if (auto* v = dynamic_cast<LoadingView*>(c.get())) return v;
        return nullptr;
    }
    static Node* view() { return BrixMainLayer::getInstance()->getUINode(); }
};

TEST_F(SceneSwitchTest, CurtainTimeline) {
    ASSERT_TRUE(launch());
    auto below = gametest::CountingView::create();
    BrixMiniGameLayer::getInstance()->addChild(below);
    Node* logo = view();
    // Holds a reference so that the logo can still be asked for its parent after the main layer
    // has dropped it.
    RefPtr<Node> keepLogo(logo);
    screens()->changeScene(SCENE_MAP, true);
    EXPECT_EQ(screens()->getCurrentScene(), SCENE_MAP);
    LoadingView* c = curtain();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getLocalZOrder(), BrixScreenManager::kLoadingZOrder);

    int touches = 0;
    // Taps the middle of the 540 x 960 window under a new touch id each time. The counting view
    // sits on the mini-game layer, below the effect layer, so it counts a tap only when the
    // curtain lets it through.
    auto touch = [&] {
        director()->getEventDispatcher()->touchBegan(++touches, {270, 480});
        director()->getEventDispatcher()->touchEnded(touches, {270, 480});
    };
    // The old scene goes at 0.3 s, the new one is built at 0.9 s, the curtain is gone at 2.6 s.
    frames(17);
    EXPECT_EQ(keepLogo->getParent(), BrixMainLayer::getInstance());
    touch();
    frames(1);
    EXPECT_EQ(keepLogo->getParent(), nullptr);
    EXPECT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 0u);
    frames(35);  // 0.9 s - 1 frame
    EXPECT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 0u);
    frames(1);
    ASSERT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 1u);
    EXPECT_EQ(view()->getName(), "map_view");
    touch();
    frames(101);  // 2.6 s - 1 frame
    ASSERT_EQ(curtain(), c);
    touch();
    // Three taps so far, one before the old scene went, one just after the new one was built and
    // one on the curtain's last frame, and none reached the view below.
    EXPECT_EQ(below->began, 0);
    frames(1);
    EXPECT_EQ(curtain(), nullptr);
    touch();
    EXPECT_EQ(below->began, 1);
}

TEST_F(SceneSwitchTest, CurtainHasTheBackdropAndTheNameFadingIn) {
    ASSERT_TRUE(launch());
    screens()->changeScene(SCENE_HOME, true);
    LoadingView* c = curtain();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->getChildrenCount(), 2u);
    Node* bg = c->getChildren()[0].get();
    EXPECT_EQ(bg->getOpacity(), 0);
    Rect box = bg->getWorldBoundingBox();
    EXPECT_NEAR(box.minX(), 0, 0.01);
    EXPECT_NEAR(box.maxX(), 540, 0.01);
    EXPECT_NEAR(box.maxY(), 960, 0.01);
    seconds(0.5);
    EXPECT_EQ(bg->getOpacity(), 255);
    EXPECT_EQ(c->getChildren()[1]->getOpacity(), 255);
}

TEST_F(SceneSwitchTest, CurtainDissolvesInTilesTowardsTheTopRight) {
    ASSERT_TRUE(launch());
    screens()->changeScene(SCENE_MAP, true);
    LoadingView* c = curtain();
    ASSERT_NE(c, nullptr);
    frames(66);  // 1.1 s: the dissolve begins
    ASSERT_TRUE(c->hasGrid());
    EXPECT_EQ(c->getGridCols(), 8);
    EXPECT_EQ(c->getGridRows(), 8);
    EXPECT_EQ(c->getVisibleTileCount(), 64);
    // The dissolve lasts from 1.1 s to 2.6 s, 90 frames, so 45 is the middle: the bottom-left tile
    // (0, 0) is down to nothing while the top-right one (7, 7) is still whole.
    frames(45);  // half-way
    EXPECT_EQ(c->getTileAmount(0, 0), 0.0f);
    EXPECT_EQ(c->getTileAmount(7, 7), 1.0f);
    EXPECT_GT(c->getVisibleTileCount(), 0);
    EXPECT_LT(c->getVisibleTileCount(), 64);
    frames(44);
    ASSERT_EQ(curtain(), c);
    EXPECT_EQ(c->getVisibleTileCount(), 1);  // only the top-right corner is left
    EXPECT_GT(c->getTileAmount(7, 7), 0.0f);
    EXPECT_LT(c->getTileAmount(7, 7), 0.1f);
    frames(1);
    EXPECT_EQ(curtain(), nullptr);
}

TEST_F(SceneSwitchTest, SecondChangeDuringTheCurtainWins) {
    ASSERT_TRUE(launch());
    screens()->changeScene(SCENE_MAP, true);
    // After 0.5 s the logo is gone (0.3 s) but the map is not built yet (0.9 s), so the second
    // change arrives while the first still has its build ahead.
    seconds(0.5);
    screens()->changeScene(SCENE_OPENDOOR, true);
    // 240 frames are 4 s, longer than the second curtain's 2.6 s. The main layer is looked at on
    // each frame, because a map view that was built and then replaced would not show at the end.
    for (int i = 0; i < 240; ++i) {
        frames(1);
        for (auto& child : BrixMainLayer::getInstance()->getChildren()) EXPECT_NE(child->getName(), "map_view");
    }
    ASSERT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 1u);
    EXPECT_TRUE(dynamic_cast<OpenDoorView*>(view()));
    EXPECT_EQ(curtain(), nullptr);
    EXPECT_EQ(screens()->getCurrentScene(), SCENE_OPENDOOR);
}

TEST_F(SceneSwitchTest, WithoutCurtainTheViewIsBuiltInTheSameCall) {
    ASSERT_TRUE(launch());
    auto pop = Node::create();
    BrixUiLayer::getInstance()->addChild(pop);
    screens()->changeScene(SCENE_TAKETOOTH, false);
    EXPECT_EQ(curtain(), nullptr);
    ASSERT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 1u);
    EXPECT_TRUE(dynamic_cast<TakeToothView*>(view()));
    EXPECT_EQ(pop->getParent(), BrixUiLayer::getInstance());  // the UI layer stays

    // A value outside 1-9 empties the layers and builds nothing.
    screens()->changeScene(42, false);
    EXPECT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 0u);
}

TEST_F(SceneSwitchTest, InterstitialComesHalfASecondAfterEnteringOnlyThreeScenes) {
    ASSERT_TRUE(launch());
    for (int scene = SCENE_LOGO; scene <= SCENE_TROPHY; ++scene) {
        BridgeRecorder calls;
        // The half second counts from this call, so behind the curtain the request comes before
        // the new view is built at 0.9 s. The logo is the one scene entered without a curtain
        // here.
        screens()->changeScene(scene, scene != SCENE_LOGO);
        frames(29);
        EXPECT_FALSE(calls.called("showInterstitial")) << "scene " << scene;
        frames(1);
        bool wanted = scene == SCENE_OPENDOOR || scene == SCENE_TAKETOOTH || scene == SCENE_TROPHY;
        EXPECT_EQ(calls.called("showInterstitial"), wanted) << "scene " << scene;
        // Past the button layer's 10 s gap, so each scene's request is judged on its own.
        seconds(10);
        EXPECT_EQ(gametest::countRecords(calls, "showInterstitial"), wanted ? 1u : 0u) << "scene " << scene;
    }
}

TEST_F(SceneSwitchTest, HostInitialisationOnlyOnTheFirstHomeEntry) {
    ASSERT_TRUE(launch());
    BridgeRecorder calls;
    screens()->changeScene(SCENE_HOME, false);
    EXPECT_EQ(gametest::countRecords(calls, "onAllInit"), 1u);
    EXPECT_TRUE(BrixData::getInstance()->getFirstHome());
    EXPECT_TRUE(BrixEffectLayer::getInstance()->getIsScreenStar());
    screens()->changeScene(SCENE_MAP, false);
    EXPECT_FALSE(BrixEffectLayer::getInstance()->getIsScreenStar());
    // Second entry, this time through the curtain: 3 s outlasts its 2.6 s, so home has been built
    // again and the count of onAllInit must still be 1.
    screens()->changeScene(SCENE_HOME, true);
    seconds(3);
    EXPECT_EQ(gametest::countRecords(calls, "onAllInit"), 1u);
    EXPECT_EQ(view()->getName(), "home_view");
    screens()->changeScene(SCENE_TROPHY, false);
    EXPECT_TRUE(BrixEffectLayer::getInstance()->getIsScreenStar());
}

TEST_F(SceneSwitchTest, SplashLeadsFromTheLogoToHomeWithTheCurtain) {
    DesktopHost desktop;
    desktop.install(host);
    BridgeRecorder calls;
    ASSERT_TRUE(launch());
    ASSERT_NE(dynamic_cast<LogoView*>(view()), nullptr);
    // Splash asked at 0.5 s, closed by the host 1.5 s later, home asked for 0.3 s after that.
    frames(119);
    EXPECT_TRUE(gametest::callbackNames(calls).empty());
    frames(1);
    EXPECT_EQ(gametest::callbackNames(calls), (std::vector<std::string>{"onCloseSplash", "onSplashClose"}));
    EXPECT_EQ(screens()->getCurrentScene(), SCENE_LOGO);
    frames(17);
    EXPECT_EQ(screens()->getCurrentScene(), SCENE_LOGO);
    frames(1);
    EXPECT_EQ(screens()->getCurrentScene(), SCENE_HOME);
    EXPECT_NE(curtain(), nullptr);
    seconds(2.6);
    EXPECT_EQ(curtain(), nullptr);
    EXPECT_EQ(view()->getName(), "home_view");
}

TEST_F(SceneSwitchTest, SplashCloseOutsideTheLogoDoesNothing) {
    DesktopHost desktop;
    desktop.install(host);
    ASSERT_TRUE(launch());
    screens()->changeScene(SCENE_MAP, false);
    // On the logo the splash path asks for home at 0.5 + 1.5 + 0.3 = 2.3 s. At 3 s such a change
    // would already show in the scene number, which is set by the call itself.
    seconds(3);
    EXPECT_EQ(screens()->getCurrentScene(), SCENE_MAP);
    EXPECT_EQ(view()->getName(), "map_view");
}

TEST_F(SceneSwitchTest, ScaleFunctionsOnAFullHdWindow) {
    director()->setWinSize({1080, 1920});
    // The big scale is the larger of the two ratios, 1920 / 1024 = 1.875 against 1080 / 680, about
    // 1.588, so the art covers the window; the small scale is the smaller one, so the art fits
    // inside. The full scales take one axis each.
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenBigScale(680, 1024), 1.875f);
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenSmallScale(680, 1024), 1080.0f / 680);
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenFullScaleX(680), 1080.0f / 680);
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenFullScaleY(1024), 1.875f);
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenBigScale680_1024(), 1.875f);
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenSmallScale680_1024(), 1080.0f / 680);
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenFullScaleX680_1024(), 1080.0f / 680);
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenFullScaleY680_1024(), 1.875f);
    // A landscape window swaps which axis decides.
    director()->setWinSize({2048, 1024});
    // 2048 / 680 is about 3.01 and 1024 / 1024 is 1, so the width now gives the big scale and the
    // height the small one.
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenBigScale(680, 1024), 2048.0f / 680);
    EXPECT_FLOAT_EQ(BrixScreenManager::getScreenSmallScale(680, 1024), 1.0f);
}

}  // namespace
