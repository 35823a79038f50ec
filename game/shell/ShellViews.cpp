#include "game/shell/ShellViews.h"

#include "game/framework/BrixBaseView.h"
#include "game/privacy/YinSiView.h"
#include "game/progress/MapView.h"
#include "game/progress/TrophyView.h"
#include "game/promotion/TuiChuView.h"
#include "game/scenes/box/BoxView.h"
#include "game/scenes/dressup/DressUpView.h"
#include "game/scenes/opendoor/OpenDoorView.h"
#include "game/scenes/show/ShowView.h"
#include "game/scenes/taketooth/TakeToothView.h"
#include "game/stage/BrixScreenManager.h"
#include "game/shell/HomeView.h"
#include "game/shell/LogoView.h"

namespace game {

engine::RefPtr<engine::Node> createSceneView(int32_t scene) {
    switch (scene) {
        case SCENE_LOGO: return LogoView::create();
        case SCENE_HOME: return HomeView::create();
        case SCENE_MAP: return MapView::create();
        case SCENE_OPENDOOR: return OpenDoorView::create();
        case SCENE_TAKETOOTH: return TakeToothView::create();
        case SCENE_BOX: return BoxView::create();
        case SCENE_DRESSUP: return DressUpView::create();
        case SCENE_SHOW: return ShowView::create();
        case SCENE_TROPHY: return TrophyView::create();
        default: return nullptr;
    }
}

engine::RefPtr<engine::Node> createConsentDialog() { return YinSiView::create(); }

engine::RefPtr<engine::Node> createExitDialog() { return TuiChuView::create(); }

}  // namespace game
