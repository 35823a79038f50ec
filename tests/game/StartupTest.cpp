// Launch, the layer stack, background and foreground, the back key, the screen stars and the
// drag guard.
#include <algorithm>
#include <vector>

#include "engine/bridge/JavaBridge.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixBaseView.h"
#include "game/framework/SavedKeys.h"
#include "game/shell/LogoView.h"
#include "game/stage/LoadingView.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Covers what launch() leaves on the root node and how the application reacts from then on. This
// class does not store consent, so a test that needs the logo scene calls setYinSiAgree(true)
// before launch(); the others that launch run with the consent dialog in the main layer.
class StartupTest : public gametest::GameTest {
protected:
    // Puts the number of exit dialogs on the root into count, reset on each call, and returns the
    // last one in child order, or null when there is none.
    static Node* exitDialogs(int* count) {
        *count = 0;
        Node* found = nullptr;
        for (auto& c : root()->getChildren())
            if (c->getName() == "tuichu_view") {
                ++*count;
                found = c.get();
            }
        return found;
    }
    static bool hasCurtain() {
        for (auto& c : BrixEffectLayer::getInstance()->getChildren())
            if (dynamic_cast<LoadingView*>(c.get())) return true;
        return false;
    }
};

TEST_F(StartupTest, StackIsSixLayersThenTheBannerPlaceholders) {
    // Registered before launch(), which lays out the banner strip from it: 50 + 15 gives the 65
    // checked below.
    host.registerString("getBannerHeight", [] { return "50"; });
    ASSERT_TRUE(launch());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    const auto& children = root()->getChildren();
    // Fatal, because children 6 and 7 are read by index below. Later children are drawn over
    // earlier ones, so the banner nodes lie above the six layers.
    ASSERT_EQ(children.size(), 8u);
    Node* expected[] = {BrixBgLayer::getInstance(),       BrixMainLayer::getInstance(),
                        BrixButtonLayer::getInstance(),   BrixMiniGameLayer::getInstance(),
                        BrixUiLayer::getInstance(),       BrixEffectLayer::getInstance()};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(children[i].get(), expected[i]) << "layer " << i;
    Node* bg = children[6].get();
    Node* ads = children[7].get();
    EXPECT_EQ(bg->getName(), "banner_bg");
    EXPECT_EQ(ads->getName(), "__ads");
    EXPECT_FALSE(bg->isVisible());
    EXPECT_FALSE(ads->isVisible());
    // The backdrop stretches over the strip of the banner height (50 + 15).
    Rect box = bg->getBoundingBox();
    EXPECT_NEAR(box.minX(), 0, 0.01);
    EXPECT_NEAR(box.maxX(), 540, 0.01);
    EXPECT_NEAR(box.minY(), 0, 0.01);
    EXPECT_NEAR(box.maxY(), 65, 0.01);
    EXPECT_FLOAT_EQ(ads->getPositionY(), 65);
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{"common", "sound", "particle"}));
}

TEST_F(StartupTest, ConsentGivenGoesToTheLogoWithoutCurtain) {
    savedkeys::setYinSiAgree(true);
    BridgeRecorder calls;
    ASSERT_TRUE(launch());
    EXPECT_EQ(BrixScreenManager::getInstance()->getCurrentScene(), SCENE_LOGO);
    Node* view = BrixMainLayer::getInstance()->getUINode();
    ASSERT_NE(dynamic_cast<LogoView*>(view), nullptr);
    EXPECT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 1u);
    EXPECT_FALSE(hasCurtain());
    frames(29);
    EXPECT_FALSE(calls.called("showSplash"));
    frames(1);
    EXPECT_TRUE(calls.called("showSplash"));
}

