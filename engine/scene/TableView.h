#pragma once
// A list of cells on a scroll view. The data source says how many cells there are, how big
// each is and makes the cell for an index; only the cells inside the view are in the
// container, and cells scrolled out are kept for reuse (dequeueCell). A touch that goes
// down and up on a cell without scrolling is a tap, reported to the delegate.
#include <vector>

#include "engine/scene/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static RefPtr<TableViewCell> create() { return createNode<TableViewCell>(); }
    // The index it shows; -1 while it waits for reuse.
    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }

private:
    int idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
    virtual Size tableCellSizeForIndex(TableView* table, int idx) = 0;
    // A cell for idx: one from table->dequeueCell() or a new one.
    virtual RefPtr<TableViewCell> tableCellAtIndex(TableView* table, int idx) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // A tap on a cell (down and up on it, no scroll in between).
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
};

class TableView : public ScrollView {
public:
    // Vertical tables fill from the top (index 0 at the top) or from the bottom.
    enum class FillOrder { TopDown, BottomUp };

    static RefPtr<TableView> create(TableViewDataSource* source, const Size& viewSize);

    void setDataSource(TableViewDataSource* s) { source_ = s; }
    TableViewDataSource* getDataSource() const { return source_; }
    void setTableDelegate(TableViewDelegate* d);
    TableViewDelegate* getTableDelegate() const { return tableDelegate_; }
    void setVerticalFillOrder(FillOrder order);
    FillOrder getVerticalFillOrder() const { return fillOrder_; }

    // Asks the data source again: sizes, count and every visible cell. The offset is kept
    // (clamped to the new bounds).
    void reloadData();
    // The cell in use for idx, or null when it is not in view.
    TableViewCell* cellAtIndex(int idx) const;
    // A cell scrolled out earlier, ready to show another index; null when there is none.
    RefPtr<TableViewCell> dequeueCell();
    // The index of the cell under a world point, -1 when there is none.
    int indexAtPoint(const Vec2& world) const;
    TableViewCell* cellAtPoint(const Vec2& world) const { return cellAtIndex(indexAtPoint(world)); }
    // Where cell idx lies in the container (bottom-left corner).
    Vec2 offsetFromIndex(int idx) const;
    int getNumberOfCells() const { return static_cast<int>(positions_.empty() ? 0 : positions_.size() - 1); }
    size_t getCellsInUseCount() const { return used_.size(); }
    size_t getFreeCellCount() const { return free_.size(); }

    // The cell the current touch went down on; null after a scroll or forgetTouchedCell().
    TableViewCell* getTouchedCell() const { return touched_; }
    // No tap is reported for the current touch (a parent takes the touch over).
    void forgetTouchedCell() { touched_ = nullptr; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    // Also forgets the touched cell: no tap for this touch.
    void letGo() override;
    void onTouchCancelled(Touch* touch) override;

    TableView() = default;

protected:
    void onScrolled() override;

private:
    bool vertical() const { return getDirection() != Direction::Horizontal; }
    void computePositions();
    // Index whose span holds `along` (container units along the scrolling axis).
    int indexFromAlong(float along) const;
    void refreshCells();
    void recycle(size_t usedIndex);

    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    FillOrder fillOrder_ = FillOrder::TopDown;
    bool placed_ = false;  // the offset has been put at the first cell once
    // Start of each cell along the axis, from the first index; one more entry for the end.
    std::vector<float> positions_;
    std::vector<RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> free_;
    TableViewCell* touched_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace engine
