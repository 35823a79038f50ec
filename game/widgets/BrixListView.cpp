#include "game/widgets/BrixListView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/scene/Sprite.h"
#include "game/framework/LayoutContract.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::Vec2;

// The strip every list of the game loads.
BRIX_LAYOUT_CONTRACT("list.csb", "quyu", "bg");

namespace {
const engine::Color3B kSelectedTint(166, 166, 166);
}  // namespace

// --- one item

BrixListIconView::~BrixListIconView() = default;

void BrixListIconView::addFile(const std::string& file) {
    setFileName(file);
    auto sprite = engine::Sprite::create(file);
    if (!sprite) return;
    if (Node* holder = getChildByName(kIconName)) {
        holder->addChild(sprite);
    } else {
        addChild(sprite, 0, kIconName);
        setAnchorPoint(Vec2(0.5f, 0.5f));
        const Size& s = sprite->getContentSize();
        setContentSize(Size(s.width * kMargin, s.height * kMargin));
    }
    sprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void BrixListIconView::onClickEffect(bool selected) {
    if (Node* icon = getChildByName(kIconName)) icon->setColor(selected ? kSelectedTint : engine::Color3B::white());
}

// --- the strip

BrixListView::~BrixListView() {
    // The table may outlive this view for a moment (its parent lets it go later).
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setTableDelegate(nullptr);
    }
}

Node* BrixListView::area() {
    Node* ui = getUINode();
    return ui ? ui->getChildByName("quyu") : nullptr;
}

float BrixListView::rootScale() {
    Node* ui = getUINode();
    return ui ? ui->getScale() : 1.0f;
}

void BrixListView::onEnter() {
    // The list's own listener, ahead of the scene's views; not the base view's.
    if (listener_) removeTouchListener(listener_);
    listener_ = addFixedTouchListener(kTouchPriority);
    if (Node* ui = getUINode()) homePosition_ = ui->getPosition();
    Node::onEnter();
}

void BrixListView::onExit() {
    removeTouchListener(listener_);
    // A finger still down on the strip when it goes (its pop-up closed, the scene changed)
    // ends here: the strip lets go and a drag out ends with the list.
    if (table_) table_->stopScrolling();
    draggingOut_ = false;
    touchedIcon_ = nullptr;
    BrixDropView::onExit();
}

void BrixListView::removeTable() {
    if (!table_) return;
    table_->setDataSource(nullptr);
    table_->setTableDelegate(nullptr);
    if (table_->getParent()) table_->removeFromParent();
    table_ = nullptr;
}

void BrixListView::addIconView(Icons icons, int direction) {
    removeTable();
    icons_ = std::move(icons);
    direction_ = direction;
    Node* quyu = area();
    if (!quyu) return;

    // Made empty and filled once set up, so that every cell is measured by the table's rules.
    auto table = TableView::create(nullptr, quyu->getContentSize());
    if (!table) return;
    table->setDirection(direction == LIST_VERTICAL ? engine::ScrollView::Direction::Vertical
                                                   : engine::ScrollView::Direction::Horizontal);
    table->setVerticalFillOrder(TableView::FillOrder::TopDown);
    table->setPosition(Vec2());
    table->setTableDelegate(this);
    table->setDataSource(this);
    // Touches come through the list, which tells scrolls from drags out.
    table->setTouchEnabled(false);
    table_ = table;
    table_->reloadData();
    table_->setContentOffset(firstOffset());

    quyu->addChild(table_);
    float s = rootScale();
    // The table covers the area exactly while its cells are measured in layout units.
    if (s != 0) quyu->setScale(1 / s);
    table_->setScale(s);
}

Vec2 BrixListView::firstOffset() const {
    if (!table_) return Vec2();
    // A vertical table shows its first icons at the top: the lowest offset.
    return direction_ == LIST_VERTICAL ? Vec2(0, table_->minContainerOffset().y) : Vec2();
}

Vec2 BrixListView::lastOffset() const {
    if (!table_) return Vec2();
    return direction_ == LIST_VERTICAL ? Vec2() : Vec2(table_->minContainerOffset().x, 0);
}

int BrixListView::numberOfCellsInTableView(TableView*) { return static_cast<int>(icons_.size()); }

Size BrixListView::getIconSize(int idx) {
    if (idx < 0 || idx >= static_cast<int>(icons_.size())) return Size();
    const Size& icon = icons_[static_cast<size_t>(idx)]->getContentSize();
    Node* quyu = area();
    if (!table_ || !quyu) return icon;
    const Size& q = quyu->getContentSize();
    if (direction_ == LIST_VERTICAL) return Size(q.width, std::max(kMinCell, icon.height));
    return Size(std::max(kMinCell, icon.width), q.height);
}

Size BrixListView::tableCellSizeForIndex(TableView*, int idx) { return getIconSize(idx); }

RefPtr<TableViewCell> BrixListView::tableCellAtIndex(TableView* table, int idx) {
    if (TableViewCell* used = table->cellAtIndex(idx)) return used;
    // A cell scrolled out earlier serves again; emptied, it is as good as a new one.
    RefPtr<TableViewCell> cell = table->dequeueCell();
    if (cell)
        cell->removeAllChildrenWithCleanup(false);
    else
        cell = TableViewCell::create();
    Size size = getIconSize(idx);
    cell->setContentSize(size);
    if (idx >= 0 && idx < static_cast<int>(icons_.size())) {
        BrixListIconView* icon = icons_[static_cast<size_t>(idx)].get();
        RefPtr<Node> keep(icon);
        if (icon->getParent()) icon->removeFromParentAndCleanup(false);
        cell->addChild(icon);
        icon->setPosition(size.width / 2, size.height / 2);
    }
    return cell;
}

