#include "game/stage/ScenePictures.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/scene/ParticleLoader.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/studio/LayoutReader.h"
#include "game/privacy/YinSiZhengCeShuPingView.h"
#include "game/progress/MapView.h"
#include "game/progress/TrophyView.h"
#include "game/promotion/AddMoreView.h"
#include "game/promotion/KeFuBtnView.h"
#include "game/promotion/MoreGamesView.h"
#include "game/promotion/PingFenManager.h"
#include "game/promotion/PingFenView.h"
#include "game/promotion/PromotionViews.h"
#include "game/promotion/RateUsView.h"
#include "game/scenes/SaveFaceView.h"
#include "game/scenes/XianZiView.h"
#include "game/scenes/box/BoxListView.h"
#include "game/scenes/box/BoxToolView.h"
#include "game/scenes/box/BoxView.h"
#include "game/scenes/dressup/DressUpList.h"
#include "game/scenes/dressup/DressUpToolView.h"
#include "game/scenes/dressup/DressUpView.h"
#include "game/scenes/opendoor/OpenDoorView.h"
#include "game/scenes/taketooth/TakeToothToolView.h"
#include "game/scenes/taketooth/TakeToothView.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixScreenManager.h"
#include "game/shell/HomeView.h"
#include "game/stage/LoadingView.h"
#include "game/widgets/ToolView.h"

namespace game {

namespace {

// The girl as the dress-up and show scenes draw her, in what she wears now.
void addGirlDecorations(SceneFiles& files) {
    for (const char* key : {SaveFaceView::kTouShi, SaveFaceView::kLiZi, SaveFaceView::kLianYiQun, SaveFaceView::kTouFa,
                            SaveFaceView::kXieZi, SaveFaceView::kChiBang, SaveFaceView::kShouChi}) {
        SaveFaceView::ChoiceFiles choice = SaveFaceView::getChoiceFiles(key);
        for (auto& picture : choice.pictures) files.pictures.push_back(std::move(picture));
        if (!choice.skeleton.empty()) files.atlases.push_back(choice.skeleton + "_tex.json");
    }
}

}  // namespace

SceneFiles getSceneFiles(int32_t scene) {
    SceneFiles f;
    switch (scene) {
        case SCENE_HOME:
            f.layouts = {HomeView::kBackground,  HomeView::kLayout,   KeFuBtnView::kLayout,
                         MoreGamesView::kLayout, AddMoreView::kLayout, YinSiZhengCeShuPingView::kLayout,
                         RateUsView::kLayout};
            f.particles = {MoreGamesView::kParticle};
            f.pictures = {HomeView::kNoticePicture, MoreGamesView::kButtonPicture, MoreGamesView::iconPicture(1),
                          RateUsView::kPicture, BrixEffectLayer::kStarPicture, promotion::kSpinnerPicture};
            break;
        case SCENE_MAP:
            f.layouts = {MapView::kBackground, MapView::kLayout};
            if (PingFenManager::getInstance()->isPromptDue()) {
                f.layouts.push_back(PingFenView::kLayout);
                f.pictures.push_back(BrixBaseView::kGrayPicture);
            }
            break;
        case SCENE_OPENDOOR: f.layouts = {OpenDoorView::kBackground, OpenDoorView::kLayout, XianZiView::kLayout}; break;
        case SCENE_TAKETOOTH:
            f.layouts = {TakeToothView::kBackground, TakeToothView::kLayout, TakeToothToolView::kLayout,
                         XianZiView::kLayout};
            // The dream, the tooth and the dark room come a few steps in.
            f.atlases = {TakeToothView::kDreamAtlas};
            f.pictures = {TakeToothView::kToothPicture, TakeToothView::kDarkPicture};
            break;
        case SCENE_BOX:
            // Every visit starts with an empty box: no decorations.
            f.layouts = {BoxView::kBackground, BoxView::kLayout, BoxToolView::kLayout, BoxListView::kLayout,
                         XianZiView::kLayout};
            break;
        case SCENE_DRESSUP:
            f.layouts = {DressUpView::kBackground, DressUpView::kLayout, DressUpToolView::kLayout,
                         DressUpListView::kLayout};
            f.pictures = {ToolView::kPageCurrentPicture, ToolView::kPageOtherPicture};
            addGirlDecorations(f);
            break;
        case SCENE_SHOW:
            f.layouts = {DressUpView::kBackground, DressUpView::kLayout};
            addGirlDecorations(f);
            break;
        case SCENE_TROPHY:
            f.layouts = {TrophyView::kBackground, TrophyView::kLayout};
            f.pictures = {BrixEffectLayer::kStarPicture};
            break;
        default: break;
    }
    return f;
}

namespace {

// The pictures of one file, read once a run: the resources do not change while the game runs,
// and reading a scene's layouts again would cost the frame of every change 1-2 ms.
const std::vector<std::string>& picturesOf(const std::string& file, std::vector<std::string> (*read)(const std::string&)) {
    static std::unordered_map<std::string, std::vector<std::string>> known;
    auto it = known.find(file);
    if (it == known.end()) it = known.emplace(file, read(file)).first;
    return it->second;
}

std::vector<std::string> layoutPictures(const std::string& file) {
    return engine::studio::listPictures(engine::studio::loadLayout(file));
}
std::vector<std::string> atlasPicture(const std::string& file) { return {engine::skeleton::atlasPictureName(file)}; }
std::vector<std::string> particlePicture(const std::string& file) { return {engine::particlePictureName(file)}; }

}  // namespace

std::vector<std::string> getScenePictures(int32_t scene) {
    SceneFiles files = getSceneFiles(scene);
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (!name.empty() && seen.insert(name).second) out.push_back(name);
    };
    for (const auto& layout : files.layouts)
        for (const auto& picture : picturesOf(layout, &layoutPictures)) add(picture);
    for (const auto& atlas : files.atlases)
        for (const auto& picture : picturesOf(atlas, &atlasPicture)) add(picture);
    for (const auto& particle : files.particles)
        for (const auto& picture : picturesOf(particle, &particlePicture)) add(picture);
    for (const auto& picture : files.pictures) add(picture);
    return out;
}

std::vector<std::string> getCurtainPictures() {
    return {LoadingView::kBackgroundPicture, LoadingView::kNamePicture};
}

}  // namespace game
