#pragma once
// Item lists: the strip of item pictures at the edge of a decoration or mini-game screen. The
// child scrolls it, taps an item to apply it, or pulls an item sideways out of the strip and
// drags it onto the picture. BrixListView owns the engine's table view (as its data source and
// delegate) and decides for every touch whether it scrolls or drags an item out;
// BrixListIconView is one item.
//
// Layout contract: the list's UI node (as a rule "list.csb") has a child "quyu", the area the
// table fills, and a child "bg", the strip's background, whose width sets how far the strip
// slides away when hidden.
#include <string>
#include <vector>

#include "engine/scene/TableView.h"
#include "game/widgets/BrixDropView.h"

namespace game {

enum LIST_DIRECTION {
    LIST_VERTICAL = 1,    // scrolls up and down, index 0 at the top; items are pulled out sideways
    LIST_HORIZONTAL = 2,  // scrolls sideways; items are pulled out up or down
};

class BrixListView;

class BrixListIconView : public BrixBaseView {
public:
    static constexpr const char* kIconName = "icon";
    // The margin around an item picture: 14 % on each side.
    static constexpr float kMargin = 1.28f;

    static engine::RefPtr<BrixListIconView> create() { return engine::createNode<BrixListIconView>(); }

    // Applies the item; after a tap, or after a drag out of the list was let go (then the
    // list's hidden dragging view still stands where the finger was).
    virtual void onClick() {}
    // 0 is a list's clear item; a negative number can be tapped but never dragged out.
    virtual int getIconNum() { return iconNum_; }
    virtual void setIconNum(int num) { iconNum_ = num; }
    virtual int getIconStyle() { return iconStyle_; }
    virtual void setIconStyle(int style) { iconStyle_ = style; }
    virtual BrixListView* getListView() { return listView_; }
    virtual void setListView(BrixListView* list) { listView_ = list; }
    virtual const std::string& getFileName() { return fileName_; }
    virtual void setFileName(const std::string& name) { fileName_ = name; }
    virtual const std::string& getIconName() { return iconName_; }
    virtual void setIconName(const std::string& name) { iconName_ = name; }

    // Shows the item picture `file` (also the picture of the dragging view).
    void addFile(const std::string& file);
    // Grey when selected, white otherwise.
    void onClickEffect(bool selected);

protected:
    ~BrixListIconView() override;

private:
    int iconNum_ = 0;
    int iconStyle_ = 0;
    BrixListView* listView_ = nullptr;
    std::string fileName_;
    std::string iconName_;
};

class BrixListView : public BrixDropView, public engine::TableViewDelegate, public engine::TableViewDataSource {
public:
    static constexpr int kTouchPriority = -1;
    static constexpr float kPullDistance = 60.0f;
    static constexpr float kMinCell = 100.0f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kHideDelay = 0.1f;
    // A hidden vertical strip goes this much further than its own width.
    static constexpr float kHideBeyond = 680.0f;

    using Icons = std::vector<engine::RefPtr<BrixListIconView>>;

    static engine::RefPtr<BrixListView> create() { return engine::createNode<BrixListView>(); }

    // A drag of the touched icon out of the list begins, moves, ends.
    virtual void onDropListBegan(engine::Touch* touch);
    virtual void onDropListMoved(engine::Touch* touch);
    virtual void onDropListEnded(engine::Touch* touch);
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}
    engine::Size tableCellSizeForIndex(engine::TableView* table, int idx) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, int idx) override;
    int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    // Whether icons may be dragged out of the list.
    virtual bool getIsDroped() { return isDroped_; }
    virtual void setIsDroped(bool droped) { isDroped_ = droped; }

    // Installs `icons` (the list keeps them) and builds a new table in "quyu".
    void addIconView(Icons icons, int direction);
    // A cell is never shorter (vertical) or narrower (sideways) than 100.
    engine::Size getIconSize(int idx);
    // Slides the strip in (from beside its home the first time) or out, then hides it.
    void onListVisible(bool show);
    // The strip rolls back from its last icons to its first over 0.5 s.
    void onRunEndSlideStart();
    // A fresh vertical strip of draggable `icons` slides in and rolls back to its first; with
    // one icon or none there is nothing to choose and the strip slides out instead.
    void showIcons(Icons icons);

    engine::TableView* getTableView() const { return table_.get(); }
    const Icons& getIcons() const { return icons_; }
    BrixListIconView* getTouchedIcon() const { return touchedIcon_.get(); }
    bool getIsDraggingOut() const { return draggingOut_; }
    const engine::Vec2& getHomePosition() const { return homePosition_; }
    int getDirection() const { return direction_; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    bool claimsOtherTouch(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

protected:
    ~BrixListView() override;

private:
    engine::Node* area();
    float rootScale();
    void removeTable();
    void endTouch(engine::Touch* touch, bool cancelled);
    // The content offset that shows the first / the last icons.
    engine::Vec2 firstOffset() const;
    engine::Vec2 lastOffset() const;

    engine::RefPtr<engine::TableView> table_;
    Icons icons_;
    engine::Vec2 homePosition_;
    engine::Vec2 touchStart_;
    bool draggingOut_ = false;
    int direction_ = LIST_VERTICAL;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    engine::RefPtr<BrixListIconView> touchedIcon_;
    bool placed_ = false;
    bool isDroped_ = false;
};

}  // namespace game
