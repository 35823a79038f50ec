// The scroll view: offsets after drags and flings with and without bounce, animated
// offsets, which touches it takes, forwarded touches and clipping.
#include <gtest/gtest.h>

#include "DrawingSupport.h"
#include "TestSupport.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/ScrollView.h"

using namespace engine;
using enginetest::DrawingTest;
using enginetest::kBlack;
using enginetest::near;
using enginetest::SceneTest;

namespace {
EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }

struct CountingDelegate : ScrollViewDelegate {
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
};

// A 200 x 300 vertical view at (100, 100) over content 900 high.
class ScrollTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        view = ScrollView::create({200, 300});
        view->setDirection(ScrollView::Direction::Vertical);
        view->setContentSize({200, 900});
        view->setPosition(100, 100);
        view->setDelegate(&delegate);
        scene->addChild(view);
        view->scrollToMinOffset();
    }
    RefPtr<ScrollView> view;
    CountingDelegate delegate;
};
}  // namespace

TEST_F(ScrollTest, BoundsAndTheMinimumOffsetShowTheTop) {
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -600));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -600));
    EXPECT_EQ(view->getContentSize(), Size(200, 900));
    EXPECT_EQ(view->Node::getContentSize(), Size(200, 300));  // the node itself is the view
    view->setContentOffset({50, 100});                        // clamped
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    // A content smaller than the view rests at its top left.
    view->setContentSize({100, 100});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 200));
    EXPECT_GT(delegate.scrolls, 0);
}

TEST_F(ScrollTest, DragsAndFlingsWithAndWithoutBounce) {
    struct Case {
        const char* what; bool bounce; float perFrame; int steps; int hold;
        float whileDragging;  // offset y just before letting go
        float atRest;         // offset y once everything has stopped
    };
    const Case cases[] = {
        // 5 moves of 20 px up; a stop before release: no inertia.
        {"slow drag", false, 20, 5, 12, -500, -500},
        {"slow drag, bounce", true, 20, 5, 12, -500, -500},
        // Dragged 800 px up from -600: past the top end at 0.
        {"past the end", false, 40, 20, 12, 0, 0},
        {"past the end, bounce", true, 40, 20, 12, 200, 0},
        // Dragged 100 px down from the minimum: past the bottom end.
        {"below the start, bounce", true, -20, 5, 12, -700, -600},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        view->setBounceable(k.bounce);
        view->scrollToMinOffset();
        Vec2 from(200, 250);
        events()->touchBegan(1, from);
        Vec2 p = from;
        // The first move also covers the tap slop, so it goes beyond it at once.
        for (int i = 0; i < k.steps; ++i) {
            frames(1);
            p += Vec2(3, k.perFrame);  // the sideways part is ignored by a vertical view
            events()->touchMoved(1, p);
        }
        frames(k.hold);
        // The move that passes the slop counts in full.
        EXPECT_NEAR(view->getContentOffset().y, k.whileDragging, 0.01f);
        EXPECT_EQ(view->getContentOffset().x, 0);
        events()->touchEnded(1, p);
        seconds(2);
        EXPECT_FALSE(view->isScrolling());
        EXPECT_NEAR(view->getContentOffset().y, k.atRest, 0.01f);
        Vec2 lo = view->minContainerOffset();
        EXPECT_GE(view->getContentOffset().y, lo.y);
        EXPECT_LE(view->getContentOffset().y, 0);
    }
}

