// Item lists: the pull that tells a scroll from a drag out, taps, cell sizes, the slide in and
// out, the roll back to the start, and replacing the icons.
#include "engine/scene/Sprite.h"
#include "tests/fixtures/widgets/WidgetFixtures.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using widgetfix::ItemList;

namespace {

// Fixture for lists placed on the main layer. Tests press, move and release at window positions,
// then read the outcome from the list's clicks and from dropView(), the picture being dragged.
// Positions come from world bounding boxes because the list is scaled to the window.
class ListViewTest : public gametest::WidgetTest {
protected:
    // The pointer handed out is borrowed: once the local reference is gone, the main layer keeps
    // the list alive, so it is good only until the list is removed from its parent.
    ItemList* addList() {
        auto l = ItemList::create();
        main()->addChild(l);
        return l.get();
    }
    // Five icons 1 … 5; `negative` makes the second one -2.
    ItemList* filledList(bool droppable, bool negative = false) {
        // Filling starts the slide and the roll, and icons move while these run. Waiting them out
        // here means a centre taken by the caller still fits when the touch arrives.
        ItemList* l = addList();
        std::vector<ItemList::Item> items;
        for (int i = 1; i <= 5; ++i) items.push_back({negative && i == 2 ? -2 : i, "common/xingxing.png"});
        l->fill(items, droppable);
        seconds(0.5);  // slid in and rolled back to the start
        return l;
    }
    static Vec2 centre(Node* n) { return n->getWorldBoundingBox().center(); }
    // The grey of a used item is set on this inner picture, so colours have to be read here and
    // not on the icon node.
    static Node* iconPicture(game::BrixListIconView* icon) { return icon->getChildByName("icon"); }
};

TEST_F(ListViewTest, ATapAppliesTheItemAndGreysItAlone) {
    ItemList* list = filledList(true);
    auto& icons = list->getIcons();
    Vec2 at = centre(icons[1]);
    down(at);
    up(at);
    ASSERT_EQ(list->clicks.size(), 1u);
    EXPECT_EQ(list->clicks[0].num, 2);
    EXPECT_FALSE(list->clicks[0].afterDrag);  // no dragging view after a tap
    for (size_t i = 0; i < icons.size(); ++i)
        EXPECT_EQ(iconPicture(icons[i])->getColor(), i == 1 ? Color3B(166, 166, 166) : Color3B::white());
}

TEST_F(ListViewTest, APullBeyondTheThresholdDragsTheIconOutAndNeverAlsoTaps) {
    ItemList* list = filledList(true);
    auto& icons = list->getIcons();
    float s = list->getUINode()->getScale();
    // Guards the premise of the pull below: at scale 1 a pull of 60 pixels would be exactly the
    // threshold and would still scroll.
    ASSERT_NE(s, 1.0f);
    Vec2 at = centre(icons[2]);
    // Kept in world space before the pull, to prove at the end that the icon came back to the same
    // place in the strip.
    Vec2 iconHome = icons[2]->getParent()->convertToWorldSpace(icons[2]->getPosition());
    down(at);
    // 60 layout units at the list's scale: a pull of 60 window pixels is beyond it here.
    move(at - Vec2(60, 0));
    EXPECT_TRUE(list->getIsDraggingOut());
    ASSERT_TRUE(dropView());
    // While its picture follows the finger the icon itself is hidden, so the item is not seen
    // twice.
    EXPECT_FALSE(icons[2]->isVisible());
    EXPECT_FALSE(list->getTableView()->isTouching());  // the strip let go
    move(Vec2(100, 300));
    EXPECT_EQ(centre(dropView()), Vec2(100, 300));
    // The release gives a single click, marked as coming from a drag. A second entry would mean
    // that the strip had also taken the touch as a tap.
    up(Vec2(100, 300));
    ASSERT_EQ(list->clicks.size(), 1u);
    EXPECT_EQ(list->clicks[0].num, 3);
    EXPECT_TRUE(list->clicks[0].afterDrag);
    // Applied, so its picture is gone at once: nothing flies back to hold the next touch.
    EXPECT_FALSE(dropView());
    EXPECT_TRUE(icons[2]->isVisible());
    for (size_t i = 0; i < icons.size(); ++i)
        EXPECT_EQ(iconPicture(icons[i])->getColor(), i == 2 ? Color3B(166, 166, 166) : Color3B::white());
    // Everything is checked again after a wait, to catch an action that would bring back the
    // picture or shift the icon late.
    seconds(0.3);
    EXPECT_FALSE(dropView());
    EXPECT_TRUE(icons[2]->isVisible());
    Vec2 back = icons[2]->getParent()->convertToWorldSpace(icons[2]->getPosition());
    EXPECT_NEAR(back.x, iconHome.x, 0.01f);
    EXPECT_NEAR(back.y, iconHome.y, 0.01f);
}

TEST_F(ListViewTest, WithoutDraggingOrForANegativeIconEveryPullOnlyScrolls) {
    struct Case {
        bool droppable;
        size_t icon;
    };
    // The first case is a list without dragging, tried on icon 1. The second allows dragging but
    // pulls the icon numbered -2, whose sign alone keeps it in the strip.
    for (Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.droppable);
        ItemList* list = filledList(c.droppable, true);
        Vec2 at = centre(list->getIcons()[c.icon]);
        down(at);
        // Far beyond the pull that drags an icon out of a droppable list at this window size, so
        // distance cannot be the reason that nothing comes loose.
        move(at - Vec2(150, 0));
        move(at - Vec2(150, 60));
        EXPECT_FALSE(list->getIsDraggingOut());
        EXPECT_FALSE(dropView());
        up(at - Vec2(150, 60));
        EXPECT_TRUE(list->clicks.empty());  // scrolled: no tap either
        seconds(0.5);                       // sprung back
        // A real tap at the same spot still applies the item, the negative one included: such an
        // icon cannot be dragged but can be used.
        down(at);
        up(at);
        ASSERT_EQ(list->clicks.size(), 1u);
        EXPECT_EQ(list->clicks[0].num, list->getIcons()[c.icon]->getIconNum());
        // Otherwise the first list would still lie in the same place when the second pass touches
        // its own.
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, AVerticalPullScrollsTheStrip) {
    ItemList* list = addList();
    // Twelve icons make the strip longer than its area, which gives it room to scroll.
    std::vector<ItemList::Item> items(12, {1, "common/xingxing.png"});
    list->fill(items, true);
    seconds(0.5);
    TableView* table = list->getTableView();
    Vec2 before = table->getContentOffset();
    Vec2 at = centre(list->getIcons()[0]);
    down(at);
    // Moves up in steps of 10 to a total of 100 with x unchanged. That is more than the drag
    // threshold, so only the sideways part of a pull can count towards dragging out.
    for (int i = 1; i <= 10; ++i) move(at + Vec2(0, 10.0f * static_cast<float>(i)));
    EXPECT_GT(table->getContentOffset().y, before.y);
    EXPECT_FALSE(list->getIsDraggingOut());
    up(at + Vec2(0, 100));
    EXPECT_TRUE(list->clicks.empty());
}

// Opens a window in which the list's scale is exactly 1, so layout units and window pixels agree
// and the threshold can be tested to the pixel. The size is set in the constructor because
// googletest runs that before SetUp.
class ListViewUnitScaleTest : public ListViewTest {
protected:
    ListViewUnitScaleTest() { windowSize = Size(680, 1024); }
};

TEST_F(ListViewUnitScaleTest, APullOfExactlySixtyStillScrollsOneMoreDrags) {
    ItemList* list = filledList(true);
    ASSERT_FLOAT_EQ(list->getUINode()->getScale(), 1.0f);
    Vec2 at = centre(list->getIcons()[0]);
    down(at);
    move(at - Vec2(60, 0));
    EXPECT_FALSE(list->getIsDraggingOut());
    // The pull is measured from where the touch began, not from the last move: this step spans 120
    // pixels but ends only 60 from the start, so it still scrolls.
    move(at + Vec2(60, 0));  // either way
    EXPECT_FALSE(list->getIsDraggingOut());
    move(at - Vec2(61, 0));
    EXPECT_TRUE(list->getIsDraggingOut());
    up(Vec2(100, 100));
    ASSERT_EQ(list->clicks.size(), 1u);
    EXPECT_TRUE(list->clicks[0].afterDrag);
}

TEST_F(ListViewTest, CellsAreNeverShorterThanAHundred) {
    ItemList* list = addList();
    game::BrixListView::Icons icons;
    // One height below the minimum and one above it: 60 is raised to 100 while 150 stays. Across
    // the strip the cell takes the area's width, not the icon's 50.
    for (float h : {60.0f, 150.0f}) {
        auto icon = widgetfix::ItemIcon::create();
        icon->addFile("common/xingxing.png");
        icon->setContentSize({50, h});
        icons.push_back(icon);
    }
    Node* quyu = list->getUINode()->getChildByName("quyu");
    list->addIconView(icons, game::LIST_VERTICAL);
    EXPECT_EQ(list->getIconSize(0), Size(quyu->getContentSize().width, 100));
    EXPECT_EQ(list->getIconSize(1), Size(quyu->getContentSize().width, 150));
    // An index past either end gives an empty size.
    EXPECT_EQ(list->getIconSize(2), Size());
    EXPECT_EQ(list->getIconSize(-1), Size());
    // The table covers the area while measuring in layout units.
    float s = list->getUINode()->getScale();
    EXPECT_FLOAT_EQ(quyu->getScaleX(), 1 / s);
    EXPECT_FLOAT_EQ(list->getTableView()->getScaleX(), s);
    EXPECT_EQ(list->getTableView()->getViewSize(), quyu->getContentSize());

    list->addIconView(icons, game::LIST_HORIZONTAL);
    // Laid out sideways, the minimum applies to the width: the icon's 50 becomes 100, and the
    // height is now the area's.
    EXPECT_EQ(list->getIconSize(0), Size(100, quyu->getContentSize().height));
}

TEST_F(ListViewTest, AnIconIsItsPictureWithAMarginAndItsFileIsKept) {
    auto icon = widgetfix::ItemIcon::create();
    icon->addFile("common/clear.png");  // 84 x 84
    EXPECT_EQ(icon->getFileName(), "common/clear.png");
    // The margin makes the icon 84 * 1.28 = 107.52 wide, and the picture sits at half of that, 84
    // * 0.64 = 53.76, in the middle.
    EXPECT_NEAR(icon->getContentSize().width, 84 * 1.28f, 0.01f);
    EXPECT_EQ(icon->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Node* picture = icon->getChildByName("icon");
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->getPosition().x, 84 * 0.64f, 0.01f);
    // A second picture goes into the first.
    icon->addFile("common/xingxing.png");
    EXPECT_EQ(icon->getChildrenCount(), 1u);
    EXPECT_EQ(picture->getChildrenCount(), 1u);
}

TEST_F(ListViewTest, TheStripSlidesInOutAndInAgainFromWhereItWent) {
    ItemList* list = addList();
    Node* ui = list->getUINode();
    Vec2 home = ui->getPosition();
    list->onListVisible(true);  // before the icons: nothing
    EXPECT_EQ(ui->getPosition(), home);
    EXPECT_EQ(ui->getNumberOfRunningActions(), 0u);

    list->fill({{1, "common/xingxing.png"}}, true);
    // The background's width as it appears at the list's scale, which is how far to the right the
    // strip waits before sliding in.
    float w = ui->getChildByName("bg")->getContentSize().width * ui->getScaleX();
    EXPECT_EQ(ui->getPosition(), home + Vec2(w, 0));
    seconds(0.5);
    EXPECT_EQ(ui->getPosition(), home);

    list->onListVisible(false);
    // The way out starts with a pause: after 0.1 s the strip has not moved yet.
    seconds(0.1);
    EXPECT_EQ(ui->getPosition(), home);
    seconds(0.5);
    // It goes 680 further than its waiting place before the slide in, and the list is made
    // invisible once it is out.
    EXPECT_NEAR(ui->getPositionX(), home.x + w + 680, 0.01f);
    EXPECT_FALSE(list->isVisible());

    list->onListVisible(true);
    EXPECT_TRUE(list->isVisible());
    EXPECT_NEAR(ui->getPositionX(), home.x + w + 680, 0.01f);
    seconds(0.25);
    // Half of the 0.5 s covers half of the way, counted from where the strip had gone (w + 680)
    // and not from the nearer place used for the first slide.
    EXPECT_NEAR(ui->getPositionX(), home.x + (w + 680) / 2, 0.01f);
    seconds(0.25);
    EXPECT_EQ(ui->getPosition(), home);
}

TEST_F(ListViewTest, TheStripRollsBackFromItsLastIconsToItsFirst) {
    ItemList* list = addList();
    std::vector<ItemList::Item> items(12, {1, "common/xingxing.png"});
    list->fill(items, true);
    TableView* table = list->getTableView();
    // With icons that all fit there would be nothing to roll. A negative minimum means that the
    // strip overflows its area, and that minimum is the offset at which the first icon shows.
    ASSERT_LT(table->minContainerOffset().y, 0);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));  // the last icons show
    seconds(0.5);
    EXPECT_EQ(table->getContentOffset(), Vec2(0, table->minContainerOffset().y));
    EXPECT_TRUE(table->cellAtIndex(0));
}

