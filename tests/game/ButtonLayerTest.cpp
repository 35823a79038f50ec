// The global button layer: which buttons show in which scene, the settings fan and its
// targets, a tap elsewhere while the fan is open, the sound switch, the next button, and the
// interstitial gap and banner pause on game time.
#include <cmath>

#include "engine/bridge/JavaBridge.h"
#include "engine/io/AudioEngine.h"
#include "engine/scene/ParticleSystem.h"
#include "game/framework/BrixBaseView.h"
#include "game/framework/SavedKeys.h"
#include "game/host/NativeCallbacks.h"
#include "game/stage/BrixSDKManager.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Drives the global button layer with taps and stepped game time, and checks which buttons show,
// where they come to rest and what they set off. SetUp stores consent before the tests launch the
// game; enter then jumps into a scene, and centre turns a button's current position into the point
// to tap. Expected positions are worked out from smallScale and g, so they follow the button width
// and the window size. Sounds are counted from the audio engine's record and host calls from a
// BridgeRecorder, both started just before the action under test so that earlier steps don't
// count.
class ButtonLayerTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Without stored consent a launch brings up the consent dialog and the layer stays hidden,
        // so the tests start as if it had been given.
        savedkeys::setYinSiAgree(true);
    }
    static BrixButtonLayer* layer() { return BrixButtonLayer::getInstance(); }
    // Straight into a scene, as the scene switcher does without the curtain.
    static void enter(int scene) {
        BrixScreenManager::getInstance()->changeScene(scene, false);
        seconds(0.5);
    }
    // A node's position is given in its parent's space, so the parent does the conversion. For a
    // button on the move this is where it is now, which is why the tests wait half a second before
    // tapping the fan.
    static Vec2 centre(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    // The tighter side decides: 540 / 680 = 0.794 against 960 / 1024 = 0.9375, so the result is
    // 0.794.
    static float smallScale() { return std::min(540.0f / 680, 960.0f / 1024); }
    // The step between fan buttons: (settings width + margin) x small scale.
    static float g() { return (layer()->getSetOnButton()->getContentSize().width + 10) * smallScale(); }
    // Matches on part of the name, so a folder or file ending doesn't matter, and counts starts
    // alone, so other events of the same sound add nothing.
    static size_t countPlayed(const std::string& name) {
        size_t n = 0;
        for (const auto& e : AudioEngine::getInstance()->getRecord())
            if (e.name.find(name) != std::string::npos && e.kind == SoundEvent::Kind::Started) ++n;
        return n;
    }
};

TEST_F(ButtonLayerTest, NothingToSeeOrTouchBeforeAndOnTheLogoAndHome) {
    savedkeys::setYinSiAgree(false);
    ASSERT_TRUE(launch());
    // Over the consent dialog of a first start no button may lead into the game.
    EXPECT_FALSE(layer()->isVisible());
    savedkeys::setYinSiAgree(true);
    for (int scene : {SCENE_LOGO, SCENE_HOME}) {
        enter(scene);
        EXPECT_FALSE(layer()->isVisible()) << scene;
        // The home scene's own corner buttons lie where the settings button would be.
        BrixMainLayer::getInstance()->removeAllChildren();
        // A new counter for each scene starts from zero, so the three taps must give exactly 3; a
        // tap swallowed by a hidden button would leave it lower.
        auto below = gametest::CountingView::create();
        BrixBgLayer::getInstance()->addChild(below);
        for (MenuItem* b : {layer()->getSetOnButton(), layer()->getMapButton(), layer()->getNextButton()}) {
            tap(centre(b));
            frames(1);
        }
        EXPECT_EQ(BrixScreenManager::getInstance()->getCurrentScene(), scene);
        EXPECT_FALSE(layer()->isFanOpen()) << scene;
        EXPECT_EQ(below->began, 3) << "the touches went through to the scene in " << scene;
    }
}

