// Tool bars: which tool a touch picks, taps and pulls, putting tools back, the paired box
// looks, and the pages of a paged bar with their dots and swipes.
#include "engine/scene/Sprite.h"
#include "tests/fixtures/widgets/WidgetFixtures.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using widgetfix::PagedBar;
using widgetfix::ToolBar;

namespace {

// Drives a ToolBar through real touches in the window. addBar hangs a fresh bar in main() and
// calls onInitTool by hand, so each test starts from closed boxes and recorded homes. The pointer
// it returns is kept alive by the parent, so it must not be used after removeFromParent.
class ToolViewTest : public gametest::WidgetTest {
protected:
    ToolBar* addBar() {
        auto b = ToolBar::create();
        main()->addChild(b);
        b->onInitTool();
        return b.get();
    }
    // A design point of the bar in the window.
    Vec2 at(ToolBar* bar, float x, float y) { return bar->getUINode()->convertToWorldSpace(Vec2(x, y)); }
};

TEST_F(ToolViewTest, ATapIsAnUpWithinFiftyPointsOnEachAxis) {
    struct Case {
        Vec2 offset;
        bool tap;
    };
    // The limit lies between 50.9 and 51, and one axis is enough to break it: (-30, 60) fails on y
    // although x is well within.
    for (Case c : {Case{{0, 0}, true}, Case{{50, 0}, true}, Case{{0, -50.9f}, true}, Case{{51, 0}, false},
                   Case{{0, 51}, false}, Case{{-30, 60}, false}}) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        ToolBar* bar = addBar();
        Vec2 p = at(bar, 120, 100);
        down(p);
        up(p + c.offset);
        EXPECT_EQ(bar->taps.size(), c.tap ? 1u : 0u);
        EXPECT_EQ(played("click_btn.mp3"), c.tap);
        bar->removeFromParent();
        // The old bar and the recorded sounds both go before the next case; otherwise a click from
        // an earlier tap would make played() true for a case that expects silence.
        AudioEngine::getInstance()->clearRecord();
    }
}

TEST_F(ToolViewTest, ATouchPicksTheTopmostToolPassingOverShadowsAndNoclick) {
    struct Case {
        Vec2 design;
        const char* picked;  // null: the touch is not claimed
    };
    for (Case c : {Case{{120, 45}, "box_guan"},   // on the tool and its shadow
                   Case{{120, 200}, "box_guan"},  // under "noclick", over a hidden open look
                   Case{{520, 150}, "star"}, Case{{320, 100}, "bag_guan"}, Case{{640, 240}, nullptr}}) {
        SCOPED_TRACE(c.picked ? c.picked : "none");
        ToolBar* bar = addBar();
        Vec2 p = at(bar, c.design.x, c.design.y);
        down(p);
        // Read while the finger is still down. A null click node is compared as an empty name,
        // which stands for an unclaimed touch.
        EXPECT_EQ(bar->getClickNode() ? bar->getClickNode()->getName() : "", c.picked ? c.picked : "");
        up(p);
        bar->removeFromParent();
    }
}

TEST_F(ToolViewTest, AfterInitEveryBoxIsClosedAndShadowsMatchTheirTools) {
    ToolBar* bar = addBar();
    // Upset the looks by hand first, so that the second onInitTool has something to undo.
    bar->tool("box_kai")->setVisible(true);
    bar->tool("yingzi", 12)->setVisible(true);
    bar->tool("bag_guan")->setVisible(false);
    bar->onInitTool();
    EXPECT_FALSE(bar->tool("box_kai")->isVisible());
    EXPECT_TRUE(bar->tool("box_guan")->isVisible());
    EXPECT_FALSE(bar->tool("bag_kai")->isVisible());
    EXPECT_TRUE(bar->tool("bag_guan")->isVisible());
    EXPECT_TRUE(bar->tool("yingzi", 1)->isVisible());
    EXPECT_TRUE(bar->tool("yingzi", 2)->isVisible());
    // Shadow 12 goes with the open bag and shadow 2 with the closed one, so after init only 2
    // shows.
    EXPECT_FALSE(bar->tool("yingzi", 12)->isVisible());
    EXPECT_TRUE(bar->tool("star")->isVisible());
    EXPECT_TRUE(bar->tool("noclick")->isVisible());

    // A closed look opens its box only; the open look closes it again.
    bar->onDecodeHeZiState(bar->tool("bag_guan"));
    EXPECT_TRUE(bar->tool("bag_kai")->isVisible());
    EXPECT_FALSE(bar->tool("bag_guan")->isVisible());
    EXPECT_TRUE(bar->tool("yingzi", 12)->isVisible());
    EXPECT_FALSE(bar->tool("yingzi", 2)->isVisible());
    EXPECT_FALSE(bar->tool("box_kai")->isVisible());
    EXPECT_TRUE(bar->tool("box_guan")->isVisible());
    bar->onDecodeHeZiState(bar->tool("bag_kai"));
    EXPECT_FALSE(bar->tool("bag_kai")->isVisible());
    EXPECT_TRUE(bar->tool("bag_guan")->isVisible());
}

