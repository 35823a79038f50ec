#include "game/shell/ConsentPlaceholderView.h"

#include "game/framework/SavedKeys.h"
#include "game/shell/BrixScreenManager.h"

namespace game {

void ConsentPlaceholderView::onRun() {
    setName("yinsi_view");
    addGrayLayer();
}

bool ConsentPlaceholderView::onTouchBegan(engine::Touch*) { return !getIsClose(); }

void ConsentPlaceholderView::onTouchEnded(engine::Touch*) {
    if (getIsClose()) return;
    setIsClose(true);
    savedkeys::setYinSiAgree(true);
    // The scene change removes this view; nothing of it may be used after the call.
    BrixScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
}

}  // namespace game
