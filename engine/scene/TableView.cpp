/*
 * Shows a long list through a few cells, creating or reusing them as the view scrolls.
 * reloadData() asks the data source for the sizes, turns them into running positions and sets the
 * content size; refreshCells() then maps the visible span to a range of indices, recycles cells
 * outside it and requests the ones that lack a cell. Scrolling repeats only that last step, so
 * changed counts or sizes need a reloadData(). The touch handlers remember the cell pressed and
 * report a tap if no scroll came in between.
 */
#include "engine/scene/TableView.h"

#include <algorithm>

#include "engine/event/Touch.h"

namespace engine {

RefPtr<TableView> TableView::create(TableViewDataSource* source, const Size& viewSize) {
    auto t = createNode<TableView>();
    if (!t) return nullptr;
    t->setDirection(Direction::Vertical);
    t->setViewSize(viewSize);
    t->source_ = source;
    t->reloadData();
    return t;
}

void TableView::setTableDelegate(TableViewDelegate* d) {
    tableDelegate_ = d;
    // The same object is also set as the scroll view's delegate, so it receives both kinds of
    // events.
    setDelegate(d);
}

void TableView::setVerticalFillOrder(FillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    // Makes reloadData() move the offset to the first cell again, as that cell changes ends.
    placed_ = false;
    reloadData();
}

// Builds running sums: sizes 40, 60 and 50 give 0, 40, 100, 150. Negative sizes count as 0, which
// keeps the list ascending for the binary search. With no source or no cells it still holds one 0,
// so back() is valid afterwards.
void TableView::computePositions() {
    positions_.clear();
    int n = source_ ? std::max(0, source_->numberOfCellsInTableView(this)) : 0;
    positions_.reserve(static_cast<size_t>(n) + 1);
    float along = 0;
    positions_.push_back(0);
    for (int i = 0; i < n; ++i) {
        Size s = source_->tableCellSizeForIndex(this, i);
        along += std::max(0.0f, vertical() ? s.height : s.width);
        positions_.push_back(along);
    }
}

Vec2 TableView::offsetFromIndex(int idx) const {
    if (idx < 0 || idx >= getNumberOfCells()) return Vec2();
    if (!vertical()) return Vec2(positions_[idx], 0);
    if (fillOrder_ == FillOrder::BottomUp) return Vec2(0, positions_[idx]);
    // Top-down tables measure from the top while y points up, so the cell's end gives its bottom
    // edge. With positions 0, 40, 100, 150, cell 0 lies at 150 - 40 = 110 and cell 2 at 0.
    return Vec2(0, positions_.back() - positions_[idx + 1]);
}

int TableView::indexFromAlong(float along) const {
    int n = getNumberOfCells();
    if (n == 0 || along < 0 || along > positions_.back()) return -1;
    // Finds the first start beyond `along` and steps back one. With 0, 40, 100, 150, the value 40
    // gives cell 1, so a shared edge belongs to the later cell; 150 gives 3, which the clamp
    // brings back to 2.
    auto it = std::upper_bound(positions_.begin(), positions_.end(), along);
    int idx = static_cast<int>(it - positions_.begin()) - 1;
    return std::clamp(idx, 0, n - 1);
}

int TableView::indexAtPoint(const Vec2& world) const {
    Node* c = getContainer();
    Vec2 p = c->convertToNodeSpace(world);
    const Size& content = c->getContentSize();
    if (vertical()) {
        if (p.x < 0 || p.x > content.width) return -1;
        float along = fillOrder_ == FillOrder::BottomUp ? p.y : positions_.back() - p.y;
        return indexFromAlong(along);
    }
    if (p.y < 0 || p.y > content.height) return -1;
    return indexFromAlong(p.x);
}

TableViewCell* TableView::cellAtIndex(int idx) const {
    if (idx < 0) return nullptr;
    for (auto& c : used_)
        if (c->getIdx() == idx) return c.get();
    return nullptr;
}

RefPtr<TableViewCell> TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    // The cell leaves the free list here, so two indices cannot be given the same one.
    RefPtr<TableViewCell> c = free_.back();
    free_.pop_back();
    return c;
}

void TableView::recycle(size_t usedIndex) {
    // Holds the cell while it leaves both used_ and its parent. The raw touched_ pointer is
    // cleared with it, so no tap reaches a cell that waits for reuse.
    RefPtr<TableViewCell> c = used_[usedIndex];
    used_.erase(used_.begin() + static_cast<long>(usedIndex));
    if (touched_ == c.get()) touched_ = nullptr;
    c->removeFromParentAndCleanup(false);
    c->setIdx(-1);
    free_.push_back(c);
}

