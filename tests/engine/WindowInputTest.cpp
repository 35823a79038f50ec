// The window's input mapping and the application life cycle, without a window.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "engine/action/Action.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/InputRouter.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Application.h"

using namespace engine;
using namespace enginetest;

namespace {
// One touch callback as the listener got it: phase is 'b' for began, 'm' for moved, 'e' for ended,
// 'c' for cancelled. The location is stored by value, so a later move of the same touch leaves
// earlier entries as they were.
struct Recorded {
    char phase;
    int id;
    Vec2 at;
};

class WindowInputTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto node = Node::create();
        scene->addChild(node);
        auto l = EventListenerTouchOneByOne::create();
        // Returning true claims the touch; a refused one would bring no moves, end or cancel to
        // this listener.
        l->onTouchBegan = [this](Touch* t) { log.push_back({'b', t->getId(), t->getLocation()}); return true; };
        l->onTouchMoved = [this](Touch* t) { log.push_back({'m', t->getId(), t->getLocation()}); };
        l->onTouchEnded = [this](Touch* t) { log.push_back({'e', t->getId(), t->getLocation()}); };
        l->onTouchCancelled = [this](Touch* t) { log.push_back({'c', t->getId(), t->getLocation()}); };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        // The router needs the window's height to flip y, and both sides to turn finger fractions
        // into points.
        router.setWindowSize({540, 960});
    }
    std::vector<Recorded> log;
    // Takes the dispatcher while the fixture is constructed, before SetUp runs.
    InputRouter router{Director::getInstance()->getEventDispatcher()};
};

// Writes one letter per call, so a test can compare order and count in one go.
struct Delegate : ApplicationDelegate {
    std::vector<char> calls;
    bool didFinishLaunching() override { calls.push_back('L'); return true; }
    void didEnterBackground() override { calls.push_back('B'); }
    void willEnterForeground() override { calls.push_back('F'); }
};
}  // namespace

TEST_F(WindowInputTest, MouseIsOneFingerWithTheOriginAtTheBottomLeft) {
    router.mouseMoved(10, 10);  // hovering: no touch
    router.mouseDown(100, 900);
    router.mouseMoved(120, 800);
    router.mouseUp(130, 0);
    router.mouseUp(130, 0);  // a second release is ignored
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].phase, 'b');
    EXPECT_EQ(log[0].id, InputRouter::kMouseTouchId);
    // Mouse y counts down from the top: 960 - 900 = 60.
    EXPECT_EQ(log[0].at, Vec2(100, 60));
    EXPECT_EQ(log[1].at, Vec2(120, 160));
    EXPECT_EQ(log[2].phase, 'e');
    // The end carries the release's own position, not that of the last move.
    EXPECT_EQ(log[2].at, Vec2(130, 960));
}

TEST_F(WindowInputTest, TouchesGetTheirOwnIdsAndFocusLossCancelsThem) {
    // Finger positions are fractions of the window: x is 0.5 * 540 = 270, y is 960 - 0.25 * 960 =
    // 720.
    router.fingerDown(777, 0.5f, 0.25f);
    router.fingerDown(42, 0.0f, 1.0f);
    router.fingerMoved(777, 0.5f, 0.5f);
    router.fingerMoved(5, 0.1f, 0.1f);  // never went down
    router.mouseDown(1, 1);
    // Two fingers and the mouse; the finger that never went down is not counted.
    EXPECT_EQ(router.fingersDown(), 3u);
    router.cancelAll();
    EXPECT_EQ(router.fingersDown(), 0u);
    router.fingerUp(777, 0.5f, 0.5f);  // already cancelled
    // Three begins, one move and three cancels; the late release adds nothing.
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[0].at, Vec2(270, 720));
    EXPECT_EQ(log[1].at, Vec2(0, 0));
    EXPECT_NE(log[0].id, log[1].id);
    EXPECT_NE(log[0].id, InputRouter::kMouseTouchId);
    EXPECT_EQ(log[2].phase, 'm');
    EXPECT_EQ(log[2].at, Vec2(270, 480));
    int cancels = 0;
    for (auto& r : log) cancels += r.phase == 'c';
    EXPECT_EQ(cancels, 3);
    EXPECT_EQ(director()->getEventDispatcher()->activeTouchCount(), 0u);
}

TEST(Application, ReportsEachLifeCycleChangeOnce) {
    Delegate d;
    auto* app = Application::getInstance();
    // The application is shared by the whole process, so state left by an earlier test goes first.
    app->reset();
    EXPECT_FALSE(app->finishLaunching());  // no delegate yet
    app->setDelegate(&d);
    EXPECT_TRUE(app->finishLaunching());
    app->enterForeground();  // not in the background: nothing
    app->enterBackground();
    app->enterBackground();
    EXPECT_TRUE(app->isInBackground());
    app->enterForeground();
    EXPECT_EQ(d.calls, (std::vector<char>{'L', 'B', 'F'}));
    EXPECT_FALSE(app->createView("My Game"));  // no backend to open one
    // The delegate is a local, so the application must let go of it before the test returns.
    app->setDelegate(nullptr);
    app->reset();
}

TEST(HeadlessBackend, LaunchesAndRunsFixedStepsUntilTheDirectorEnds) {
    struct Game : ApplicationDelegate {
        bool didFinishLaunching() override {
            auto* d = Director::getInstance();
            auto scene = Scene::create();
            d->runWithScene(scene);
            // Ends the run once half a second of game time has passed.
            scene->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([d] { d->end(); })}));
            return true;
        }
    } game;
    Director::getInstance()->reset();
    Application::getInstance()->setDelegate(&game);
    {
        // The inner block destroys the backend before the last checks, which look at what it
        // leaves behind.
        HeadlessBackend backend(Size(54, 96));
        ASSERT_TRUE(backend.isReady());
        EXPECT_TRUE(Application::getInstance()->hasView());
        EXPECT_EQ(Director::getInstance()->getWinSize(), Size(54, 96));
        ASSERT_TRUE(backend.launch());
        // 1000 is only a ceiling: half a second in 30 steps makes each step 1/60 s, and the
        // scene's action ends the run there.
        EXPECT_EQ(backend.run(1000), 30);
        EXPECT_NEAR(Director::getInstance()->getGameTime(), 0.5, 1e-9);
    }
    // The renderer and the view go away with the backend.
    EXPECT_EQ(Director::getInstance()->getRenderer(), nullptr);
    EXPECT_FALSE(Application::getInstance()->hasView());
    Application::getInstance()->setDelegate(nullptr);
    Director::getInstance()->reset();
}
