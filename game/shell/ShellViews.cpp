#include "game/shell/ShellViews.h"

#include "game/framework/BrixBaseView.h"
#include "game/privacy/YinSiView.h"
#include "game/progress/MapView.h"
#include "game/progress/TrophyView.h"
#include "game/promotion/TuiChuView.h"
#include "game/scenes/opendoor/OpenDoorView.h"
#include "game/shell/BrixScreenManager.h"
#include "game/shell/HomeView.h"
#include "game/shell/LogoView.h"

namespace game {

namespace {
// Stands in for a view whose scene or dialog is not part of the game yet.
engine::RefPtr<engine::Node> placeholder(const char* name) {
    auto view = BrixBaseView::create();
    if (view) view->setName(name);
    return view;
}
}  // namespace

engine::RefPtr<engine::Node> createSceneView(int32_t scene) {
    switch (scene) {
        case SCENE_LOGO: return LogoView::create();
        case SCENE_HOME: return HomeView::create();
        case SCENE_MAP: return MapView::create();
        case SCENE_OPENDOOR: return OpenDoorView::create();
        case SCENE_TAKETOOTH: return placeholder("taketooth_view");
        case SCENE_BOX: return placeholder("box_view");
        case SCENE_DRESSUP: return placeholder("dressup_view");
        case SCENE_SHOW: return placeholder("show_view");
        case SCENE_TROPHY: return TrophyView::create();
        default: return nullptr;
    }
}

engine::RefPtr<engine::Node> createConsentDialog() { return YinSiView::create(); }

engine::RefPtr<engine::Node> createExitDialog() { return TuiChuView::create(); }

}  // namespace game