TEST_F(ButtonLayerTest, OnTheMapOnlySettingsUntilTheFanOpens) {
    ASSERT_TRUE(launch());
    enter(SCENE_MAP);
    ASSERT_TRUE(layer()->isVisible());
    MenuItem* all[] = {layer()->getSetOnButton(),   layer()->getSetOffButton(), layer()->getHomeButton(),
                       layer()->getCollectButton(), layer()->getMusicOnButton(), layer()->getMusicOffButton(),
                       layer()->getNextButton(),    layer()->getSaveButton(),   layer()->getCommonButton(),
                       layer()->getMapButton()};
    for (MenuItem* b : all) {
        ASSERT_NE(b, nullptr);
        // One comparison covers both outcomes: the settings button must show and the other nine
        // must not.
        EXPECT_EQ(b->isVisibleInTree(), b == layer()->getSetOnButton()) << b->getName();
    }
    tap(centre(layer()->getSetOnButton()));
    seconds(0.5);
    EXPECT_TRUE(layer()->isFanOpen());
    for (MenuItem* b : all) {
        bool shown = b == layer()->getSetOffButton() || b == layer()->getHomeButton() ||
                     b == layer()->getMusicOnButton() || b == layer()->getCommonButton();
        EXPECT_EQ(b->isVisibleInTree(), shown) << b->getName();
    }
}

// Positions in the main menu's space, once the 0.3 s moves are over.
TEST_F(ButtonLayerTest, FanTargetsWithTheMapButtonShownAndHidden) {
    ASSERT_TRUE(launch());
    for (int scene : {SCENE_OPENDOOR, SCENE_MAP}) {
        enter(scene);
        bool mapShown = scene != SCENE_MAP;
        // Offsets from the menu's origin, with y growing upwards: home and collect lie along the
        // row, the others down the column. With a button 100 wide, g() is 110 x 0.794 = 87.35, so
        // home opens at 87.35. Two buttons don't close to the origin: collect rests one step out,
        // and map rests at -174.7 and makes room for the open fan by moving to -349.4.
        struct Target {
            MenuItem* button;
            Vec2 open, closed;
        } targets[] = {
            {layer()->getHomeButton(), {g(), 0}, {0, 0}},
            {layer()->getCollectButton(), {2 * g(), 0}, {g(), 0}},
            {layer()->getMusicOnButton(), {0, -g()}, {0, 0}},
            {layer()->getMusicOffButton(), {0, -g()}, {0, 0}},
            {layer()->getCommonButton(), {0, -2 * g()}, {0, 0}},
            {layer()->getMapButton(), {0, -4 * g()}, {0, -2 * g()}},
        };
        // The handler is called directly, so the 18 frames count from the start of the moves.
        layer()->onSetOn(layer()->getSetOnButton());
        frames(18);  // 0.3 s
        for (auto& t : targets) {
            EXPECT_NEAR(t.button->getPositionX(), t.open.x, 0.01) << t.button->getName() << " in " << scene;
            EXPECT_NEAR(t.button->getPositionY(), t.open.y, 0.01) << t.button->getName() << " in " << scene;
        }
        // Positions are due after 18 frames, but the home button's rotation is checked only here,
        // at 24 frames or 0.4 s.
        frames(6);
        EXPECT_NEAR(layer()->getHomeButton()->getRotation(), 0, 0.01);
        EXPECT_EQ(layer()->getMapButton()->isVisible(), mapShown);
        layer()->onSetOff(layer()->getSetOffButton());
        frames(18);
        for (auto& t : targets) {
            EXPECT_NEAR(t.button->getPositionX(), t.closed.x, 0.01) << t.button->getName() << " in " << scene;
            EXPECT_NEAR(t.button->getPositionY(), t.closed.y, 0.01) << t.button->getName() << " in " << scene;
        }
        // The closed buttons are at their targets after 18 frames; that they are hidden as well is
        // checked six frames later.
        frames(6);
        EXPECT_FALSE(layer()->getHomeButton()->isVisible());
        EXPECT_FALSE(layer()->getCommonButton()->isVisible());
        EXPECT_EQ(layer()->getMapButton()->isVisible(), mapShown);
        EXPECT_TRUE(layer()->getSetOnButton()->isVisible());
        EXPECT_FALSE(layer()->getSetOffButton()->isVisible());
    }
}