TEST_F(ScrollTest, FlingCarriesOnAfterReleaseAndStopsAtTheEnds) {
    struct Case { bool bounce; float perFrame; float restMin, restMax; };
    for (Case k : {Case{false, 15, -470, -1}, Case{true, 15, -470, -1}, Case{false, 60, 0, 0}, Case{true, 60, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "bounce " << k.bounce << " speed " << k.perFrame);
        view->setBounceable(k.bounce);
        view->scrollToMinOffset();
        events()->touchBegan(1, {200, 150});
        Vec2 p(200, 150);
        for (int i = 0; i < 8; ++i) {
            frames(1);
            p.y += k.perFrame;
            events()->touchMoved(1, p);
        }
        float atRelease = view->getContentOffset().y;
        events()->touchEnded(1, p);  // released while moving: a fling
        frames(1);
        EXPECT_TRUE(view->isScrolling());
        float maxSeen = atRelease;
        for (int f = 0; f < 240; ++f) {
            frames(1);
            maxSeen = std::max(maxSeen, view->getContentOffset().y);
            if (!k.bounce) {
                ASSERT_LE(view->getContentOffset().y, 0);
            }
        }
        EXPECT_FALSE(view->isScrolling());
        float rest = view->getContentOffset().y;
        EXPECT_GT(rest, atRelease + 20);  // carried on by inertia
        EXPECT_GE(rest, k.restMin);
        EXPECT_LE(rest, k.restMax);
        if (k.bounce && k.perFrame == 60) {
            EXPECT_GT(maxSeen, 0);  // overshot, then sprang back
        }
    }
}

TEST_F(ScrollTest, LettingGoStopsTheContentWhereItStandsWithoutAFling) {
    for (bool pastTheEnd : {false, true}) {
        SCOPED_TRACE(pastTheEnd ? "pulled past the end" : "inside");
        view->scrollToMinOffset();
        Vec2 p(200, 150);
        events()->touchBegan(1, p);
        for (int i = 0; i < 8; ++i) {
            frames(1);
            p.y += pastTheEnd ? -15 : 15;
            events()->touchMoved(1, p);
        }
        float at = view->getContentOffset().y;
        view->letGo();  // a parent takes the moving finger over
        EXPECT_FALSE(view->isTouching());
        seconds(1);
        EXPECT_FALSE(view->isScrolling());
        // Inside it stays put; past the end it only springs back.
        EXPECT_NEAR(view->getContentOffset().y, pastTheEnd ? -600 : at, 0.01f);
        events()->touchEnded(1, p);  // the real end later changes nothing
        seconds(1);
        EXPECT_NEAR(view->getContentOffset().y, pastTheEnd ? -600 : at, 0.01f);
    }
}

TEST_F(ScrollTest, AnimatedOffsetRunsOnGameTimeAndATouchStopsIt) {
    view->setContentOffsetInDuration({0, -300}, 0.5f);
    frames(15);
    EXPECT_NEAR(view->getContentOffset().y, -450, 0.01);
    frames(15);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    EXPECT_FALSE(view->isScrolling());
    view->setContentOffsetInDuration({0, 500}, 0.5f);  // clamped target
    frames(10);
    events()->touchBegan(1, {150, 150});
    float held = view->getContentOffset().y;
    frames(30);
    EXPECT_EQ(view->getContentOffset().y, held);
    events()->touchEnded(1, {150, 150});
}

TEST_F(ScrollTest, TakesTouchesOnlyInsideTheVisibleView) {
    auto holder = Node::create();
    scene->addChild(holder);
    view->retain();
    view->removeFromParent();
    holder->addChild(view);
    view->release();
    view->setTouchEnabled(false);  // touches come from a parent
    struct Case { const char* what; Vec2 at; bool viewVisible, holderVisible, taken; };
    for (Case k : {Case{"inside", {150, 150}, true, true, true}, Case{"on the edge", {300, 400}, true, true, true},
                   Case{"left of it", {99, 150}, true, true, false}, Case{"above it", {150, 401}, true, true, false},
                   Case{"hidden", {150, 150}, false, true, false},
                   Case{"hidden ancestor", {150, 150}, true, false, false}}) {
        SCOPED_TRACE(k.what);
        view->setVisible(k.viewVisible);
        holder->setVisible(k.holderVisible);
        Touch t(7, k.at);
        EXPECT_EQ(view->onTouchBegan(&t), k.taken);
        view->onTouchCancelled(&t);
    }
    // A forwarded drag scrolls like a direct one.
    view->setVisible(true);
    holder->setVisible(true);
    Touch t(8, {150, 150});
    ASSERT_TRUE(view->onTouchBegan(&t));
    for (int i = 0; i < 5; ++i) {
        frames(1);
        t.moveTo(t.getLocation() + Vec2(0, 30));
        view->onTouchMoved(&t);
    }
    frames(12);
    view->onTouchEnded(&t);
    EXPECT_NEAR(view->getContentOffset().y, -600 + 150, 0.01);
}

TEST_F(ScrollTest, OwnListenerSwallowsOrPassesTouchesOn) {
    int below = 0;
    auto under = EventListenerTouchOneByOne::create();
    under->onTouchBegan = [&below](Touch*) { ++below; return true; };
    events()->addEventListenerWithFixedPriority(under, 1);
    for (bool swallow : {true, false}) {
        below = 0;
        view->setSwallowTouches(swallow);
        events()->touchBegan(1, {150, 150});
        events()->touchEnded(1, {150, 150});
        EXPECT_EQ(below, swallow ? 0 : 1);
    }
    events()->removeEventListener(under);
}

TEST_F(DrawingTest, ScrollViewClipsItsContentToTheView) {
    auto view = ScrollView::create({50, 40});
    view->setPosition(20, 30);
    auto red = LayerColor::create({255, 0, 0, 255}, 100, 100);
    view->getContainer()->addChild(red);
    view->setContentSize({100, 100});
    scene->addChild(view);
    backend->draw();
    EXPECT_TRUE(near(probe(21, 31), {255, 0, 0, 255}));
    EXPECT_TRUE(near(probe(68, 68), {255, 0, 0, 255}));
    EXPECT_TRUE(near(probe(75, 50), kBlack, 0));  // right of the view
    EXPECT_TRUE(near(probe(40, 75), kBlack, 0));  // above it
    EXPECT_TRUE(near(probe(15, 50), kBlack, 0));  // left of it, content lies there without clipping
    view->setContentOffset({-10, -10});
    view->setClippingToBounds(false);
    backend->draw();
    EXPECT_TRUE(near(probe(90, 90), {255, 0, 0, 255}));
}
