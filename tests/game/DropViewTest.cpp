// Dragging: the dragging view, shadows, the fly-back, used-up nodes, the trail, and a second
// drag that starts while the first one is still flying back.
#include "engine/scene/MotionStreak.h"
#include "tests/fixtures/widgets/WidgetFixtures.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using widgetfix::DragBoard;

namespace {

class DropViewTest : public gametest::WidgetTest {
protected:
    DragBoard* addBoard(bool streak = false) {
        auto b = DragBoard::create(streak);
        main()->addChild(b);
        return b.get();
    }
    // Counts the touches of finger 2 that get past the drag guard (it sits just under it).
    struct Probe {
        Probe() {
            listener = EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [this](Touch* t) {
                began += t->getId() == 2;
                return false;
            };
            events()->addEventListenerWithFixedPriority(listener, game::BrixEffectLayer::kDragGuardPriority + 1);
        }
        ~Probe() { events()->removeEventListener(listener); }
        RefPtr<EventListenerTouchOneByOne> listener;
        int began = 0;
    };
    static void expectNear(Vec2 a, Vec2 b) {
        EXPECT_NEAR(a.x, b.x, 0.01f);
        EXPECT_NEAR(a.y, b.y, 0.01f);
    }
};

TEST_F(DropViewTest, AMissFliesBackInAThirdOfASecondAndShowsTheNodeAndItsShadow) {
    DragBoard* board = addBoard();
    // The number is a tag. The wand and its shadow share tag 1, which is how the two are paired.
    Node* wand = board->node("wand", 1);
    Node* shadow = board->node("yingzi", 1);
    Node* otherShadow = board->node("yingzi", 9);
    // Grabbing away from the centre tells a view centred under the finger from one that kept its
    // offset to the node.
    Vec2 grab = board->worldCentre("wand", 1) + Vec2(5, 40);  // well off the wand's anchor
    down(grab);
    EXPECT_TRUE(played("anniuA.mp3"));
    EXPECT_FALSE(wand->isVisible());
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_TRUE(otherShadow->isVisible());  // a shadow with another tag is not this node's

    Node* view = dropView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view, board->getDropingView());
    EXPECT_EQ(view->getLocalZOrder(), 100);
    // The screen's small scale, not the node's 1.5, and centred under the finger.
    EXPECT_FLOAT_EQ(view->getScaleX(), smallScale());
    expectNear(view->getWorldBoundingBox().center(), grab);

    move(Vec2(60, 80));
    expectNear(view->getWorldBoundingBox().center(), Vec2(60, 80));
    up(Vec2(60, 80));
    EXPECT_EQ(board->hits, 0);
    // 17 frames are 17/60 = 0.283 s, just short of the 0.3 s flight, so the view must still be
    // there and the node still hidden.
    frames(17);
    EXPECT_EQ(dropView(), view);
    EXPECT_FALSE(wand->isVisible());
    // The drag node stays set during the flight, because the end of the flight still has to show
    // it.
    EXPECT_EQ(board->getDropNode(), wand);
    frames(1);  // 0.3 s
    EXPECT_EQ(dropView(), nullptr);
    EXPECT_EQ(board->getDropingView(), nullptr);
    EXPECT_EQ(board->getDropNode(), nullptr);
    EXPECT_TRUE(wand->isVisible());
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_TRUE(otherShadow->isVisible());
}

TEST_F(DropViewTest, AHitUsesTheNodeUpSoItIsSeenAgainButNeverGrabbedAgain) {
    DragBoard* board = addBoard();
    Node* wand = board->node("wand", 1);
    down(board->worldCentre("wand", 1));
    Node* view = dropView();
    move(board->worldCentre("target", 2));
    // The hit is counted during the move, before the finger is lifted.
    EXPECT_EQ(board->hits, 1);
    EXPECT_FALSE(view->isVisible());
    // The hit sets the wand's opacity to 0. The visible flag is separate, and comes back below
    // once the drag has ended.
    EXPECT_EQ(wand->getOpacity(), 0);
    // Further moves over the target are no second hit: the dragging view is hidden.
    move(board->worldCentre("target", 2) + Vec2(2, 2));
    EXPECT_EQ(board->hits, 1);
    up(board->worldCentre("target", 2));
    seconds(0.3);
    EXPECT_TRUE(wand->isVisible());
    EXPECT_EQ(board->getDropNode(), nullptr);

    // This press is on the spot that started the first drag, yet a used-up node gives neither a
    // view nor a drag node.
    down(board->worldCentre("wand", 1));
    EXPECT_EQ(dropView(), nullptr);
    EXPECT_EQ(board->getDropNode(), nullptr);
    up(board->worldCentre("wand", 1));
}

