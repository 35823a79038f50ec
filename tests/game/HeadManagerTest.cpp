// The hint hands: one at a time, where they point, the hint key and the 5 s idle timer.
#include "engine/scene/Sprite.h"
#include "game/widgets/BrixHeadManager.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using game::BrixHeadManager;

namespace {

class HeadManagerTest : public gametest::WidgetTest {
protected:
    // The base set-up has to run first, since it provides the layer the parent is added to. A
    // local point p ends up at (40 + 2x, 30 + 2y): a at (50, 60) is at (140, 150) in the world,
    // and b at (150, 200) is at (340, 430).
    void SetUp() override {
        WidgetTest::SetUp();
        // Two boxes in a moved, scaled parent, so every point goes through a conversion.
        auto parent = Node::create();
        parent->setPosition(40, 30);
        parent->setScale(2);
        main()->addChild(parent);
        // The anchors differ on purpose: a is placed by its centre and b by its lower-left corner,
        // so mixing up position and centre shows on b.
        a = box(parent, Vec2(50, 60), Vec2(0.5f, 0.5f));
        b = box(parent, Vec2(150, 200), Vec2(0, 0));
    }
    // The parent owns the box. Its 40 x 20 units cover 80 x 40 in the world, because the parent is
    // scaled by 2.
    static Node* box(Node* parent, Vec2 at, Vec2 anchor) {
        auto n = Node::create();
        n->setContentSize({40, 20});
        n->setAnchorPoint(anchor);
        n->setPosition(at);
        parent->addChild(n);
        return n.get();
    }
    // The hand is looked up by name on each call, as adding a hint can replace it. Null means
    // there is no such hand.
    static Node* clickHead() { return effects()->getChildByName("click_head"); }
    static Node* moveHead() { return effects()->getChildByName("move_head"); }
    static BrixHeadManager* heads() { return BrixHeadManager::getInstance(); }
    static void expectNear(Vec2 p, Vec2 q) {
        EXPECT_NEAR(p.x, q.x, 0.01f);
        EXPECT_NEAR(p.y, q.y, 0.01f);
    }
    Node* a = nullptr;
    Node* b = nullptr;
};

TEST_F(HeadManagerTest, OnlyOneHandIsEverShown) {
    heads()->addClickHead(a, game::HEAD_CENTER, "");
    ASSERT_TRUE(clickHead());
    // One above the dragging view, which has order 100 on the same layer, so the hand is drawn
    // over a dragged picture.
    EXPECT_EQ(clickHead()->getLocalZOrder(), 101);
    heads()->addMoveHead(a, b, "");
    EXPECT_FALSE(clickHead());
    ASSERT_TRUE(moveHead());
    EXPECT_EQ(moveHead()->getLocalZOrder(), 101);
    // The other two overloads, point to point and node to point, must replace the earlier hand as
    // well.
    heads()->addMoveHead(Vec2(1, 2), Vec2(3, 4), "");
    heads()->addMoveHead(a, Vec2(3, 4), "");
    // A lookup by name returns a single match and would hide a duplicate, so the children are
    // counted.
    int hands = 0;
    for (auto& c : effects()->getChildren()) hands += c->getName() == "move_head" || c->getName() == "click_head";
    EXPECT_EQ(hands, 1);
    heads()->addClickHead(b, game::HEAD_CENTER, "");
    EXPECT_FALSE(moveHead());
    EXPECT_TRUE(clickHead());
    heads()->removeClickHead();
    EXPECT_FALSE(clickHead());
}

TEST_F(HeadManagerTest, TheTappingHandPointsWithItsFingertipAtTheChosenPointOfTheNode) {
    // a: 40 x 20 centred on (50, 60) in a parent at (40, 30) scaled 2.
    struct Case {
        int position;
        Vec2 world;
    };
    // The lower-left corner of a is (30, 50) in its parent, so (100, 130) in the world. The middle
    // of its right edge is (70, 60), so (180, 150). Position 0 means the node's own position,
    // which for a is also its centre.
    for (Case c : {Case{game::HEAD_CENTER, {140, 150}}, Case{game::HEAD_LEFT_BOTTOM, {100, 130}},
                   Case{game::HEAD_RIGHT_MIDDLE, {180, 150}}, Case{0, {140, 150}}}) {
        SCOPED_TRACE(c.position);
        heads()->addClickHead(a, c.position, "");
        auto* hand = static_cast<Sprite*>(clickHead());
        ASSERT_TRUE(hand);
        expectNear(hand->getPosition(), c.world);
        // The anchor, a quarter from the left and 70% up the picture, is the part that lands on
        // the chosen point.
        EXPECT_EQ(hand->getAnchorPoint(), Vec2(0.25f, 0.7f));
        EXPECT_FLOAT_EQ(hand->getScaleX(), smallScale());
        EXPECT_TRUE(hand->isVisible());
    }
    // b's anchor is its corner: its position and its lower-left corner are the same point.
    expectNear(BrixHeadManager::getHeadPoint(b, 0), Vec2(340, 430));
    // The centre of b lies 20 right of and 10 above its corner, at (170, 210) in the parent: 40 +
    // 340 = 380 and 30 + 420 = 450.
    expectNear(BrixHeadManager::getHeadPoint(b, game::HEAD_CENTER), Vec2(380, 450));
}

TEST_F(HeadManagerTest, TheTappingHandTapsBetweenItsTwoPictures) {
    heads()->addClickHead(a, game::HEAD_CENTER, "");
    auto* hand = static_cast<Sprite*>(clickHead());
    EXPECT_EQ(hand->getPictureName(), "head3.png");
    // 18 frames are 0.3 s, the time each picture is shown, so a whole tap takes 0.6 s.
    frames(18);
    EXPECT_EQ(hand->getPictureName(), "head4.png");
    frames(18);
    EXPECT_EQ(hand->getPictureName(), "head3.png");
}

TEST_F(HeadManagerTest, TheMovingHandGlidesByItsTopLeftCornerAndStartsOver) {
    heads()->addMoveHead(a, b, "");
    Node* hand = moveHead();
    EXPECT_EQ(hand->getAnchorPoint(), Vec2(0, 1));
    expectNear(hand->getPosition(), Vec2(140, 150));
    // A glide lasts 1 s. After 30 frames the hand is midway: (140 + 340) / 2 = 240 and (150 + 430)
    // / 2 = 290. At frame 60 it is already back at the start rather than resting on b.
    frames(30);
    expectNear(hand->getPosition(), Vec2(240, 290));  // halfway to b at (340, 430)
    frames(30);
    expectNear(hand->getPosition(), Vec2(140, 150));  // back at the start for the next glide
}

TEST_F(HeadManagerTest, AnEmptyKeyShowsAtOnceAndKeepsTheLastKey) {
    heads()->addClickHead(a, game::HEAD_CENTER, "door");
    EXPECT_TRUE(clickHead()->isVisible());
    EXPECT_EQ(heads()->getLastHintKey(), "door");
    // The empty key is not compared with the last one and does not replace it. A different key,
    // such as "key" below, shows at once too but is remembered.
    heads()->addMoveHead(a, b, "");
    EXPECT_TRUE(moveHead()->isVisible());
    EXPECT_EQ(heads()->getLastHintKey(), "door");
    heads()->addClickHead(a, game::HEAD_CENTER, "key");
    EXPECT_TRUE(clickHead()->isVisible());
    EXPECT_EQ(heads()->getLastHintKey(), "key");
}

TEST_F(HeadManagerTest, TheSameKeyAgainHoldsTheTappingHandBackForFiveSeconds) {
    // The first call remembers "door", and the second finds the same key and holds the hand back.
    // 299 frames are just under 5 s and the 300th completes them.
    heads()->addClickHead(a, game::HEAD_CENTER, "door");
    heads()->addClickHead(a, game::HEAD_CENTER, "door");
    Node* hand = clickHead();
    EXPECT_FALSE(hand->isVisible());
    frames(299);
    EXPECT_FALSE(hand->isVisible());
    frames(1);
    EXPECT_TRUE(hand->isVisible());
}

TEST_F(HeadManagerTest, AHeldBackMovingHandAppearsOnlyAtTheStartOfItsNextGlide) {
    heads()->addMoveHead(a, b, "bag");
    heads()->addMoveHead(a, b, "bag");
    Node* hand = moveHead();
    EXPECT_FALSE(hand->isVisible());
    // The hidden hand goes on gliding, one glide a second. At 0.5 s the timer is restarted, so it
    // ends at 5.5 s, in the middle of a glide. The next glide starts at 6 s, which is 30 frames
    // later.
    seconds(0.5);
    // MOVEHEAD_HIDE keeps the node, so the hand pointer stays usable for the checks that follow.
    heads()->removeMoveHead(game::MOVEHEAD_HIDE);  // restarts the timer: it ends at 5.5 s
    frames(300);
    // Opacity 1 is the timer's mark that the wait is over. The start of the next glide acts on it
    // by showing the hand at full opacity, so it does not pop up halfway along its path.
    EXPECT_EQ(hand->getOpacity(), 1);  // marked, but mid-glide
    EXPECT_FALSE(hand->isVisible());
    frames(29);
    EXPECT_FALSE(hand->isVisible());
    frames(1);  // 6 s: the glide starts over
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->getOpacity(), 255);
    expectNear(hand->getPosition(), Vec2(140, 150));
}

