/*
 * Checks in which frame actions and scheduled callbacks take effect, and what happens to them when
 * their node is paused, removed or not yet in the scene. Apart from the easing curves, which are
 * evaluated directly, the tests hang nodes in the fixture's scene, start work on them and step
 * game time with frames(n). Sixty frames make one second, so 0.5 s ends at frame 30, and the
 * expected numbers follow from that. Callbacks capture locals of the test by reference, so they
 * must fire or be cancelled before those locals go.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/action/Action.h"
#include "engine/scene/Node.h"

using namespace engine;
using enginetest::SceneTest;

// The wrapped DelayTime is just there because the easing needs an inner action; nothing runs, and
// ease() is called as a function of progress from 0 to 1.
TEST(EaseBack, EndPointsAndStandardOvershoot) {
    auto in = EaseBackIn::create(DelayTime::create(1));
    auto out = EaseBackOut::create(DelayTime::create(1));
    EXPECT_FLOAT_EQ(in->ease(0), 0);
    EXPECT_FLOAT_EQ(in->ease(1), 1);
    EXPECT_FLOAT_EQ(out->ease(0), 0);
    EXPECT_FLOAT_EQ(out->ease(1), 1);
    // With s = 1.70158 the curve dips about 10 % below the start / beyond the end.
    float minIn = 1, maxOut = 0;
    // The lowest point of the ease-in curve lies near t = 0.42, and the highest of the ease-out
    // curve near 0.58. A step of 0.001 comes close enough to both for the 0.0005 tolerance.
    for (int i = 0; i <= 1000; ++i) {
        minIn = std::min(minIn, in->ease(i / 1000.0f));
        maxOut = std::max(maxOut, out->ease(i / 1000.0f));
    }
    EXPECT_NEAR(minIn, -0.1, 0.0005);
    EXPECT_NEAR(maxOut, 1.1, 0.0005);
}

// Each child waits, then grows from 0 to 1. The third waits 0.65 s, or 39 frames, and grows for
// 18, so it is full at frame 57. Checking the frame before as well catches an action that ends
// early.
TEST_F(SceneTest, StaggeredTimelineReachesFullScaleOnTime) {
    const double starts[] = {0, 0.5, 0.65};
    const double lengths[] = {0.5, 0.3, 0.3};
    RefPtr<Node> kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = Node::create();
        kids[i]->setScale(0);
        scene->addChild(kids[i]);
        kids[i]->runAction(Sequence::create({DelayTime::create(starts[i]), ScaleTo::create(lengths[i], 1.0f)}));
    }
    // 0.5 s, 0.8 s, 0.95 s are frames 30, 48, 57.
    const int full[] = {30, 48, 57};
    for (int frame = 1; frame <= 60; ++frame) {
        frames(1);
        for (int i = 0; i < 3; ++i) {
            if (frame == full[i] - 1) {
                EXPECT_LT(kids[i]->getScale(), 1.0f) << "child " << i;
            }
            if (frame == full[i]) {
                EXPECT_FLOAT_EQ(kids[i]->getScale(), 1.0f) << "child " << i;
            }
        }
        if (frame == 36) {
            EXPECT_NEAR(kids[1]->getScale(), 1.0 / 3, 1e-4);  // 0.1 s into 0.3 s
        }
    }
    // A finished sequence must also leave its node, not just stop changing it.
    for (auto& k : kids) EXPECT_EQ(k->getNumberOfRunningActions(), 0u);
}

// Thirty steps of 1/60 s must count as 0.5 s even if their floating-point sum falls slightly
// short; otherwise the call would slip to frame 31.
TEST_F(SceneTest, CallAfterDelayRunsInTheFrameItsTimeHasPassed) {
    auto n = Node::create();
    scene->addChild(n);
    unsigned long firedAt = 0;
    n->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { firedAt = director()->getFrameCount(); })}));
    frames(40);
    EXPECT_EQ(firedAt, 30u);
}

// One round of 0.1 s is six frames, so 3600 frames hold 600 rounds. If each round began a single
// frame late, it would take seven frames and about 514 would fit. The Repeat ends after 45 frames
// and must stay at three for the rest of the minute.
TEST_F(SceneTest, RepeatingSequencesDoNotDrift) {
    auto n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { ++fired; })})));
    int repeats = 0;
    n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.25), CallFunc::create([&] { ++repeats; })}), 3));
    frames(3600);
    EXPECT_EQ(fired, 600);
    EXPECT_EQ(repeats, 3);
}

// The 60 frames before the node is added would be enough to finish the move twice. Its clock
// starts on entering the scene, so 15 frames later it is halfway, at 50.
TEST_F(SceneTest, ActionsOutsideTheRunningSceneWaitUntilTheNodeEnters) {
    auto n = Node::create();
    n->runAction(MoveBy::create(0.5, {100, 0}));
    frames(60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    frames(15);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
}

// The work belongs to the child but the parent is removed, so the clean-up has to reach down the
// tree. Both calls were due at frame 12, well inside the 30 frames that follow.
TEST_F(SceneTest, RemovalWithCleanupCancelsPendingCalls) {
    bool ran = false, scheduledRan = false;
    auto parent = Node::create();
    auto view = Node::create();
    parent->addChild(view);
    scene->addChild(parent);
    view->runAction(Sequence::create({DelayTime::create(0.2), CallFunc::create([&] { ran = true; })}));
    view->scheduleOnce([&](float) { scheduledRan = true; }, 0.2f, "later");
    RefPtr<Node> holder = view;  // still alive, but cleaned up
    parent->removeFromParent();
    frames(30);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(scheduledRan);
    // Re-added it has no stale work either.
    scene->addChild(holder);
    frames(30);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(scheduledRan);
}

TEST_F(SceneTest, RemoveSelfInsideASequenceIsSafe) {
    bool after = false;
    Node* raw;
    {
        // This reference ends with the block, while the scene still holds the node. RemoveSelf
        // then gives up the scene's reference while the node's own sequence is still being
        // stepped.
        auto n = Node::create();
        raw = n.get();
        scene->addChild(n);
        n->runAction(Sequence::create({DelayTime::create(0.1), RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
    }
    frames(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_FALSE(after);  // clean-up stopped the rest of the sequence
    (void)raw;
}

// The node moves one unit per frame and ticks every six. The paused half second is not made up
// later: after resuming, another 30 frames bring it to 60 and ten ticks, as if the pause had not
// happened.
TEST_F(SceneTest, PauseFreezesActionsAndCallbacksResumeContinues) {
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1.0, {60, 0}));
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick", 0.1f);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 5);
    n->pause();
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 5);
    n->resume();
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
    EXPECT_EQ(ticks, 10);
}

TEST_F(SceneTest, TagsStopAndFindActions) {
    auto n = Node::create();
    scene->addChild(n);
    auto spin = RepeatForever::create(RotateBy::create(1, 360));
    spin->setTag(5);
    n->runAction(spin);
    n->runAction(MoveBy::create(1, {10, 0}));
    EXPECT_EQ(n->getActionByTag(5), spin.get());
    // Stopped before the first frame runs, so the rotation checked at the end must still be
    // exactly 0.
    n->stopActionByTag(5);
    EXPECT_EQ(n->getActionByTag(5), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_FLOAT_EQ(n->getRotation(), 0);
}

TEST_F(SceneTest, TweensLandExactlyOnTheirTargets) {
    auto n = Node::create();
    n->setOpacity(0);
    n->setPosition(10, 10);
    scene->addChild(n);
    // All five start together, and the longest takes 30 frames; the 38 frames run below cover it.
    // The two jumps share those 30 frames, so frame 8 is near the top of the first one.
    n->runAction(Spawn::create({FadeIn::create(0.3), JumpTo::create(0.5, {110, 10}, 50, 2), RotateTo::create(0.2, 270),
                                TintTo::create(0.1, Color3B(255, 0, 0)), ScaleBy::create(0.4, 2, 3)}));
    frames(8);  // a quarter of the first jump: above the line
    EXPECT_GT(n->getPositionY(), 10);
    frames(30);
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getColor(), Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(n->getPositionX(), 110);
    EXPECT_FLOAT_EQ(n->getPositionY(), 10);
    EXPECT_NEAR(n->getRotation(), -90, 1e-3);  // the short way round
    EXPECT_FLOAT_EQ(n->getScaleX(), 2);
    EXPECT_FLOAT_EQ(n->getScaleY(), 3);
}

// The repeat count is the number of runs after the first, so 2 gives three in total, at frames 30,
// 45 and 60. The key is then free again without an unschedule. A callback given no interval runs
// in every frame until it is unscheduled.
TEST_F(SceneTest, SchedulerIntervalRepeatAndDelay) {
    auto n = Node::create();
    scene->addChild(n);
    std::vector<unsigned long> at;
    // First run after 0.5 s, then two more every 0.25 s.
    n->schedule([&](float) { at.push_back(director()->getFrameCount()); }, "k", 0.25f, 2, 0.5f);
    int every = 0;
    n->schedule([&](float) { ++every; }, "frame");
    frames(120);
    EXPECT_EQ(at, (std::vector<unsigned long>{30, 45, 60}));
    EXPECT_EQ(every, 120);
    EXPECT_FALSE(n->isScheduled("k"));
    n->unschedule("frame");
    frames(5);
    EXPECT_EQ(every, 120);
}

// An action that stops itself or an earlier action of its node from a callback must not
// cost the node's next action its frame: that one still lands on time.
TEST_F(SceneTest, StoppingAnActionFromACallbackKeepsTheNextOnesTime) {
    struct Case {
        const char* name;
        bool stopsItself;
    };
    // Removing an entry from the list while it is being walked moves the later ones forward, and a
    // walk that ignored this would skip one. The skipped action would lose a frame and fire at 31.
    for (const Case& c : {Case{"stops itself", true}, Case{"stops an earlier action", false}}) {
        auto n = Node::create();
        scene->addChild(n);
        // Started first, so it stands before the action that stops it.
        if (!c.stopsItself) n->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})))->setTag(1);
        // The callback gets a plain pointer, because a RefPtr inside it would make the node own
        // itself through its action.
        Node* raw = n.get();
        int victim = c.stopsItself ? 2 : 1;
        n->runAction(RepeatForever::create(Sequence::create(
                         {DelayTime::create(0.1), CallFunc::create([raw, victim] { raw->stopActionByTag(victim); })})))
            ->setTag(2);
        unsigned long firedAt = 0;
        n->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([&] { firedAt = director()->getFrameCount(); })}));
        // The frame counter runs on from the first case into the second, so only the difference
        // can be compared.
        unsigned long start = director()->getFrameCount();
        frames(40);
        EXPECT_EQ(firedAt - start, 30u) << c.name;
        n->removeFromParent();
    }
}
