#include "game/stage/BrixScreenManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixSoundManager.h"
#include "game/stage/BrixSDKManager.h"
#include "game/progress/TrophyManager.h"
#include "game/promotion/PingFenManager.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/LoadingView.h"
#include "game/shell/ScenePictures.h"
#include "game/shell/ShellViews.h"
#include "game/widgets/BrixHeadManager.h"

namespace game {

using namespace engine;

float BrixScreenManager::getScreenBigScale(float w, float h) {
    Size win = Director::getInstance()->getWinSize();
    return std::max(win.width / w, win.height / h);
}

float BrixScreenManager::getScreenSmallScale(float w, float h) {
    Size win = Director::getInstance()->getWinSize();
    return std::min(win.width / w, win.height / h);
}

float BrixScreenManager::getScreenFullScaleX(float w) { return Director::getInstance()->getWinSize().width / w; }

float BrixScreenManager::getScreenFullScaleY(float h) { return Director::getInstance()->getWinSize().height / h; }

bool BrixScreenManager::getScreenNodeVisible(const Node* node) {
    if (!node) return false;
    for (const Node* p = node->getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

void BrixScreenManager::changeScene(int32_t scene, bool withLoading) {
    // A newly won trophy holds every change but the one to the shelf.
    if (scene != SCENE_TROPHY && TrophyManager::getInstance()->getIsNewOpenTrophy()) return;
    currentScene_ = scene;
    ++sceneChanges_;
    if (withLoading) preloadPictures(scene);
    Scene* root = Director::getInstance()->getRunningScene();
    if (scene == SCENE_LOGO) {
        // The logo's own pictures go up in its first frames; the first curtain's and the home
        // scene's are asked for a moment later, so that their uploads do not fall on the same frames.
        if (!root) preloadPictures(SCENE_LOGO);
        else root->runAction(Sequence::create({DelayTime::create(kLogoPreloadDelay), CallFunc::create([this] {
                                                   if (currentScene_ == SCENE_LOGO) preloadPictures(SCENE_LOGO);
                                               })}));
    }
    if (Scene* running = root) {
        running->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create([] {
                                                 BrixSDKManager::showChaYeAds();
                                             })}));
    }
    BrixButtonLayer::getInstance()->onNextVisible(false);
    BrixSDKManager::hideBanner();
    BrixEffectLayer* effects = BrixEffectLayer::getInstance();
    effects->setIsScreenStar(false);
    // Also takes down the curtain of a change still in progress, so only this one completes.
    effects->removeAllChildren();

    if (!withLoading) {
        BrixMainLayer::getInstance()->removeAllChildren();
        BrixBgLayer::getInstance()->removeAllChildren();
        loadingCallBack();
        return;
    }
    auto curtain = LoadingView::create();
    if (!curtain) return;
    effects->addChild(curtain, kLoadingZOrder);
    LoadingView* view = curtain.get();
    curtain->runAction(Sequence::create({
        DelayTime::create(0.3),
        CallFunc::create([this] { clearOldScene(); }),
        DelayTime::create(0.3),
        CallFunc::create([] { Director::getInstance()->purgeCachedData(); }),
        DelayTime::create(0.3),
        CallFunc::create([this] { loadingCallBack(); }),
        DelayTime::create(0.2),
        CallFunc::create([view] { view->onClear(); }),
    }));
}

void BrixScreenManager::preloadPictures(int32_t scene) {
    std::vector<std::string> names;
    if (scene == SCENE_LOGO) {
        // The logo waits for the splash; the first curtain and the home scene come next.
        names = getCurtainPictures();
        for (auto& name : getScenePictures(SCENE_HOME)) names.push_back(std::move(name));
    } else {
        names = getScenePictures(scene);
    }
    TextureCache::getInstance()->preloadImages(names);
}

void BrixScreenManager::clearOldScene() {
    BrixMainLayer::getInstance()->removeAllChildren();
    BrixBgLayer::getInstance()->removeAllChildren();
    BrixUiLayer::getInstance()->removeAllChildren();
    BrixSoundManager::getInstance()->onStopAllEffect();
    BrixHeadManager::getInstance()->removeClickHead();
    BrixHeadManager::getInstance()->removeMoveHead(MOVEHEAD_REMOVE);
}

void BrixScreenManager::loadingCallBack() {
    BrixButtonLayer::getInstance()->changeScene();
    switch (currentScene_) {
        case SCENE_LOGO:
            break;
        case SCENE_HOME:
            BrixSDKManager::showBanner();
            if (!BrixData::getInstance()->getFirstHome()) {
                BrixSDKManager::onAllInit();
                BrixData::getInstance()->setFirstHome(true);
            }
            BrixEffectLayer::getInstance()->setIsScreenStar(true);
            break;
        case SCENE_MAP:
            PingFenManager::getInstance()->check_add_pingfen();
            BrixSDKManager::showBanner();
            break;
        case SCENE_OPENDOOR:
        case SCENE_TAKETOOTH:
        case SCENE_BOX:
        case SCENE_DRESSUP:
        case SCENE_SHOW:
            BrixSDKManager::showBanner();
            break;
        case SCENE_TROPHY:
            BrixEffectLayer::getInstance()->setIsScreenStar(true);
            BrixSDKManager::showBanner();
            break;
        default:
            return;
    }
    auto view = createSceneView(currentScene_);
    BrixMainLayer::getInstance()->addUINode(view);
}

}  // namespace game
