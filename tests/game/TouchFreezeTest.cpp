// Touches as a child makes them: two hands on the screen, a finger still down when its list
// goes away, taps during the curtain and beside the open fan, wobbly taps and diagonal pulls.
// Every case ends with the freeze check: no drop_view left, and a tap still gets through.
#include "engine/scene/Sprite.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/LoadingView.h"
#include "tests/fixtures/widgets/WidgetFixtures.h"
#include "tests/game/FreezeCheck.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using widgetfix::ItemList;
using widgetfix::ToolBar;

namespace {

class TouchFreezeTest : public gametest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Under everything: what a tap reaches when nothing else takes it.
        auto back = gametest::CountingView::create();
        main()->addChild(back, -1);
        backdrop = back.get();
    }
    ItemList* filledList(Node* parent, int count = 5) {
        auto l = ItemList::create();
        parent->addChild(l);
        std::vector<ItemList::Item> items;
        for (int i = 1; i <= count; ++i) items.push_back({i, "common/xingxing.png"});
        l->fill(items, true);
        seconds(0.5);  // slid in and rolled back to the start
        return l.get();
    }
    static Vec2 centre(Node* n) { return n->getWorldBoundingBox().center(); }
    static void down(int finger, Vec2 p) { events()->touchBegan(finger, p); }
    static void move(int finger, Vec2 p) { events()->touchMoved(finger, p); }
    static void up(int finger, Vec2 p) { events()->touchEnded(finger, p); }
    // A pull of an icon sideways out of its vertical strip.
    static void pullOut(int finger, Vec2 from) {
        down(finger, from);
        move(finger, from - Vec2(80, 0));
        frames(1);
        move(finger, Vec2(150, 400));
    }
    testing::AssertionResult backdropStillReached() {
        int before = backdrop->began;
        return gametest::noFreeze(Vec2(200, 850), [this, before] { return backdrop->began > before; });
    }
    gametest::CountingView* backdrop = nullptr;
};

