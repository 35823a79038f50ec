#include "engine/driver/Driver.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Singletons.h"
#include "engine/driver/Session.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Settings.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Texture.h"

namespace engine::driver {

int run(const Options& o, ApplicationDelegate& delegate) {
    Session session(o, delegate);
    // When start() fails no step is made, but finish() is still called, as it supplies the exit
    // status.
    if (session.start())
        while (session.step()) {
        }
    return session.finish();
}

int prepare(int argc, const char* const* argv, Options& options, bool hasDemo) {
    std::string error;
    Settings* settings = Settings::getInstance();
    if (!loadCommandLine(argc, argv, *settings, options, error)) {
        std::fprintf(stderr, "toothfairy: %s\n%s", error.c_str(), usage());
        return 2;
    }
    if (options.demoScene && !hasDemo) {
        std::fprintf(stderr, "toothfairy: this build has no demo scene\n");
        return 2;
    }
    settings->apply();
    ENGINE_LOG_INFO("toothfairy %s", TOOTHFAIRY_VERSION);
    // Without its files the game would start black: one clear error instead.
    FileUtils* files = FileUtils::getInstance();
    if (!files->getResourceError().empty()) {
        std::fprintf(stderr, "toothfairy: the game files '%s' cannot be read: %s\n", files->getResourceRoot().c_str(),
                     files->getResourceError().c_str());
        return 1;
    }
    ENGINE_LOG_INFO("game files: %s '%s'", files->isResourceArchive() ? "the archive" : "the folder",
                    files->getResourceRoot().c_str());
    Label::setDefaultFontPaths(settings->getFontPaths());
    return 0;
}

void shutDown() {
    // Quitting: pending transfers are cancelled, the picture decoder's thread ends, and the
    // store's writes reach the disk now (a Java host's process may live on after the game).
    HttpClient::destroyInstance();
    TextureCache::getInstance()->stopPreloading();
    KeyValueStore::getInstance()->flush();
}

void freshRunState() {
    Director* director = Director::getInstance();
    director->reset();
    singletons::dropAll();
    // A singleton's destructor may have left a scene or an action behind.
    director->reset();
    // A run that ended while paused must not leave the next one silent.
    AudioEngine::getInstance()->resume();
    AudioEngine::getInstance()->stopAllEffects();
    FileUtils::getInstance()->clearSearchPaths();
    Application::getInstance()->reset();
    KeyValueStore::closeInstance();
}

int main(int argc, const char* const* argv, ApplicationDelegate& game, ApplicationDelegate* demo) {
    Options options;
    if (int status = prepare(argc, argv, options, demo != nullptr)) return status;
    // demo cannot be null here when the demo scene is chosen, because prepare() has refused that
    // case with status 2.
    int status = run(options, options.demoScene ? *demo : game);
    shutDown();
    return status;
}

}  // namespace engine::driver