TEST_F(DropViewTest, ALandedDropIsNoGuardAndAFlyBackGuardsOnlyTheItemItFliesTo) {
    DragBoard* board = addBoard();
    Probe probe;
    const Vec2 elsewhere(500, 900);

    // Landed: the hidden picture has nowhere to fly, so the next tap anywhere is free.
    down(board->worldCentre("wand", 1));
    move(board->worldCentre("target", 2));
    ASSERT_EQ(board->hits, 1);
    up(board->worldCentre("target", 2));
    EXPECT_EQ(dropView(), nullptr);
    EXPECT_TRUE(board->node("wand", 1)->isVisible());
    tap(elsewhere, 2);
    EXPECT_EQ(probe.began, 1);

    // Missed: while the picture flies home only the item it flies to is guarded.
    board->removeFromParent();
    board = addBoard();
    Vec2 wand = board->worldCentre("wand", 1);
    down(wand);
    tap(elsewhere, 2);  // a second finger during the drag itself is held
    EXPECT_EQ(probe.began, 1);
    up(Vec2(60, 80));
    frames(3);
    ASSERT_TRUE(dropView());
    tap(elsewhere, 2);
    EXPECT_EQ(probe.began, 2);
    tap(wand, 2);
    EXPECT_EQ(probe.began, 2);
    seconds(0.3);
    EXPECT_EQ(dropView(), nullptr);
    tap(wand, 2);
    EXPECT_EQ(probe.began, 3);
}

TEST_F(DropViewTest, TheTrailFollowsAndGoesAtOnceWhileTheViewStillFliesBack) {
    DragBoard* board = addBoard(true);
    down(board->worldCentre("wand", 1));
    // The cast checks that the trail really is a streak. It also gives access to the stroke width
    // and fade time.
    auto* trail = dynamic_cast<MotionStreak*>(board->getStreak());
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->getParent(), effects());
    EXPECT_FLOAT_EQ(trail->getStrokeWidth(), 10 * smallScale());
    EXPECT_FLOAT_EQ(trail->getFadeTime(), 1.0f);
    // Drawn under the dragging view.
    EXPECT_LT(trail->getLocalZOrder(), dropView()->getLocalZOrder());
    move(Vec2(300, 200));
    frames(1);
    EXPECT_EQ(trail->getPosition(), dropView()->getPosition());
    up(Vec2(300, 200));
    EXPECT_EQ(board->getStreak(), nullptr);
    // A cleared pointer alone would not show that the trail has left the screen, so the layer's
    // children are searched as well.
    for (auto& child : effects()->getChildren()) EXPECT_FALSE(dynamic_cast<MotionStreak*>(child.get()));
    EXPECT_TRUE(dropView());
    seconds(0.3);
    EXPECT_FALSE(dropView());
}

