#include "game/shell/GameApp.h"

#include <optional>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/Memory.h"
#include "engine/driver/Facts.h"
#include "engine/driver/Options.h"
#include "engine/io/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture.h"
#include "game/framework/SavedKeys.h"
#include "game/host/HostChoice.h"
#include "game/privacy/YinSiView.h"
#include "game/privacy/YinSiZhengCeManager.h"
#include "game/promotion/ParentGateView.h"
#include "game/shell/BrixMain.h"
#include "game/shell/ShellViews.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

namespace {
// What the command line asks the desktop host to report.
DesktopHostConfig desktopHostConfig() {
    const auto& options = engine::driver::current();
    DesktopHostConfig config;
    if (options.installed) config.installed = *options.installed;
    config.language = options.language;
    if (options.bannerHeight) config.bannerHeight = *options.bannerHeight;
    config.noAds = options.noAds;
    return config;
}
}  // namespace

engine::GraphicsContextRequest GameAppDelegate::graphicsContextRequest() const {
    engine::GraphicsContextRequest r;
    r.redBits = r.greenBits = r.blueBits = r.alphaBits = 8;
    r.depthBits = 24;
    r.stencilBits = 8;
    r.multisamples = 0;
    return r;
}

bool GameAppDelegate::didFinishLaunching() {
    auto* app = engine::Application::getInstance();
    if (!app->hasView() && !app->createView("My Game")) return false;
    auto* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    // The curtain purges the caches at each scene change; the pictures of the scenes left
    // most recently stay decoded up to a budget the device's memory allows, so that going
    // back and forth (the map between the steps) decodes little.
    auto* textures = engine::TextureCache::getInstance();
    textures->setUnusedKeepBytes(engine::TextureCache::keepBytesForMemoryClass(engine::memoryClassMb()));
    // Inside a JVM the Java host answers through the JNI bridge; on a desktop the desktop host.
    installHost(desktopHostConfig());
    // Stores' family and kids categories keep every way out of the game behind a grown-up.
    BrixSDKManager::setLeaveGate(nullptr);
    if (engine::Settings::getInstance()->getParentGate())
        BrixSDKManager::setLeaveGate([](std::function<void()> leave) { ParentGateView::open(std::move(leave)); });
    engine::facts::provideInt("scene", [] { return BrixScreenManager::getInstance()->getCurrentScene(); });
    setUpStage();
    // A first start shows the consent dialog at once: no picture is decoded on the way to its
    // first frame. The worker decodes the dialog's pictures first, then the rest the launch asks
    // for (the global buttons, hidden behind the dialog); each shows once it is in.
    std::optional<engine::TextureCache::DecodeLater> later;
    if (!savedkeys::getYinSiAgree()) {
        YinSiView::preloadPictures();
        later.emplace();
    }
    BrixMain main;
    main.onRun();
    YinSiZhengCeManager::getInstance()->addYinSiHttp();
    if (savedkeys::getYinSiAgree()) {
        BrixScreenManager::getInstance()->changeScene(SCENE_LOGO, false);
    } else {
        BrixMainLayer::getInstance()->addUINode(createConsentDialog());
    }
    return true;
}

void GameAppDelegate::didEnterBackground() {
    // Whoever comes back is not the grown-up who was asked.
    ParentGateView::closeOpen();
    engine::Director::getInstance()->stopAnimation();
}

void GameAppDelegate::willEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    if (savedkeys::getYinSiAgree()) return;
    BrixMainLayer* main = BrixMainLayer::getInstance();
    // The recorded view is only touched while it is still one of the layer's children.
    engine::Node* old = main->getUINode();
    for (auto& child : main->getChildren()) {
        if (child.get() == old) {
            main->removeChild(old, true);
            break;
        }
    }
    main->setUINode(nullptr);
    main->addUINode(createConsentDialog());
}

}  // namespace game
