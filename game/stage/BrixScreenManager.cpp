#include "game/stage/BrixScreenManager.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"
#include "game/framework/BrixSoundManager.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/LoadingView.h"
#include "game/stage/ScenePictures.h"
#include "game/stage/StageHooks.h"

namespace game {

using namespace engine;

void BrixScreenManager::changeScene(int32_t scene, bool withLoading) {
    // The scene table may hold a change (a newly won trophy holds all but the one to the shelf).
    if (const auto& holds = getSceneTable().holdsChange; holds && holds(scene)) return;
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
    if (const auto& teardown = getSceneTable().onTeardown) teardown();
}

void BrixScreenManager::loadingCallBack() {
    BrixButtonLayer::getInstance()->changeScene();
    const SceneEntry* entry = findScene(currentScene_);
    if (!entry) return;
    if (entry->onBuild) entry->onBuild();
    if (!entry->createView) return;
    BrixMainLayer::getInstance()->addUINode(entry->createView());
}

}  // namespace game