TEST_F(ListViewTest, ASecondSetOfIconsReplacesTheTableAndReleasesTheFirst) {
    ItemList* list = addList();
    auto first = widgetfix::ItemIcon::create();
    first->addFile("common/xingxing.png");
    list->addIconView({first}, game::LIST_VERTICAL);
    // Held on purpose, so the old table can still be asked for its parent after the list has
    // replaced it.
    RefPtr<TableView> oldTable = list->getTableView();
    EXPECT_GT(first->referenceCount(), 1);
    auto second = widgetfix::ItemIcon::create();
    second->addFile("common/clear.png");
    list->addIconView({second}, game::LIST_VERTICAL);
    EXPECT_NE(list->getTableView(), oldTable.get());
    EXPECT_EQ(oldTable->getParent(), nullptr);
    // Has to go before the count is read, since a table kept alive here could keep its icon alive
    // too.
    oldTable = nullptr;
    EXPECT_EQ(first->referenceCount(), 1);  // only this test holds it now
    ASSERT_EQ(list->getIcons().size(), 1u);
    EXPECT_EQ(list->getIcons()[0], second);
}

TEST_F(ListViewTest, AHiddenListTakesNoTouch) {
    ItemList* list = filledList(true);
    // Taken while the list still shows, so the tap lands exactly where it would have applied the
    // first item.
    Vec2 at = centre(list->getIcons()[0]);
    list->setVisible(false);
    down(at);
    up(at);
    EXPECT_TRUE(list->clicks.empty());
}

}  // namespace
