#pragma once
// Tool bars: the row of big category buttons of a decoration scene. The bar finds the tapped
// tool in its layout ("tool" → groups → tools), tells a tap from a pull, remembers where every
// tool stood so that moved, lifted or turning tools can be put back, and keeps the open
// ("...kai") and closed ("...guan") looks of box-like tools consistent. MoveToolView adds
// pages of tools ("tool1", "tool2", … 680 apart) that the child swipes over "bg", with dots.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/widgets/BrixDropView.h"

namespace game {

// Where one tool stood when the bar entered the scene graph.
struct TOOLPOSITION {
    std::string name;  // group name followed by the tool's name
    int tag = -1;
    engine::Vec2 position;
    float rotation = 0;
};

// When a touch on a tool turns into a drag.
enum TOOL_DROP_TYPE {
    TOOL_DROP_NONE = 0,  // never (also any value but 1 and 2)
    TOOL_DROP_MOVE = 1,  // at the first move
    TOOL_DROP_PULL = 2,  // after a pull of 60 x the small scale away from the bar
};

class ToolView : public BrixDropView {
public:
    static constexpr float kPullDistance = 60.0f;
    // The page dots: the current page's and the others'.
    static constexpr const char* kPageCurrentPicture = "common/page_c.png";
    static constexpr const char* kPageOtherPicture = "common/page_n.png";
    static constexpr int kTapSlop = 50;  // whole points per axis
    static constexpr float kLift = 30.0f;
    static constexpr float kLiftSeconds = 0.2f;

    static engine::RefPtr<ToolView> create() { return engine::createNode<ToolView>(); }

    // Asked when a pull turns into a drag; the subclass sets the drop node and calls
    // onDropBegin, and answers whether it did. By default nothing is dragged.
    virtual bool onToolDropBegan(engine::Touch* touch);
    virtual void onToolDropMoved(engine::Touch* touch);
    virtual void onToolDropEnded(engine::Touch* touch);
    // A tap on the tool that is the click node.
    virtual void onToolClick(engine::Touch* touch);
    virtual void onCloseHeZi(const std::string& name);
    virtual bool getIsVertical() { return isVertical_; }
    virtual void setIsVertical(bool vertical) { isVertical_ = vertical; }
    virtual int getDropType() { return dropType_; }
    virtual void setDropType(int type) { dropType_ = type; }

    // Every tool stopped, shown and put back where it stood, untinted; every box closed.
    void onInitTool();
    // Opens the box whose closed look is `node` (closing all others), closes the box whose open
    // look it is; null closes every box.
    void onDecodeHeZiState(engine::Node* node);
    // The tapped tool rises 30 points over 0.2 s; its shadow hides.
    void onToolClickMove();
    // The dragged tool swings between -20° and 20°, rises, and its shadow hides.
    void onToolClickDropMove();
    // The dragged tool stops and goes back; without one, every tool is put back.
    void onToolClickDropMoveEnd();

    const std::vector<TOOLPOSITION>& getToolHomes() const { return toolHomes_; }
    const engine::Vec2& getTouchStart() const { return touchStart_; }
    // The "tool" node of the layout, null without one.
    engine::Node* getToolNode();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    bool claimsOtherTouch(engine::Touch* touch) override;
    void onEnter() override;
    // The top-most tool under a window point, null when none.
    engine::Node* toolAt(const engine::Vec2& p);

protected:
    ~ToolView() override;
    // Calls `fn(group, tool)` for every tool of every group, in child order.
    template <class Fn>
    void forEachTool(Fn fn);
    const TOOLPOSITION* findHome(engine::Node* tool) const;

private:
    void recordHomes();

    engine::Vec2 touchStart_;
    std::vector<TOOLPOSITION> toolHomes_;
    bool isVertical_ = false;
    int dropType_ = TOOL_DROP_PULL;
    bool homesRecorded_ = false;
};

class MoveToolView : public ToolView {
public:
    static constexpr float kPageWidth = 680.0f;
    static constexpr float kPageSeconds = 0.2f;

    static engine::RefPtr<MoveToolView> create() { return engine::createNode<MoveToolView>(); }

    // Called when the current page has changed.
    virtual void onDecodePage() {}
    virtual int getMaxPage() { return maxPage_; }
    virtual void setMaxPage(int page) { maxPage_ = page; }
    virtual int getCurrentPage() { return currentPage_; }
    virtual void setCurrentPage(int page) { currentPage_ = page; }
    virtual int getLastPage() { return lastPage_; }
    virtual void setLastPage(int page) { lastPage_ = page; }

    // Moves the strip to the current page (animated), or rolls the pages in from the last one;
    // redraws the dots.
    void onInitPage(bool animated);
    // The dots' node, made on first use as a child of the UI node.
    engine::Node* getPageDots();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    bool claimsOtherTouch(engine::Touch* touch) override;

protected:
    ~MoveToolView() override;

private:
    static float pageX(int page) { return (1.0f - static_cast<float>(page)) * kPageWidth; }

    engine::RefPtr<engine::Node> pageDots_;
    int maxPage_ = 0;
    int currentPage_ = 1;
    int lastPage_ = 1;
};

}  // namespace game