TEST_F(StartupTest, FirstLaunchShowsOnlyTheConsentDialogAndIgnoresTheBackKey) {
    ASSERT_TRUE(launch());
    // The scene number stays 0 while consent is missing: the dialog sits in the main layer without
    // a scene of its own.
    EXPECT_EQ(BrixScreenManager::getInstance()->getCurrentScene(), 0);
    auto* main = BrixMainLayer::getInstance();
    ASSERT_EQ(main->getChildrenCount(), 1u);
    Node* dialog = main->getUINode();
    EXPECT_EQ(main->getChildren()[0].get(), dialog);

    director()->getEventDispatcher()->keyPressed(KeyCode::Back);
    director()->getEventDispatcher()->keyReleased(KeyCode::Back);
    int count = 0;
    exitDialogs(&count);
    EXPECT_EQ(count, 0);

    // Coming to the foreground replaces the dialog. The reference keeps the old one alive, so the
    // new one cannot be given the same address and the comparison of pointers below stays
    // meaningful.
    RefPtr<Node> keep(dialog);
    Application::getInstance()->enterBackground();
    EXPECT_FALSE(director()->isAnimating());
    double before = director()->getGameTime();
    frames(10);
    EXPECT_EQ(director()->getGameTime(), before);  // the loop is stopped
    Application::getInstance()->enterForeground();
    EXPECT_TRUE(director()->isAnimating());
    ASSERT_EQ(main->getChildrenCount(), 1u);
    EXPECT_NE(main->getUINode(), keep.get());
    EXPECT_EQ(main->getChildren()[0].get(), main->getUINode());
    EXPECT_EQ(keep->getParent(), nullptr);
}

TEST_F(StartupTest, ForegroundWithConsentKeepsTheScene) {
    savedkeys::setYinSiAgree(true);
    ASSERT_TRUE(launch());
    Node* logo = BrixMainLayer::getInstance()->getUINode();
    Application::getInstance()->enterBackground();
    Application::getInstance()->enterForeground();
    // Same pointer: with consent the return to the foreground rebuilds nothing, unlike the consent
    // dialog in the test above.
    EXPECT_EQ(BrixMainLayer::getInstance()->getUINode(), logo);
    EXPECT_EQ(logo->getParent(), BrixMainLayer::getInstance());
}

