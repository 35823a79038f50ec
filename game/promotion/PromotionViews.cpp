#include "game/promotion/PromotionViews.h"

#include "engine/scene/Sprite.h"
#include "game/privacy/YinSiZhengCeKuangView.h"
#include "game/promotion/AppManager.h"
#include "game/shell/BrixLayers.h"

namespace game::promotion {

bool anotherPromotionIsUp(engine::Node* parent) {
    if (parent && (parent->getChildByName(kAppViewName) || parent->getChildByName(kTuiChuViewName) ||
                   parent->getChildByName(kCaiViewName)))
        return true;
    return BrixUiLayer::getInstance()->getChildByName(kCaiViewName) != nullptr;
}

engine::RefPtr<engine::Sprite> iconSprite(const APP_TYPE& app) {
    if (!app.icon) return nullptr;
    return engine::Sprite::createWithImage(app.icon.get());
}

int unsafeTop() { return YinSiZhengCeKuangView::getUnsafeTop(); }

}  // namespace game::promotion
