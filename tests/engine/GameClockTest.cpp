#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/GameClock.h"
#include "engine/scene/Application.h"
#include "engine/scene/Node.h"

using namespace engine;
using enginetest::SceneTest;

namespace {

class GameClockTest : public SceneTest {
protected:
    void TearDown() override {
        GameClock* clock = GameClock::getInstance();
        for (int id : frameHooks) clock->removeFrameHook(id);
        for (int id : endHooks) clock->removeEndOfFrameHook(id);
        for (int id : backgroundHooks) clock->removeBackgroundHook(id);
        Application::getInstance()->enterForeground();
        SceneTest::TearDown();
    }
    std::vector<int> frameHooks, endHooks, backgroundHooks;
    std::vector<std::string> log;
};

// The services below the scene graph see a frame as the director steps it: game time first,
// their frame hooks before the frame's callbacks, their end-of-frame hooks after them.
TEST_F(GameClockTest, TheDirectorAdvancesTheClockAndRunsItsHooksAroundTheFrame) {
    GameClock* clock = GameClock::getInstance();
    EXPECT_EQ(clock->now(), 0);
    EXPECT_EQ(clock->frame(), 0u);
    frameHooks.push_back(clock->addFrameHook([&] { log.push_back("frame " + std::to_string(clock->frame())); }));
    endHooks.push_back(clock->addEndOfFrameHook([&] { log.push_back("end"); }));
    scene->schedule([&](float) { log.push_back("callback"); }, "tick", 0);

    frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"frame 1", "callback", "end", "frame 2", "callback", "end"}));
    EXPECT_NEAR(clock->now(), 2.0 / 60, 1e-12);
    EXPECT_EQ(director()->getGameTime(), clock->now());
    EXPECT_EQ(director()->getFrameCount(), 2u);

    // A stopped loop (the application away) steps nothing: no time, no hooks.
    log.clear();
    director()->stopAnimation();
    frames(3);
    director()->startAnimation();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(clock->frame(), 2u);

    // A reset starts time again; the hooks stay with the services that added them.
    director()->reset();
    EXPECT_EQ(clock->now(), 0);
    EXPECT_EQ(clock->frame(), 0u);
    director()->stepFrame(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"frame 1", "end"}));
    EXPECT_EQ(clock->lastDelta(), 0.5);
}

TEST_F(GameClockTest, BackgroundHooksRunOnceEachTimeTheApplicationGoesAway) {
    GameClock* clock = GameClock::getInstance();
    int flushes = 0;
    backgroundHooks.push_back(clock->addBackgroundHook([&] { ++flushes; }));
    // One that takes itself off while the hooks run leaves the others running.
    int once = 0;
    int self = clock->addBackgroundHook([&] {
        ++once;
        clock->removeBackgroundHook(self);
    });
    auto* app = Application::getInstance();
    app->enterBackground();
    app->enterBackground();  // a repeat is no change
    EXPECT_EQ(flushes, 1);
    app->enterForeground();
    app->enterBackground();
    EXPECT_EQ(flushes, 2);
    EXPECT_EQ(once, 1);
}

}  // namespace
