/*
 * Prepares the search paths and saved state, starts the director on one scene, then stacks six
 * singleton layers and two hidden banner sprites on it. Later additions lie in front, so the call
 * order is the drawing order, from the background layer up to the effects and the banner pictures.
 */
#include "game/shell/BrixMain.h"

#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixLocalManager.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixSDKManager.h"

namespace game {

using namespace engine;

namespace {
// A failed layer creation leaves its slot empty; an empty slot is simply not added.
void addLayer(Scene* root, Node* layer) {
    if (layer) root->addChild(layer);
}
}  // namespace

void BrixMain::onRun() {
    auto* files = FileUtils::getInstance();
    files->addSearchPath("common");
    files->addSearchPath("sound");
    files->addSearchPath("particle");

    // Must come before the layers: building the button layer applies the stored sound switch,
    // which also writes the saved state back.
    BrixLocalManager::getInstance()->onReadLocal();

    auto* director = Director::getInstance();
    auto root = Scene::create();
    director->runWithScene(root);

    addLayer(root, BrixBgLayer::getInstance());
    addLayer(root, BrixMainLayer::getInstance());
    addLayer(root, BrixButtonLayer::getInstance());
    addLayer(root, BrixMiniGameLayer::getInstance());
    addLayer(root, BrixUiLayer::getInstance());
    addLayer(root, BrixEffectLayer::getInstance());

    Size win = director->getWinSize();
    float bannerHeight = static_cast<float>(BrixSDKManager::getBannerHeight());
    if (auto backdrop = Sprite::create("hei.png")) {
        backdrop->setAnchorPoint({0.5f, 0});
        backdrop->setPosition(win.width * 0.5f, 0);
        backdrop->setName(BrixSDKManager::kBannerBackdropName);
        // A tenth of the wanted size stretches a picture of 10 by 10 units to fit: at a width of
        // 680 the factor is 68, and 68 * 10 is 680 again.
        backdrop->setScale(win.width * 0.1f, bannerHeight * 0.1f);
        root->addChild(backdrop);
        backdrop->setVisible(false);
    }
    if (auto frame = Sprite::create("ad.png")) {
        frame->setAnchorPoint({0.5f, 1});
        frame->setPosition(win.width * 0.5f, bannerHeight);
        root->addChild(frame);
        frame->setName(BrixSDKManager::kBannerFrameName);
        frame->setVisible(false);
    }
}

}  // namespace game
