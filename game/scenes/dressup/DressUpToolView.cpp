/*
 * Runs the two-page bar and links it to the item list. The name of a tapped tool is looked up in
 * the wardrobe table, and the type found there goes to the parent DressUpView. Which pages show is
 * worked out again and again from their positions, so it follows a swipe without the paging code
 * having to report it.
 */
#include "game/scenes/dressup/DressUpToolView.h"

#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/scenes/dressup/DressUpList.h"
#include "game/scenes/dressup/DressUpView.h"

namespace game {

BRIX_LAYOUT_CONTRACT("4_ui.csb", "bg", "tool/tool1/toufa", "tool/tool1/lizi", "tool/tool1/chibang",
                     "tool/tool1/lianyiqun", "tool/tool2/xiezi", "tool/tool2/toushi", "tool/tool2/shouchi");

engine::RefPtr<DressUpToolView> DressUpToolView::create() {
    auto bar = engine::createNode<DressUpToolView>();
    if (!bar) return nullptr;
    bar->setDropType(TOOL_DROP_PULL);
    bar->setCurrentPage(1);
    bar->setLastPage(1);
    return bar;
}

void DressUpToolView::onRun() {
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_BOTTOM_CENTER, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
    setMaxPage(kPages);
    onInitPage(false);
}

void DressUpToolView::onEnter() {
    MoveToolView::onEnter();
    // Settles the pages at once; the scheduled call then repeats the check while they move.
    onShowPagesOverBar();
    schedule([this](float) { onShowPagesOverBar(); }, "pages_over_bar");
}

void DressUpToolView::onShowPagesOverBar() {
    engine::Node* pages = getToolNode();
    if (!pages) return;
    for (auto& page : pages->getChildren()) {
        // A page's place on the bar is the container's offset plus its own. With a width of 680, a
        // page at 340 is shown and one at 680 is hidden; the margin of 1 also hides a page that
        // rounding has left at 679.99.
        float x = pages->getPositionX() + page->getPositionX();
        page->setVisible(x > -kPageWidth + 1 && x < kPageWidth - 1);
    }
}

void DressUpToolView::onToolClick(engine::Touch*) {
    BrixSoundManager::getInstance()->onPlayEffect(kTapSound);
    onInitTool();
    onToolClickMove();
    engine::Node* tool = getClickNode();
    const DressUpCategory* row = tool ? findDressUpCategory(tool->getName()) : nullptr;
    auto* scene = dynamic_cast<DressUpView*>(getParent());
    if (row && scene) scene->onAddList(row->type);
}

}  // namespace game
