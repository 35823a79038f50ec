/*
 * Connects the stage to the concrete views: setUpStage hands over one table entry per scene plus
 * hooks for dialogs and buttons, so the stage can create them without knowing their classes. An
 * entry holds a factory for the view, a function listing its files, and an optional step to run as
 * the scene is built. Two further table functions hold back scene changes and clean up on
 * teardown.
 */
#include "game/shell/ShellViews.h"

#include "game/framework/BrixBaseView.h"
#include "game/framework/BrixData.h"
#include "game/framework/TrophyManager.h"
#include "game/privacy/YinSiView.h"
#include "game/privacy/YinSiZhengCeKuangView.h"
#include "game/progress/MapView.h"
#include "game/progress/TrophyView.h"
#include "game/promotion/MoreGamesView.h"
#include "game/promotion/ParentGateView.h"
#include "game/promotion/PingFenManager.h"
#include "game/promotion/PingFenView.h"
#include "game/promotion/TuiChuView.h"
#include "game/scenes/box/BoxView.h"
#include "game/scenes/dressup/DressUpView.h"
#include "game/scenes/opendoor/OpenDoorView.h"
#include "game/scenes/show/ShowView.h"
#include "game/scenes/taketooth/TakeToothView.h"
#include "game/shell/HomeView.h"
#include "game/shell/LogoView.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"
#include "game/stage/StageHooks.h"
#include "game/widgets/BrixHeadManager.h"

namespace game {

namespace {

// View must offer static create() and sceneFiles(). With no onBuild the entry keeps its default
// instead of being given a null function pointer.
template <class View>
SceneEntry scene(void (*onBuild)() = nullptr) {
    SceneEntry e;
    e.createView = [] { return engine::RefPtr<engine::Node>(View::create()); };
    e.files = &View::sceneFiles;
    if (onBuild) e.onBuild = onBuild;
    return e;
}

void screenStars() { BrixEffectLayer::getInstance()->setIsScreenStar(true); }

void buildHome() {
    BrixSDKManager::showBanner();
    // The flag lets onAllInit run on the first visit home and skips it when the player returns;
    // the banner and the stars are asked for on each visit.
    if (!BrixData::getInstance()->getFirstHome()) {
        BrixSDKManager::onAllInit();
        BrixData::getInstance()->setFirstHome(true);
    }
    screenStars();
}

void buildMap() {
    PingFenManager::getInstance()->check_add_pingfen();
    BrixSDKManager::showBanner();
}

// The map's own files, and the rating prompt's when its check will bring it up.
SceneFiles mapFiles() {
    // The list is made afresh on each call, so the rating prompt is judged by its state at that
    // moment, and the additions do not leak into MapView's own list.
    SceneFiles f = MapView::sceneFiles();
    if (PingFenManager::getInstance()->isPromptDue()) {
        f.layouts.push_back(PingFenView::kLayout);
        f.pictures.push_back(BrixBaseView::kGrayPicture);
    }
    return f;
}

SceneTable sceneTable() {
    SceneTable t;
    SceneEntry logo;
    // Filled by hand because LogoView has no sceneFiles(), which the template needs.
    logo.createView = [] { return engine::RefPtr<engine::Node>(LogoView::create()); };
    t.scenes[SCENE_LOGO] = logo;
    t.scenes[SCENE_HOME] = scene<HomeView>(&buildHome);
    t.scenes[SCENE_MAP] = scene<MapView>(&buildMap);
    // Has to follow the line above, which puts MapView::sceneFiles here; this replaces it with the
    // list that can include the prompt.
    t.scenes[SCENE_MAP].files = &mapFiles;
    t.scenes[SCENE_OPENDOOR] = scene<OpenDoorView>(&BrixSDKManager::showBanner);
    t.scenes[SCENE_TAKETOOTH] = scene<TakeToothView>(&BrixSDKManager::showBanner);
    t.scenes[SCENE_BOX] = scene<BoxView>(&BrixSDKManager::showBanner);
    t.scenes[SCENE_DRESSUP] = scene<DressUpView>(&BrixSDKManager::showBanner);
    t.scenes[SCENE_SHOW] = scene<ShowView>(&BrixSDKManager::showBanner);
    t.scenes[SCENE_TROPHY] = scene<TrophyView>([] {
        screenStars();
        BrixSDKManager::showBanner();
    });
    // A newly won trophy holds every change but the one to the shelf.
    t.holdsChange = [](int32_t to) { return to != SCENE_TROPHY && TrophyManager::getInstance()->getIsNewOpenTrophy(); };
    // Hint hands live on the effect layer, apart from the scene's view.
    t.onTeardown = [] {
        BrixHeadManager::getInstance()->removeClickHead();
        BrixHeadManager::getInstance()->removeMoveHead(MOVEHEAD_REMOVE);
    };
    return t;
}

}  // namespace

void setUpStage() {
    setSceneTable(sceneTable());
    StageHooks& hooks = stageHooks();
    hooks.exitDialog = &createExitDialog;
    hooks.closeOnBack = &ParentGateView::closeOpen;
    hooks.policyViewer = [] { return engine::RefPtr<engine::Node>(YinSiZhengCeKuangView::create()); };
    // Read while the button layer is built. If the hook is filled later, that layer has already
    // gone on without the button.
    hooks.moreGamesButton = [] {
        auto button = MoreGamesBtnView::create();
        MoreGamesButton made;
        // Taken before the move below empties the pointer. The view pointer does not own the
        // button; node does, so view is valid only as long as node's object lives.
        made.view = button.get();
        made.node = std::move(button);
        return made;
    };
}

engine::RefPtr<engine::Node> createConsentDialog() { return YinSiView::create(); }

engine::RefPtr<engine::Node> createExitDialog() { return TuiChuView::create(); }

}  // namespace game
