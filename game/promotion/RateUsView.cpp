/*
 * Shows a button at the bottom right and passes each press on to BrixSDKManager::onCommon.
 */
#include "game/promotion/RateUsView.h"

#include "engine/scene/Sprite.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/stage/BrixSDKManager.h"

BRIX_LAYOUT_CONTRACT("rateus/rateus_shu.csb", "common");

namespace game {

using namespace engine;

void RateUsView::onRun() {
    setName("rateus_view");
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_RIGHT_BOTTOM, SCALE_FULL_X);
    setUINode(ui.get());
    addChild(ui);
    // The picture is set in code over the layout's own; a node that is missing or not a Sprite is
    // left as it is.
    if (auto* button = dynamic_cast<Sprite*>(getButton())) button->setTexture(kPicture);
}

Node* RateUsView::getButton() { return getUINode() ? getUINode()->getChildByName("common") : nullptr; }

void RateUsView::onPress() { BrixSDKManager::onCommon(); }

}  // namespace game