void TableView::reloadData() {
    touched_ = nullptr;
    while (!used_.empty()) recycle(used_.size() - 1);
    // Needs to run before the content size is set, as the total length comes from the new
    // positions.
    computePositions();
    float total = positions_.back();
    Size content = vertical() ? Size(getViewSize().width, total) : Size(total, getViewSize().height);
    refreshing_ = true;  // one refresh at the end, at the final offset
    ScrollView::setContentSize(content);
    if (!placed_) {
        placed_ = true;
        // Start where the first cell shows.
        bool topDown = vertical() && fillOrder_ == FillOrder::TopDown;
        setContentOffset(topDown ? minContainerOffset() : maxContainerOffset());
    }
    refreshing_ = false;
    refreshCells();
}

void TableView::onScrolled() {
    if (!refreshing_) refreshCells();
}

void TableView::refreshCells() {
    // The flag stops a nested pass: a scroll notice arriving while cells are being changed would
    // otherwise alter used_ in the middle of the loops below.
    if (refreshing_) return;
    refreshing_ = true;
    int n = getNumberOfCells();
    int first = 0, last = -1;
    if (n > 0) {
        // The part of the container inside the view, along the scrolling axis.
        Vec2 o = getContentOffset();
        Node* c = getContainer();
        float lo, hi;
        if (vertical()) {
            // The container's offset is negative when scrolled, and dividing by the scale gives
            // container units. With a view of 200, a total of 500, an offset of -300 and scale 1,
            // y0 is 300 and y1 is 500, so a top-down table shows 0 to 200.
            float y0 = -o.y / c->getScaleY(), y1 = (getViewSize().height - o.y) / c->getScaleY();
            float total = positions_.back();
            lo = fillOrder_ == FillOrder::BottomUp ? y0 : total - y1;
            hi = fillOrder_ == FillOrder::BottomUp ? y1 : total - y0;
        } else {
            lo = -o.x / c->getScaleX();
            hi = (getViewSize().width - o.x) / c->getScaleX();
        }
        lo = std::max(lo, 0.0f);
        hi = std::min(hi, positions_.back());
        // If nothing is in view, first = 0 and last = -1 stay, and the loop below recycles every
        // cell.
        if (lo < hi) {
            first = std::max(0, indexFromAlong(lo));
            // A cell that only touches the far edge is not in view.
            last = indexFromAlong(hi);
            // With positions 0, 40, 100, 150 and hi = 100 the search gives cell 2, which only
            // starts there, so last becomes 1.
            if (last > first && positions_[last] >= hi) --last;
        }
    }
    // Runs backwards because recycle() erases from used_. It comes before the filling loop so that
    // the cells freed here can be dequeued for the new indices.
    for (size_t i = used_.size(); i-- > 0;) {
        int idx = used_[i]->getIdx();
        if (idx < first || idx > last) recycle(i);
    }
    // setDataSource() can clear the source without a reload, leaving positions for a list that has
    // no source.
    for (int idx = first; idx <= last && source_; ++idx) {
        if (cellAtIndex(idx)) continue;
        RefPtr<TableViewCell> cell = source_->tableCellAtIndex(this, idx);
        // The index stays without a cell and is asked for again on the next refresh.
        if (!cell) continue;
        // A reused cell the data source took from dequeueCell, or a new one.
        free_.erase(std::remove(free_.begin(), free_.end(), cell), free_.end());
        cell->setIdx(idx);
        cell->setAnchorPoint(Vec2());
        cell->setPosition(offsetFromIndex(idx));
        Node* container = getContainer();
        if (cell->getParent() != container) {
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            container->addChild(cell);
        }
        used_.push_back(cell);
    }
    refreshing_ = false;
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    touched_ = cellAtPoint(touch->getLocation());
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    if (isTouchMoved()) touched_ = nullptr;
}

void TableView::onTouchEnded(Touch* touch) {
    // Another finger's touch must not clear the remembered cell.
    if (!touch || touch->getId() != getTouchId()) return;
    // Read before the base handler runs, as that may scroll or change the touch state. The
    // reference keeps the cell alive through the delegate call, and the index check below drops a
    // cell recycled meanwhile.
    RefPtr<TableViewCell> tapped = !isTouchMoved() ? touched_ : nullptr;
    touched_ = nullptr;
    ScrollView::onTouchEnded(touch);
    if (tapped && tapped->getIdx() >= 0 && tableDelegate_) tableDelegate_->tableCellTouched(this, tapped);
}

void TableView::letGo() {
    touched_ = nullptr;
    ScrollView::letGo();
}

void TableView::onTouchCancelled(Touch* touch) {
    if (!touch || touch->getId() != getTouchId()) return;
    touched_ = nullptr;
    ScrollView::onTouchCancelled(touch);
}

}  // namespace engine
