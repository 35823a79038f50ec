#include "game/shell/ShellViews.h"

#include "game/framework/BrixBaseView.h"
#include "game/scenes/opendoor/OpenDoorView.h"
#include "game/shell/BrixScreenManager.h"
#include "game/shell/ConsentPlaceholderView.h"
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
        case SCENE_HOME: return placeholder("home_view");
        case SCENE_MAP: return placeholder("map_view");
        case SCENE_OPENDOOR: return OpenDoorView::create();
        case SCENE_TAKETOOTH: return placeholder("taketooth_view");
        case SCENE_BOX: return placeholder("box_view");
        case SCENE_DRESSUP: return placeholder("dressup_view");
        case SCENE_SHOW: return placeholder("show_view");
        case SCENE_TROPHY: return placeholder("trophy_view");
        default: return nullptr;
    }
}

engine::RefPtr<engine::Node> createConsentDialog() { return ConsentPlaceholderView::create(); }

engine::RefPtr<engine::Node> createExitDialog() { return SUIView::create(); }

}  // namespace game