TEST_F(ButtonLayerTest, CornersFollowTheSafeAreaAndTheScaledMargin) {
    // A notch of 60 pixels at the top.
    director()->setSafeAreaRect(Rect(0, 0, 540, 900));
    ASSERT_TRUE(launch());
    // With the scale at 0.794 the 60 points of half a button and margin become 47.65, which puts
    // the menu at about (47.65, 852.35).
    float s = smallScale();
    Vec2 menu = layer()->getMainMenu()->getPosition();
    EXPECT_NEAR(menu.x, 60 * s, 0.01);  // (100 / 2 + 10) x s from the left edge
    EXPECT_NEAR(menu.y, 900 - 60 * s, 0.01);
    MenuItem* next = layer()->getNextButton();
    float w = next->getContentSize().width;
    EXPECT_NEAR(next->getPositionX(), 540 - (w / 2 + 10) * s, 0.01);
    EXPECT_NEAR(next->getPositionY(), 900 - (w / 2 + 10) * s, 0.01);
}

TEST_F(ButtonLayerTest, ATapElsewhereWithTheFanOpenOnlyClosesIt) {
    ASSERT_TRUE(launch());
    enter(SCENE_OPENDOOR);
    auto scene = gametest::CountingView::create();
    BrixMainLayer::getInstance()->addChild(scene);
    tap(centre(layer()->getSetOnButton()));
    seconds(0.5);
    ASSERT_TRUE(layer()->isFanOpen());
    // Cleared after the fan has opened, so a click from the opening tap can't be counted against
    // the closing one.
    AudioEngine::getInstance()->clearRecord();
    tap({300, 300});
    EXPECT_EQ(scene->began, 0);
    EXPECT_EQ(countPlayed("click_btn"), 0u);
    EXPECT_EQ(BrixScreenManager::getInstance()->getCurrentScene(), SCENE_OPENDOOR);
    seconds(0.5);
    EXPECT_FALSE(layer()->isFanOpen());
    EXPECT_TRUE(layer()->getSetOnButton()->isVisible());
    // The same point again, now with the fan closed: the touch arrives, so it was the open fan
    // that held back the first one and not something lying there.
    tap({300, 300});
    EXPECT_EQ(scene->began, 1);
}

TEST_F(ButtonLayerTest, SoundButtonsSwapInPlaceAndTheSwitchSurvivesARestart) {
    ASSERT_TRUE(launch());
    enter(SCENE_MAP);
    tap(centre(layer()->getSetOnButton()));
    seconds(0.5);
    // Taken while the sound-on button is showing, to compare with the place of the button that
    // replaces it.
    Vec2 at = centre(layer()->getMusicOnButton());
    ASSERT_TRUE(layer()->getMusicOnButton()->isVisibleInTree());
    tap(at);
    EXPECT_FALSE(BrixSoundManager::getInstance()->getSoundFlag());
    // The default is the opposite of the expected value, so a flag that was never written fails
    // the check. The later check for true passes false for the same reason.
    EXPECT_FALSE(store->getBool(savedkeys::kSoundFlag, true));
    EXPECT_FALSE(layer()->getMusicOnButton()->isVisible());
    EXPECT_TRUE(layer()->getMusicOffButton()->isVisibleInTree());
    EXPECT_NEAR(centre(layer()->getMusicOffButton()).distance(at), 0, 0.01);

    restart();
    ASSERT_TRUE(launch());
    // Read before any scene is entered or button tapped, so the value can only come from what was
    // kept over the restart.
    EXPECT_FALSE(BrixSoundManager::getInstance()->getSoundFlag());
    enter(SCENE_MAP);
    tap(centre(layer()->getSetOnButton()));
    seconds(0.5);
    EXPECT_FALSE(layer()->getMusicOnButton()->isVisible());
    ASSERT_TRUE(layer()->getMusicOffButton()->isVisibleInTree());
    tap(centre(layer()->getMusicOffButton()));
    EXPECT_TRUE(BrixSoundManager::getInstance()->getSoundFlag());
    EXPECT_TRUE(store->getBool(savedkeys::kSoundFlag, false));
    EXPECT_TRUE(layer()->getMusicOnButton()->isVisible());
}

