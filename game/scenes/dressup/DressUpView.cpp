/*
 * Builds the dress-up scene and hands category requests on to its item list. onRun sets up the
 * girl, the tool bar and the list, goes through the seven decoration categories once, and then
 * opens the map entry and the trophy. addGirlLayouts is static and works on the view it is given,
 * so another scene can build the same girl.
 */
#include "game/scenes/dressup/DressUpView.h"

#include "engine/action/Action.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/framework/MapManager.h"
#include "game/framework/TrophyManager.h"
#include "game/scenes/dressup/DressUpList.h"
#include "game/scenes/dressup/DressUpToolView.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/widgets/ToolView.h"

namespace game {

// The girl's layout serves the show scene too.
BRIX_LAYOUT_CONTRACT("4.csb", "girl/toufa", "girl/toushi", "girl/chibang", "girl/lianyiqun", "girl/lizi",
                     "girl/shouchi", "girl/tui_you/jiao_you/xie", "girl/tui_zuo/xie");
BRIX_LAYOUT_CONTRACT("4_bj.csb");

engine::Node* DressUpView::addGirlLayouts(SaveFaceView* view) {
    return view->addSceneLayouts(kBackground, kLayout, ALIGN_CENTER, true);
}

SceneFiles DressUpView::sceneFiles() {
    SceneFiles f;
    f.layouts = {kBackground, kLayout, DressUpToolView::kLayout, DressUpListView::kLayout};
    f.pictures = {ToolView::kPageCurrentPicture, ToolView::kPageOtherPicture};
    addDressFiles(f);
    return f;
}

void DressUpView::onRun() {
    using namespace engine;
    Node* ui = addGirlLayouts(this);
    // Both moves have fixed targets, p raised by 50 and p itself, so a cycle of two seconds ends
    // where it began and the girl does not drift however long the scene runs.
    Vec2 p = ui->getPosition();
    ui->runAction(RepeatForever::create(Sequence::create(
        {MoveTo::create(kFloatSeconds, p + Vec2(0, kFloatHeight)), MoveTo::create(kFloatSeconds, p)})));

    if (auto tool = DressUpToolView::create()) {
        tool_ = tool.get();
        addChild(tool);
    }
    if (auto list = DressUpListView::create()) {
        list_ = list.get();
        addChild(list);
        list->setVisible(false);
    }

    const Vec2 none;
    addTouShi(false, nullptr, none);
    addLiZi(false, nullptr, none);
    addLianYiQun(false, nullptr, none);
    addTouFa(false, nullptr, none);
    addXieZi(false, nullptr, none);
    addChiBang(false, nullptr, none);
    addShouChi(false, nullptr, none);

    // No task to finish here: the child leaves through the map button.
    BrixButtonLayer::getInstance()->onNextVisible(false);
    MapManager::getInstance()->onOpenMap(kMapEntry);
    TrophyManager::getInstance()->onOpenTrophy(kTrophy);
}

void DressUpView::onAddList(int type) {
    // list_ is null until onRun has added the list, and stays so if creating it failed; the
    // request is then dropped.
    if (list_) list_->onAddList(type);
}

}  // namespace game