TEST_F(DropViewTest, TheEndOfAFlyBackLeavesADragBegunMeanwhileAlone) {
    DragBoard* board = addBoard();
    Node* wand = board->node("wand", 1);
    Node* target = board->node("target", 2);
    down(board->worldCentre("wand", 1));
    // The counted reference keeps the first view alive after the effect layer drops it, so its
    // parent can still be asked for below.
    RefPtr<Node> first = dropView();
    up(Vec2(50, 50));
    // 6 frames are 0.1 s of the 0.3 s flight. The 12 frames run after the second drag begins
    // complete the 18.
    frames(6);

    // A second drag, of another node, while the first view flies back.
    RefPtr<Touch> touch = makeRef<Touch>(2, Vec2(400, 400));
    // The board is driven directly here: a touch sent through the dispatcher would be swallowed
    // while a "drop_view" is still on the effect layer.
    board->setDropNode(target);
    board->onDropBegin(touch, "", false, false);
    Sprite* second = board->getDropingView();
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    frames(12);  // the first fly-back ends
    EXPECT_TRUE(wand->isVisible());
    EXPECT_EQ(first->getParent(), nullptr);
    // When the first flight ends it must show its own node, the wand, and remove its own view.
    // Working from the board's current drag node and view instead would end the second drag and
    // show the target too early.
    EXPECT_EQ(board->getDropNode(), target);
    EXPECT_EQ(board->getDropingView(), second);
    EXPECT_EQ(second->getParent(), effects());
    EXPECT_FALSE(target->isVisible());

    board->onDropEnd(touch);
    seconds(0.3);
    EXPECT_TRUE(target->isVisible());
    EXPECT_EQ(board->getDropNode(), nullptr);
    EXPECT_EQ(board->getDropingView(), nullptr);
}

TEST_F(DropViewTest, TheEndOfAFlyBackShowsHidesOrLeavesTheNode) {
    struct Case {
        int mode;
        bool visibleAfter;
    };
    // Mode 5 is neither of the two named modes. The node then stays as the drag left it, which is
    // hidden, so the expected result equals that of DROP_NODE_HIDE.
    for (Case c : {Case{game::DROP_NODE_SHOW, true}, Case{game::DROP_NODE_HIDE, false}, Case{5, false}}) {
        SCOPED_TRACE(c.mode);
        DragBoard* board = addBoard();
        Node* wand = board->node("wand", 1);
        RefPtr<Touch> touch = makeRef<Touch>(2, board->worldCentre("wand", 1));
        board->setDropNode(wand);
        board->onDropBegin(touch, "", false, false);
        // This takes the place of onDropEnd, so that the mode can be chosen for each case.
        board->onRemoveDropView(c.mode);
        seconds(0.3);
        EXPECT_EQ(wand->isVisible(), c.visibleAfter);
        // The shadow with the node's tag follows the node in each mode.
        EXPECT_EQ(board->node("yingzi", 1)->isVisible(), c.visibleAfter);
        EXPECT_EQ(board->getDropNode(), nullptr);
        // Each case gets a new board. The old one and whatever is left on the effect layer go
        // first, so that no view or hidden node reaches the next case.
        board->removeFromParent();
        effects()->removeAllChildren();
    }
}

TEST_F(DropViewTest, AnEmptyFileCopiesTheNodesPictureAndANodeWithoutOneStillEndsTheDrag) {
    DragBoard* board = addBoard();
    // The cast relies on the fixture's wand being a sprite. A plain node has no texture to
    // compare.
    auto* wand = static_cast<Sprite*>(board->node("wand", 1));
    RefPtr<Touch> touch = makeRef<Touch>(3, Vec2(100, 100));
    board->setDropNode(wand);
    board->onDropBegin(touch, "", false, false);
    ASSERT_TRUE(board->getDropingView());
    // With an empty file name the view shows the very same texture object as the node.
    EXPECT_EQ(board->getDropingView()->getTexture(), wand->getTexture());
    board->onDropEnd(touch);
    seconds(0.3);

    // A plain node has no picture: nothing follows the finger, and the end shows it again.
    auto plain = Node::create();
    board->getUINode()->addChild(plain);
    board->setDropNode(plain);
    board->onDropBegin(touch, "", false, false);
    EXPECT_EQ(board->getDropingView(), nullptr);
    EXPECT_FALSE(plain->isVisible());
    // There is no dragging view at this point, so both the move and the end have to cope with a
    // null one.
    board->onDropMove(touch);
    board->onDropEnd(touch);
    // No frames are run before this check: without a view there is no flight to wait for, and the
    // node is back within the call.
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(board->getDropNode(), nullptr);
}

}  // namespace