TEST_F(StartupTest, BackKeyTwiceOpensOneExitDialog) {
    savedkeys::setYinSiAgree(true);
    ASSERT_TRUE(launch());
    auto* events = director()->getEventDispatcher();
    // The second press finds the first one's dialog already on the root and must not add another;
    // releasing Enter must do nothing.
    for (int i = 0; i < 2; ++i) {
        events->keyPressed(KeyCode::Back);
        events->keyReleased(KeyCode::Back);
    }
    events->keyReleased(KeyCode::Enter);
    int count = 0;
    Node* dialog = exitDialogs(&count);
    EXPECT_EQ(count, 1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(root()->getChildren().back().get(), dialog);  // above the layers and the banner
    // Once it is gone the key opens a new one.
    dialog->removeFromParent();
    // A release without a press is enough, so it is the key's release that opens the dialog.
    events->keyReleased(KeyCode::Back);
    exitDialogs(&count);
    EXPECT_EQ(count, 1);
}

TEST_F(StartupTest, StarsStayBounded) {
    ASSERT_TRUE(launch());
    auto* effects = BrixEffectLayer::getInstance();
    auto stars = [&] {
        return std::count_if(effects->getChildren().begin(), effects->getChildren().end(), [](auto& c) {
            auto* s = dynamic_cast<Sprite*>(c.get());
            return s && s->getPictureName() == "xingxing.png";
        });
    };
    frames(30);
    EXPECT_EQ(stars(), 0);  // off until a scene asks for them
    effects->setIsScreenStar(true);
    long most = 0;
    // 600 frames are 10 s, about 100 ticks or 500 stars if none were removed. The count is taken
    // on each frame so that the peak between two ticks is not missed.
    for (int i = 0; i < 600; ++i) {
        frames(1);
        most = std::max(most, static_cast<long>(stars()));
    }
    // Five every 0.1 s, each gone after 1.1 s: at most 11 ticks' worth are alive.
    EXPECT_GE(most, 50);
    // 11 ticks of 5 stars make 55; the two bounds leave one tick of room on either side.
    EXPECT_LE(most, 60);
    effects->setIsScreenStar(false);
    seconds(1.2);
    EXPECT_EQ(stars(), 0);
}

// A second run in the same process (the next test, a re-created activity) draws its random
// numbers as the first run of a process does, not on from where the run before stopped.
TEST_F(StartupTest, ARunAfterAnotherInTheSameProcessDrawsWhatTheFirstDrew) {
    auto firstSecond = [&] {
        EXPECT_TRUE(launch());
        auto* effects = BrixEffectLayer::getInstance();
        effects->setIsScreenStar(true);
        seconds(1);
        // The positions are copied out, so the list outlives restart(). They keep child order, so
        // equal lists mean the same draws in the same order.
        std::vector<Vec2> places;
        for (auto& c : effects->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(c.get()); s && s->getPictureName() == "xingxing.png")
                places.push_back(s->getPosition());
        return places;
    };
    std::vector<Vec2> first = firstSecond();
    // Keeps two empty lists from passing as equal.
    ASSERT_GE(first.size(), 25u);
    // These two seconds move the random sequence on, so a run that continued it would place its
    // stars elsewhere.
    seconds(2);  // the run draws on
    restart();
    EXPECT_EQ(firstSecond(), first);
}

TEST_F(StartupTest, StarsScaleToATenthStepOfTheBigScale) {
    ASSERT_TRUE(launch());
    auto* effects = BrixEffectLayer::getInstance();
    // The layer may hold children already; new stars are appended, so they are found at before to
    // before + 4.
    size_t before = effects->getChildrenCount();
    effects->addScreenStar();
    ASSERT_EQ(effects->getChildrenCount(), before + 5);
    frames(18);  // the scale-to has ended
    float big = BrixScreenManager::getScreenBigScale(680, 1024);
    for (size_t i = before; i < before + 5; ++i) {
        Node* star = effects->getChildren()[i].get();
        // Dividing by the big scale gives back the star's own factor, a multiple of 0.1 up to 0.9:
        // a scale of 0.3 times the big scale gives 3. The tolerances allow for float rounding.
        float steps = star->getScale() / big * 10;
        EXPECT_NEAR(steps, std::round(steps), 1e-3);
        EXPECT_LE(steps, 9.001f);
        EXPECT_GE(star->getPositionX(), 0);
        EXPECT_LT(star->getPositionX(), 540);
        EXPECT_LT(star->getPositionY(), 960);
    }
}

TEST_F(StartupTest, DragGuardSwallowsTouchesWhileSomethingIsDragged) {
    savedkeys::setYinSiAgree(true);
    ASSERT_TRUE(launch());
    auto view = gametest::CountingView::create();
    BrixMainLayer::getInstance()->addChild(view);
    tap({100, 100});
    EXPECT_EQ(view->began, 1);
    // A plain node that handles no touches itself and is given only a name. While it is on the
    // effect layer the view below gets no touch; once it is removed, touches arrive again.
    auto drag = Node::create();
    drag->setName("drop_view");
    BrixEffectLayer::getInstance()->addChild(drag, 100);
    tap({100, 100}, 2);
    EXPECT_EQ(view->began, 1);
    drag->removeFromParent();
    tap({100, 100}, 3);
    EXPECT_EQ(view->began, 2);
}

TEST_F(StartupTest, TheWindowAsksForEightBitChannelsDepthAndStencilAndNoMultisampling) {
    // Set by hand, since this test reads the request without a launch().
    engine::Application::getInstance()->setDelegate(&delegate);
    engine::GraphicsContextRequest r = engine::Application::getInstance()->graphicsContextRequest();
    EXPECT_EQ((std::vector<int>{r.redBits, r.greenBits, r.blueBits, r.alphaBits, r.depthBits, r.stencilBits, r.multisamples}),
              (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
}

}  // namespace