TEST_F(HeadManagerTest, RemovingTheTappingHandLeavesTheTimerRemovingTheMovingHandStopsIt) {
    Node* timer = heads()->getTimerNode();
    // The timer hangs on the scene and not on a hand, which is why it can outlive the hand it was
    // started for.
    EXPECT_EQ(timer->getParent(), scene.get());
    heads()->addClickHead(a, game::HEAD_CENTER, "door");
    heads()->addClickHead(a, game::HEAD_CENTER, "door");
    EXPECT_EQ(timer->getNumberOfRunningActions(), 1u);
    heads()->removeClickHead();
    EXPECT_EQ(timer->getNumberOfRunningActions(), 1u);
    // There is no moving hand at this point, yet the call still stops the timer that the tapping
    // hint started.
    heads()->removeMoveHead(game::MOVEHEAD_REMOVE);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);

    // Hiding a moving hand that is not there starts nothing.
    heads()->removeMoveHead(game::MOVEHEAD_HIDE);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);
    // A new hint cancels a pending timer.
    heads()->addMoveHead(a, b, "bag");
    heads()->addMoveHead(a, b, "bag");
    EXPECT_EQ(timer->getNumberOfRunningActions(), 1u);
    heads()->addClickHead(a, game::HEAD_CENTER, "");
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);
}

TEST_F(HeadManagerTest, AMissingNodeShowsNoHand) {
    heads()->addClickHead(a, game::HEAD_CENTER, "");
    // A null node makes the call do nothing at all: the hand from the call before is still up, not
    // removed.
    heads()->addClickHead(nullptr, game::HEAD_CENTER, "");
    heads()->addMoveHead(static_cast<Node*>(nullptr), b, "");
    EXPECT_TRUE(clickHead());
    EXPECT_FALSE(moveHead());
}

}  // namespace