TEST_F(ToolViewTest, TheTappedToolIsLiftedAndInitPutsEveryToolBack) {
    ToolBar* bar = addBar();
    Node* box = bar->tool("box_guan");
    Vec2 home = box->getPosition();
    ASSERT_EQ(bar->getToolHomes().size(), 9u);
    // The home is stored under a longer name than the "box_guan" that a touch reports; a lookup by
    // the short name would not match it.
    EXPECT_EQ(bar->getToolHomes()[1].name, "hezibox_guan");
    Vec2 p = at(bar, 120, 100);
    down(p);
    up(p);
    // The lift takes time, so the position is compared only once it has come to rest, 30 design
    // units up.
    seconds(0.2);
    EXPECT_EQ(box->getPosition(), home + Vec2(0, 30));
    EXPECT_FALSE(bar->tool("yingzi", 1)->isVisible());
    // Rotation and colour are spoiled too, since onInitTool has to restore more than the position.
    box->setRotation(33);
    box->setColor(Color3B(10, 20, 30));
    bar->onInitTool();
    EXPECT_EQ(box->getPosition(), home);
    EXPECT_EQ(box->getRotation(), 0);
    EXPECT_EQ(box->getColor(), Color3B::white());
    EXPECT_TRUE(bar->tool("yingzi", 1)->isVisible());
}

TEST_F(ToolViewTest, WithoutADragHookAPullStaysATapCandidate) {
    ToolBar* bar = addBar();
    Vec2 p = at(bar, 320, 100);
    down(p);
    move(p + Vec2(0, 200));
    EXPECT_FALSE(dropView());
    EXPECT_EQ(bar->getClickNode(), bar->tool("bag_guan"));
    // Coming back to 20 pixels from the start matters: the up is judged by where it ends, and at
    // 200 it would be outside the tap limit.
    move(p + Vec2(0, 20));
    up(p + Vec2(0, 20));
    EXPECT_EQ(bar->taps, std::vector<std::string>{"bag_guan"});
    EXPECT_EQ(bar->dragsEnded, 0);
}

TEST_F(ToolViewTest, APullUpOfSixtyTimesTheScaleDragsAndTheEndPutsTheToolBack) {
    ToolBar* bar = addBar();
    bar->drags = true;
    Node* bag = bar->tool("bag_guan");
    Vec2 home = bag->getPosition();
    Vec2 p = at(bar, 320, 100);
    // The threshold is in window pixels, so it grows with the scale. It is inclusive: one pixel
    // less starts nothing, the exact length starts the drag.
    float pull = 60 * smallScale();
    down(p);
    move(p + Vec2(0, pull - 1));
    EXPECT_FALSE(dropView());
    move(p + Vec2(0, pull));
    ASSERT_TRUE(dropView());
    // Once the drag starts, the tool moves from click node to drop node, which is why the up below
    // ends a drag and adds no tap.
    EXPECT_EQ(bar->getClickNode(), nullptr);
    EXPECT_EQ(bar->getDropNode(), bag);
    frames(15);
    EXPECT_NE(bag->getRotation(), 0);  // swinging
    EXPECT_FALSE(bar->tool("yingzi", 2)->isVisible());
    move(Vec2(200, 500));
    up(Vec2(200, 500));
    EXPECT_EQ(bar->dragsEnded, 1);
    EXPECT_TRUE(bar->taps.empty());
    EXPECT_EQ(bag->getRotation(), 0);
    EXPECT_EQ(bag->getPosition(), home);
    EXPECT_TRUE(bar->tool("yingzi", 2)->isVisible());
}

class PagedBarTest : public gametest::WidgetTest {
protected:
    // Both page numbers are set before onInitPage, which places the strip by them. The wait lets
    // it settle, as the tests measure from its resting place.
    PagedBar* addBar(int page) {
        auto b = PagedBar::create();
        main()->addChild(b);
        b->setCurrentPage(page);
        b->setLastPage(page);
        b->onInitPage(true);
        seconds(0.2);
        return b.get();
    }
    static Node* strip(PagedBar* bar) { return bar->getUINode()->getChildByName("tool"); }
    // A swipe over the empty part of "bg".
    void swipe(PagedBar* bar, float dx) {
        Vec2 p = bar->getUINode()->convertToWorldSpace(Vec2(500, 230));
        down(p);
        // Two moves, so the bar sees the finger on its way before the full distance. dx is in
        // window pixels, while the start is a design point.
        move(p + Vec2(dx / 2, 0));
        move(p + Vec2(dx, 0));
        up(p + Vec2(dx, 0));
    }
};

