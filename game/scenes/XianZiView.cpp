#include "game/scenes/XianZiView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"

namespace game {

BRIX_LAYOUT_CONTRACT("xianzi.csb", "**/ren/shenti", "**/ren/shenti/gebo/shou/mobang");

void XianZiView::onRun() {
    using namespace engine;
    auto ui = BrixReaderManager::getActionNodeFromStudio(kLayout, ALIGN_BOTTOM_CENTER, SCALE_SMALL, true);
    if (!ui) return;
    addChild(ui);
    setUINode(ui);
    Vec2 home = ui->getPosition();
    // She starts beyond the right edge.
    ui->setPositionX(Director::getInstance()->getWinSize().width + home.x);
    ui->runAction(Sequence::create(
        {DelayTime::create(kArrivalDelay), EaseBackOut::create(MoveTo::create(kFlightSeconds, home)),
         RepeatForever::create(Sequence::create({MoveTo::create(kFloatSeconds, home + Vec2(0, kFloatHeight)),
                                                 MoveTo::create(kFloatSeconds, home)}))}));
}

}  // namespace game
