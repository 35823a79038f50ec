// The motion streak: points taken from the node's moves, their fading, and the drawn band.
#include <gtest/gtest.h>

#include "DrawingSupport.h"
#include "TestSupport.h"
#include "engine/scene/MotionStreak.h"

using namespace engine;
using enginetest::DrawingTest;
using enginetest::kBlack;
using enginetest::near;
using enginetest::SceneTest;

TEST_F(SceneTest, StreakKeepsPointsOfLongEnoughMovesForItsFadeTime) {
    auto holder = Node::create();
    holder->setPosition(100, 100);
    scene->addChild(holder);
    auto streak = MotionStreak::create(0.5f, 4, 10, Color3B::white(), "");
    holder->addChild(streak);
    // 2 px a frame against a 4 px minimum segment: every other frame adds a point.
    for (int f = 0; f < 20; ++f) {
        streak->setPosition(f * 2.0f, 0);
        frames(1);
    }
    EXPECT_EQ(streak->getPointCount(), 10u);
    EXPECT_EQ(streak->getPoint(9), Vec2(36, 0));  // in the parent's space
    // Standing still 2 px further on, the old points fade out one by one; once the last
    // one is gone, the place where the node stands starts the ribbon anew.
    frames(15);  // points of frames 1, 3 and 5 are 0.5 s old
    EXPECT_EQ(streak->getPointCount(), 7u);
    frames(12);  // the newest point is 28 frames old
    ASSERT_EQ(streak->getPointCount(), 1u);
    EXPECT_EQ(streak->getPoint(0), Vec2(36, 0));
    frames(2);  // 30 frames: 0.5 s
    ASSERT_EQ(streak->getPointCount(), 1u);
    EXPECT_EQ(streak->getPoint(0), Vec2(38, 0));
    streak->reset();
    EXPECT_EQ(streak->getPointCount(), 0u);
}

TEST_F(DrawingTest, StreakDrawsAFadingBandBehindTheNode) {
    auto streak = MotionStreak::create(1.0f, 1, 10, {255, 255, 0}, "");
    scene->addChild(streak);
    // Left to right along y = 50, 4 px a frame.
    for (int x = 10; x <= 90; x += 4) {
        streak->setPosition(x, 50);
        backend->frame();
    }
    Color4B recent = probe(80, 50), old = probe(15, 50);
    EXPECT_GT(recent.r, 230);      // young points are nearly opaque yellow
    EXPECT_EQ(recent.b, 0);
    EXPECT_LT(old.r, recent.r);    // older ones have faded further
    EXPECT_GT(old.r, 100);
    EXPECT_TRUE(near(probe(50, 57), kBlack, 0));  // 10 wide: nothing 7 px off the line
    EXPECT_TRUE(near(probe(50, 53), probe(50, 47), 2));
    for (int f = 0; f < 62; ++f) backend->frame();  // everything has faded
    EXPECT_TRUE(near(probe(50, 50), kBlack, 0));
}
