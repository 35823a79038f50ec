// The table view: cell sizes and places, reuse while scrolling, taps told from scrolls,
// the forgotten touched cell, reloading, and the touches it refuses.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/TableView.h"

using namespace engine;
using enginetest::SceneTest;

namespace {
EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }

// Cells 50 high, except every fifth one, which is 100 high.
struct Source : TableViewDataSource, TableViewDelegate {
    int count = 20;
    int made = 0, reused = 0;
    std::vector<int> taps;
    int numberOfCellsInTableView(TableView*) override { return count; }
    Size tableCellSizeForIndex(TableView*, int idx) override { return {200, idx % 5 == 0 ? 100.0f : 50.0f}; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* table, int) override {
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (cell) {
            ++reused;
            return cell;
        }
        ++made;
        return TableViewCell::create();
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { taps.push_back(cell->getIdx()); }
};

// A 200 x 300 table at (100, 100): 20 cells, 1200 high in all.
class TableTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        table = TableView::create(&source, {200, 300});
        table->setTableDelegate(&source);
        table->setPosition(100, 100);
        scene->addChild(table);
    }
    void tap(Vec2 p, Vec2 moveBy = Vec2()) {
        events()->touchBegan(1, p);
        frames(1);
        if (moveBy != Vec2()) events()->touchMoved(1, p + moveBy);
        frames(1);
        events()->touchEnded(1, p + moveBy);
    }
    // The visible cells' indices, sorted.
    std::vector<int> inUse() const {
        std::vector<int> v;
        for (int i = 0; i < source.count; ++i)
            if (table->cellAtIndex(i)) v.push_back(i);
        return v;
    }
    Source source;
    RefPtr<TableView> table;
};
}  // namespace

TEST_F(TableTest, CellsFillFromTheTopWithTheirSizes) {
    EXPECT_EQ(table->getContentSize(), Size(200, 1200));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -900));  // the top shows
    EXPECT_EQ(table->offsetFromIndex(0), Vec2(0, 1100));
    EXPECT_EQ(table->offsetFromIndex(1), Vec2(0, 1050));
    EXPECT_EQ(table->offsetFromIndex(19), Vec2(0, 0));
    // 300 px from the top: cells 0 (100), 1-4 (4 x 50) make exactly 300.
    EXPECT_EQ(inUse(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(table->cellAtIndex(0)->getPosition(), Vec2(0, 1100));
    // The cell under a point: the top 100 px of the view are cell 0, then 50 each.
    EXPECT_EQ(table->indexAtPoint({150, 399}), 0);
    EXPECT_EQ(table->indexAtPoint({150, 299}), 1);
    EXPECT_EQ(table->indexAtPoint({150, 101}), 4);
    EXPECT_EQ(table->indexAtPoint({350, 200}), -1);  // beside the cells
    EXPECT_EQ(table->cellAtPoint({150, 250}), table->cellAtIndex(2));
}

TEST_F(TableTest, ScrollingReusesCellsByIndex) {
    for (float y : {-700.f, -400.f, 0.f, -900.f}) {
        table->setContentOffset({0, y});
        std::vector<int> v = inUse();
        ASSERT_FALSE(v.empty());
        // Each cell in use stands where its index belongs and is inside the view.
        for (int idx : v) {
            TableViewCell* c = table->cellAtIndex(idx);
            EXPECT_EQ(c->getIdx(), idx);
            EXPECT_EQ(c->getPosition(), table->offsetFromIndex(idx));
            EXPECT_EQ(c->getParent(), table->getContainer());
            float bottom = c->getPosition().y + y, top = bottom + source.tableCellSizeForIndex(nullptr, idx).height;
            EXPECT_LT(bottom, 300);
            EXPECT_GT(top, 0);
        }
        EXPECT_EQ(table->getCellsInUseCount(), v.size());
    }
    EXPECT_EQ(inUse(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_LE(source.made, 8);  // never more than about one view's worth of cells
    EXPECT_GT(source.reused, 10);
}

TEST_F(TableTest, TapsAreToldFromScrollsAndAForgottenCellIsNoTap) {
    tap({150, 250});  // cell 2
    tap({150, 380}, {4, -5});  // cell 0, a wobble inside the slop is still a tap
    // Sideways travel cannot scroll a vertical table: however far, it stays a tap.
    tap({150, 250}, {40, 3});
    EXPECT_EQ(source.taps, (std::vector<int>{2, 0, 2}));
    tap({150, 250}, {0, 40});  // a scroll that ends on another cell
    EXPECT_EQ(source.taps.size(), 3u);
    // A parent takes the touch over: the table forgets its cell and hears the end.
    events()->touchBegan(1, {150, 250});
    EXPECT_EQ(table->getTouchedCell(), table->cellAtIndex(2));
    table->forgetTouchedCell();
    events()->touchEnded(1, {150, 250});
    EXPECT_EQ(source.taps.size(), 3u);
    // A touch on the view but below the last cell: taken, no cell, no tap.
    source.count = 3;
    table->reloadData();
    events()->touchBegan(1, {150, 110});
    EXPECT_EQ(table->getTouchedCell(), nullptr);
    events()->touchEnded(1, {150, 110});
    EXPECT_EQ(source.taps.size(), 3u);
}

TEST_F(TableTest, RefusesTouchesWhenHiddenOrOutsideTheView) {
    auto holder = Node::create();
    scene->addChild(holder);
    RefPtr<TableView> keep = table;
    table->removeFromParent();
    holder->addChild(table);
    table->setContentOffset({0, -400});  // cells above and below the view exist in content
    struct Case { const char* what; Vec2 at; bool tableVisible, holderVisible, taken; };
    for (Case k : {Case{"on a cell", {150, 200}, true, true, true},
                   Case{"above the view, where content goes on", {150, 420}, true, true, false},
                   Case{"hidden table", {150, 200}, false, true, false},
                   Case{"hidden ancestor", {150, 200}, true, false, false}}) {
        SCOPED_TRACE(k.what);
        table->setVisible(k.tableVisible);
        holder->setVisible(k.holderVisible);
        Touch t(3, k.at);
        EXPECT_EQ(table->onTouchBegan(&t), k.taken);
        table->onTouchEnded(&t);
    }
    EXPECT_TRUE(source.taps.size() == 1u && source.taps[0] == table->indexAtPoint({150, 200}));
}

TEST_F(TableTest, ReloadAsksTheDataSourceAgain) {
    table->setContentOffset({0, 0});  // the bottom: cells 16-19
    source.count = 4;  // 100 + 3 x 50 = 250: shorter than the view
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(200, 250));
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 50));  // resting at the top of the view
    EXPECT_EQ(inUse(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace({0, 100}).y, 400);  // its top at the view's top
    source.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getCellsInUseCount(), 0u);
    EXPECT_EQ(table->getNumberOfCells(), 0);
}

TEST_F(TableTest, HorizontalTablesRunLeftToRight) {
    struct Wide : Source {
        Size tableCellSizeForIndex(TableView*, int) override { return {80, 300}; }
    } wide;
    auto row = TableView::create(nullptr, {200, 300});
    row->setDirection(ScrollView::Direction::Horizontal);
    row->setDataSource(&wide);
    row->reloadData();
    EXPECT_EQ(row->getContentSize(), Size(1600, 300));
    EXPECT_EQ(row->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(row->offsetFromIndex(3), Vec2(240, 0));
    EXPECT_NE(row->cellAtIndex(2), nullptr);  // 160..240 reaches into the 200 wide view
    EXPECT_EQ(row->cellAtIndex(3), nullptr);
}