TEST_F(ButtonLayerTest, HomeMapAndNextLeadToTheirScenes) {
    ASSERT_TRUE(launch());
    struct Case {
        const char* button;
        int expected;
    } cases[] = {{"home", SCENE_HOME}, {"map", SCENE_MAP}, {"next", SCENE_MAP}};
    for (const auto& c : cases) {
        // Each case starts again from the same scene, because the tap of the case before has led
        // away from it.
        enter(SCENE_TAKETOOTH);
        seconds(3);
        // The scene shows its next button when it is done.
        layer()->onNextVisible(true);
        // The fan is opened for the next button too, so that case also shows that a tap on a
        // visible button outside the fan still works while the fan is open.
        tap(centre(layer()->getSetOnButton()));
        seconds(0.5);
        MenuItem* b = std::string(c.button) == "home" ? layer()->getHomeButton()
                      : std::string(c.button) == "map" ? layer()->getMapButton()
                                                        : layer()->getNextButton();
        ASSERT_TRUE(b->isVisibleInTree()) << c.button;
        tap(centre(b));
        // The target must be the current scene straight after the tap; the three seconds that
        // follow let the change play out before the fan is checked.
        EXPECT_EQ(BrixScreenManager::getInstance()->getCurrentScene(), c.expected) << c.button;
        seconds(3);
        EXPECT_FALSE(layer()->isFanOpen()) << c.button;
    }
}

TEST_F(ButtonLayerTest, CommonAsksTheHostForItsShellAction) {
    ASSERT_TRUE(launch());
    enter(SCENE_BOX);
    tap(centre(layer()->getSetOnButton()));
    seconds(0.5);
    BridgeRecorder calls;
    tap(centre(layer()->getCommonButton()));
    EXPECT_EQ(gametest::countRecords(calls, "showCommon"), 1u);
    seconds(0.2);
    EXPECT_GT(layer()->getCommonButton()->getScale(), smallScale());  // the pop has begun
}

TEST_F(ButtonLayerTest, NextButtonChimesOnceWhenItAppears) {
    ASSERT_TRUE(launch());
    enter(SCENE_OPENDOOR);
    // Hidden first, so that the first call with true is a real change. The second call finds the
    // button already showing and must add neither a chime nor particles.
    layer()->onNextVisible(false);
    EXPECT_FALSE(layer()->getNextButton()->isVisible());
    AudioEngine::getInstance()->clearRecord();
    auto particles = [] {
        size_t n = 0;
        for (auto& c : BrixEffectLayer::getInstance()->getChildren())
            if (dynamic_cast<ParticleSystem*>(c.get())) ++n;
        return n;
    };
    layer()->onNextVisible(true);
    layer()->onNextVisible(true);
    EXPECT_TRUE(layer()->getNextButton()->isVisibleInTree());
    EXPECT_EQ(countPlayed("lingling.mp3"), 1u);
    EXPECT_EQ(particles(), 1u);
}

TEST_F(ButtonLayerTest, OneInterstitialPerTenSeconds) {
    ASSERT_TRUE(launch());
    // Asking has a side effect: an answer of true starts the ten-second gap, so this call is the
    // start of the count below.
    EXPECT_TRUE(layer()->getCanBeShowFull());
    seconds(5);
    EXPECT_FALSE(layer()->getCanBeShowFull());
    // 300 frames have passed, and 299 more make 599, one short of 10 s. The refusals at 5 s and
    // here must not start the gap anew, or the next frame would not open it.
    frames(5 * 60 - 1);
    EXPECT_FALSE(layer()->getCanBeShowFull());
    frames(1);  // 10 s after the first
    EXPECT_TRUE(layer()->getCanBeShowFull());
    // The answer just given has started the next gap, so asking again in the same frame is
    // refused.
    EXPECT_FALSE(layer()->getCanBeShowFull());
}

TEST_F(ButtonLayerTest, BannerAskedForAgainOnlyAfterTheTwoMinutePause) {
    host.registerVoid("showBanner", [] {});
    ASSERT_TRUE(launch());
    enter(SCENE_OPENDOOR);
    callbacks::ADBannerManager::onBannerClose();
    ASSERT_TRUE(BrixData::getInstance()->getBannerClose());
    // Recording starts after the scene has been entered, so a banner asked for on the way in isn't
    // counted.
    BridgeRecorder calls;
    BrixSDKManager::showBanner();
    // 7199 frames, one short of the 7200 that make two minutes.
    frames(120 * 60 - 1);
    BrixSDKManager::showBanner();
    EXPECT_EQ(gametest::countRecords(calls, "showBanner"), 0u);
    frames(1);
    EXPECT_FALSE(BrixData::getInstance()->getBannerClose());
    BrixSDKManager::showBanner();
    // One call and not three: the two requests made during the pause were dropped, not kept for
    // later.
    EXPECT_EQ(gametest::countRecords(calls, "showBanner"), 1u);
}

}  // namespace