void BrixListView::tableCellTouched(TableView*, TableViewCell* cell) {
    if (!cell) return;
    int idx = cell->getIdx();
    if (idx < 0 || idx >= static_cast<int>(icons_.size())) return;
    // onClick may replace the icons; the tapped one and the set it belonged to stay alive.
    Icons icons = icons_;
    RefPtr<BrixListIconView> tapped = icons[static_cast<size_t>(idx)];
    tapped->onClick();
    for (auto& icon : icons) icon->onClickEffect(icon == tapped);
}

void BrixListView::onListVisible(bool show) {
    Node* ui = getUINode();
    if (!table_ || !ui) return;
    Node* bg = ui->getChildByName("bg");
    Size b = bg ? bg->getContentSize() : Size();
    float sx = ui->getScaleX(), sy = ui->getScaleY();
    bool vertical = direction_ == LIST_VERTICAL;
    ui->stopAllActions();
    if (show) {
        setVisible(true);
        if (!placed_) {
            ui->setPosition(homePosition_ + (vertical ? Vec2(b.width * sx, 0) : Vec2(0, b.height * sy)));
            placed_ = true;
        }
        ui->runAction(engine::MoveTo::create(kSlideSeconds, homePosition_));
        return;
    }
    Vec2 away = homePosition_ + (vertical ? Vec2(b.width * sx + kHideBeyond, 0) : Vec2(0, b.height * sy));
    ui->runAction(engine::Sequence::create({engine::DelayTime::create(kHideDelay),
                                            engine::MoveTo::create(kSlideSeconds, away),
                                            engine::CallFunc::create([this] { setVisible(false); })}));
}

void BrixListView::onRunEndSlideStart() {
    if (!table_) return;
    table_->reloadData();
    table_->setContentOffset(lastOffset());
    table_->setContentOffsetInDuration(firstOffset(), kSlideSeconds);
}

void BrixListView::showIcons(Icons icons) {
    setIsDroped(true);
    if (icons.size() > 1) {
        addIconView(std::move(icons), LIST_VERTICAL);
        onListVisible(true);
        onRunEndSlideStart();
    } else {
        onListVisible(false);
    }
}

// --- touches

bool BrixListView::onTouchBegan(engine::Touch* touch) {
    if (!table_) return false;
    // A newer finger on the strip takes over: the table lets the one before go, untapped.
    if (table_->isTouching() && table_->getTouchId() != touch->getId() && claimsOtherTouch(touch)) table_->letGo();
    if (!table_->onTouchBegan(touch)) return false;
    touchStart_ = touch->getLocation();
    draggingOut_ = false;
    int idx = table_->indexAtPoint(touchStart_);
    touchedIcon_ = idx >= 0 && idx < static_cast<int>(icons_.size()) ? icons_[static_cast<size_t>(idx)] : nullptr;
    return true;
}

void BrixListView::onTouchMoved(engine::Touch* touch) {
    if (draggingOut_) {
        onDropListMoved(touch);
        return;
    }
    if (!table_) return;
    if (getIsDroped() && touchedIcon_ && touchedIcon_->getIconNum() >= 0) {
        Vec2 d = touch->getLocation() - touchStart_;
        float pulled = direction_ == LIST_VERTICAL ? std::fabs(d.x) : std::fabs(d.y);
        if (pulled > kPullDistance * rootScale()) {
            // The table lets go without a fling: no tap for this touch, and the strip stops
            // (a strip running on would recycle the held icon's cell).
            table_->letGo();
            draggingOut_ = true;
            onDropListBegan(touch);
            return;
        }
    }
    table_->onTouchMoved(touch);
}

void BrixListView::endTouch(engine::Touch* touch, bool cancelled) {
    if (draggingOut_) {
        draggingOut_ = false;
        onDropListEnded(touch);
        return;
    }
    if (!table_) return;
    if (cancelled)
        table_->onTouchCancelled(touch);
    else
        table_->onTouchEnded(touch);
}

// Another finger on the strip while one is at work is held and ignored; elsewhere it plays on.
bool BrixListView::claimsOtherTouch(engine::Touch* touch) {
    return table_ && table_->isVisibleInTree() && table_->getViewRectInWorld().containsPoint(touch->getLocation());
}

void BrixListView::onTouchEnded(engine::Touch* touch) { endTouch(touch, false); }
void BrixListView::onTouchCancelled(engine::Touch* touch) { endTouch(touch, true); }

void BrixListView::onDropListBegan(engine::Touch* touch) {
    if (!touchedIcon_) return;
    setDropNode(touchedIcon_.get());
    onDropBegin(touch, touchedIcon_->getFileName(), false, false);
}

void BrixListView::onDropListMoved(engine::Touch* touch) { onDropMove(touch); }

void BrixListView::onDropListEnded(engine::Touch* touch) {
    RefPtr<BrixListIconView> dragged = touchedIcon_;
    Icons icons = icons_;
    for (auto& icon : icons) icon->onClickEffect(icon == dragged);
    if (engine::Sprite* view = getDropingView()) view->setVisible(false);
    if (dragged) dragged->onClick();
    onDropEnd(touch);
}

}  // namespace game