TEST_F(TouchFreezeTest, ADragEndsWhenItsListLeavesTheSceneGraph) {
    struct Case {
        const char* what;
        bool closeThePopUp;  // the list's parent goes, not the list itself
        bool lifted;         // the finger is up: the item was applied, nothing flies back
    };
    const Case cases[] = {
        {"the list goes under a held drag", false, false},
        {"the pop-up goes with its list under a held drag", true, false},
        {"the pop-up goes right after the drop", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto popUp = Node::create();
        main()->addChild(popUp);
        ItemList* list = filledList(popUp.get());
        RefPtr<game::BrixListIconView> icon = list->getIcons()[1];
        pullOut(1, centre(icon));
        ASSERT_TRUE(dropView());
        if (c.lifted) {
            up(1, Vec2(150, 400));
            frames(6);
            ASSERT_FALSE(dropView());
        }
        RefPtr<Node> keep(list);
        if (c.closeThePopUp)
            popUp->removeFromParent();
        else
            list->removeFromParent();
        EXPECT_FALSE(dropView()) << "nothing of the drag outlives its list";
        EXPECT_TRUE(icon->isVisible());
        EXPECT_FALSE(list->getIsDraggingOut());
        // The finger that is still down moves on and lifts: nothing happens, nothing breaks.
        move(1, Vec2(200, 420));
        up(1, Vec2(200, 420));
        EXPECT_TRUE(backdropStillReached());
    }
}

TEST_F(TouchFreezeTest, TheCurtainGetsEveryTouchFixedPrioritiesIncluded) {
    ItemList* list = filledList(main());
    int lowest = 0;
    auto early = EventListenerTouchOneByOne::create();
    early->onTouchBegan = [&](Touch*) { return ++lowest, false; };
    events()->addEventListenerWithFixedPriority(early, -11);  // the lowest of the shell's pop-ups
    auto curtain = game::LoadingView::create();
    effects()->addChild(curtain, 200);

    Vec2 at = centre(list->getIcons()[0]);
    pullOut(1, at);
    up(1, Vec2(150, 400));
    down(2, at);
    up(2, at);
    EXPECT_FALSE(dropView());
    EXPECT_TRUE(list->clicks.empty());
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(backdrop->began, 0);

    curtain->removeFromParent();
    down(3, at);
    up(3, at);
    EXPECT_EQ(list->clicks.size(), 1u);
    events()->removeEventListener(early);
}

TEST_F(TouchFreezeTest, WithTheFanOpenATapBesideItOnlyClosesIt) {
    auto* buttons = game::BrixButtonLayer::getInstance();
    scene->addChild(buttons);
    buttons->changeScene();
    ItemList* list = filledList(main());
    buttons->onSetOn(nullptr);
    seconds(0.5);
    ASSERT_TRUE(buttons->isFanOpen());
    Vec2 at = centre(list->getIcons()[0]);
    down(1, at);
    up(1, at);
    EXPECT_TRUE(list->clicks.empty());
    seconds(0.5);
    EXPECT_FALSE(buttons->isFanOpen());
    // A pull out of the strip under the open fan drags nothing either.
    buttons->onSetOn(nullptr);
    seconds(0.5);
    pullOut(1, at);
    EXPECT_FALSE(dropView());
    up(1, Vec2(150, 400));
    EXPECT_TRUE(list->clicks.empty());
    seconds(0.5);
    // The fan's own buttons still work while it is open: the sound switch flips once.
    buttons->onSetOn(nullptr);
    seconds(0.5);
    Node* sound = buttons->getMusicOnButton()->isVisible() ? buttons->getMusicOnButton() : buttons->getMusicOffButton();
    bool wasOn = sound == buttons->getMusicOnButton();
    Vec2 s = sound->getParent()->convertToWorldSpace(sound->getPosition());
    down(1, s);
    down(2, s);  // a second finger on the same button
    up(1, s);
    up(2, s);
    EXPECT_EQ(game::BrixSoundManager::getInstance()->getSoundFlag(), !wasOn);
    EXPECT_TRUE(buttons->isFanOpen());
    buttons->onSetOff(nullptr);
    seconds(0.5);
    down(1, at);
    up(1, at);
    EXPECT_EQ(list->clicks.size(), 1u);
    buttons->removeFromParent();
}

TEST_F(TouchFreezeTest, TwoFingersOnOneTargetActOnce) {
    ItemList* list = filledList(main());
    Vec2 cell = centre(list->getIcons()[2]);
    down(1, cell);
    down(2, cell);
    up(2, cell);
    up(1, cell);
    ASSERT_EQ(list->clicks.size(), 1u);
    EXPECT_EQ(list->clicks[0].num, 3);

    auto bar = ToolBar::create();
    main()->addChild(bar);
    bar->onInitTool();
    Vec2 tool = bar->worldCentre("box_guan", 1);
    down(1, tool);
    down(2, tool);
    up(1, tool);
    up(2, tool);
    EXPECT_EQ(bar->taps.size(), 1u);
    // The second hand held on a tool reaches nothing behind the bar; elsewhere it plays on.
    int before = backdrop->began;
    down(1, tool);
    down(2, tool);
    EXPECT_EQ(backdrop->began, before);
    down(3, Vec2(200, 850));
    EXPECT_EQ(backdrop->began, before + 1);
    up(3, Vec2(200, 850));
    up(2, tool);
    up(1, tool);
    EXPECT_EQ(bar->taps.size(), 2u);
    EXPECT_TRUE(backdropStillReached());
}

TEST_F(TouchFreezeTest, ACellTapHoldsWhileTheFingerWobblesSideways) {
    ItemList* list = filledList(main());
    float threshold = game::BrixListView::kPullDistance * list->getUINode()->getScale();
    ASSERT_GT(threshold, 30.0f);
    Vec2 at = centre(list->getIcons()[1]);
    down(1, at);
    move(1, at + Vec2(-30, 4));  // beyond the scroll slop, short of a pull
    frames(1);
    up(1, at + Vec2(-30, 4));
    ASSERT_EQ(list->clicks.size(), 1u);
    EXPECT_EQ(list->clicks[0].num, 2);
    EXPECT_FALSE(list->clicks[0].afterDrag);
}

TEST_F(TouchFreezeTest, ADiagonalPullStopsTheStripAndTheDroppedIconIsBackAtOnce) {
    ItemList* list = filledList(main(), 30);
    TableView* table = list->getTableView();
    RefPtr<game::BrixListIconView> icon = list->getIcons()[2];
    Vec2 p = centre(icon);
    down(1, p);
    // Quick, up and sideways: the strip starts to scroll, then the icon comes out.
    for (int i = 0; i < 6 && !list->getIsDraggingOut(); ++i) {
        frames(1);
        p += Vec2(-12, 25);
        move(1, p);
    }
    ASSERT_TRUE(list->getIsDraggingOut());
    Vec2 offset = table->getContentOffset();
    seconds(1);
    EXPECT_FALSE(table->isScrolling());
    EXPECT_EQ(table->getContentOffset(), offset) << "the strip stops under the held icon";
    ASSERT_TRUE(icon->isRunning()) << "its cell stays";
    Vec2 home = icon->getParent()->convertToWorldSpace(icon->getPosition());
    up(1, p);
    // The item is applied on the drop: its picture is gone and the icon shows where it was.
    EXPECT_FALSE(dropView());
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->getParent()->convertToWorldSpace(icon->getPosition()), home);
    EXPECT_TRUE(backdropStillReached());
}

}  // namespace