TEST_F(PagedBarTest, ThreePagesGiveThreeDotsOneAndAHalfDotsApart) {
    PagedBar* bar = addBar(2);
    Node* dots = bar->getPageDots();
    ASSERT_EQ(dots->getChildrenCount(), 3u);
    for (int i = 1; i <= 3; ++i) {
        auto* dot = static_cast<Sprite*>(dots->getChildren()[static_cast<size_t>(i - 1)].get());
        EXPECT_EQ(dot->getPictureName(), i == 2 ? "common/page_c.png" : "common/page_n.png");
        float w = dot->getContentSize().width;
        // The row is centred in the 680 wide page. With w = 40 the step is 60 and the row 180, so
        // the dots stand at 250, 310 and 370.
        EXPECT_FLOAT_EQ(dot->getPositionX(), 1.5f * w * static_cast<float>(i - 1) + (680 - 1.5f * w * 3) / 2);
        EXPECT_FLOAT_EQ(dot->getPositionY(), 0.75f * dot->getContentSize().height);
    }
    // The dots hang beside the strip, not in it, so they stay put while the pages slide.
    EXPECT_EQ(dots->getParent(), bar->getUINode());
    bar->onInitPage(true);
    EXPECT_EQ(dots->getChildrenCount(), 3u);  // redrawn, not added to
}

TEST_F(PagedBarTest, WithoutAnimationThePagesRollInFromTheLast) {
    auto bar = PagedBar::create();
    main()->addChild(bar);
    bar->onInitPage(false);
    // Page n rests at (1 - n) * 680, so -1360 is page 3. Each page then takes 0.3 s to roll by,
    // passing page 2 at -680.
    EXPECT_EQ(strip(bar)->getPositionX(), -1360);
    seconds(0.3);
    EXPECT_NEAR(strip(bar)->getPositionX(), -680, 0.01f);
    seconds(0.3);
    EXPECT_NEAR(strip(bar)->getPositionX(), 0, 0.01f);
}

TEST_F(PagedBarTest, SwipesTurnPagesWithinTheirBounds) {
    float seventh = 540.0f / 7;  // about 77 pixels
    struct Case {
        int from;
        float dx;
        int to;
    };
    // Pages 1 and 3 have no neighbour on one side and stay. From page 2, about 76 pixels falls
    // short of the seventh and about 78 turns the page.
    for (Case c : {Case{1, 200, 1}, Case{1, -200, 2}, Case{3, -200, 3}, Case{3, 200, 2}, Case{2, -(seventh - 1), 2},
                   Case{2, seventh - 1, 2}, Case{2, -(seventh + 1), 3}}) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.dx);
        PagedBar* bar = addBar(c.from);
        swipe(bar, c.dx);
        EXPECT_EQ(bar->getCurrentPage(), c.to);
        // A swipe that springs back must not report a page change.
        EXPECT_EQ(bar->pageChanges, c.to != c.from ? 1 : 0);
        EXPECT_EQ(bar->taps, 0);
        seconds(0.2);
        EXPECT_NEAR(strip(bar)->getPositionX(), (1 - c.to) * 680.0f, 0.01f);
        bar->removeFromParent();
    }
}

TEST_F(PagedBarTest, TheStripFollowsTheFingerAndATapOnAToolStillCounts) {
    PagedBar* bar = addBar(2);
    float sx = bar->getUINode()->getScaleX();
    Vec2 p = bar->getUINode()->convertToWorldSpace(Vec2(500, 230));
    down(p);
    move(p + Vec2(-40, 0));
    // Finger pixels are divided by the scale to give design units: at a scale of 0.8, 40 pixels
    // move the strip 50, from -680 to -730.
    EXPECT_NEAR(strip(bar)->getPositionX(), -40 / sx - 680, 0.01f);
    up(p + Vec2(-40, 0));
    seconds(0.2);
    // 40 pixels is under the seventh of the width, so the strip returns to page 2.
    EXPECT_NEAR(strip(bar)->getPositionX(), -680, 0.01f);

    Vec2 tool = bar->getUINode()->convertToWorldSpace(Vec2(200, 130));
    down(tool);
    up(tool);
    EXPECT_EQ(bar->taps, 1);
    EXPECT_EQ(bar->getCurrentPage(), 2);
}

}  // namespace
