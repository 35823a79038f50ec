/*
 * Ties the process-wide state of a game benchmark to object lifetime. A ScratchDir has to be
 * declared before the Run that gets its path, so that the folder outlives the run whose key-value
 * store lives in it. Run's constructor clears the singletons first and only then hooks in the host
 * and delegate it owns; its destructor unhooks them again.
 */
#pragma once
// One run of the game for the game benchmarks: fresh singletons, the desktop host, consent
// already given, a headless 540x960 frame, its saved state in a scratch folder.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/bridge/HostRegistry.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "game/framework/SavedKeys.h"
#include "game/host/DesktopHost.h"
#include "game/shell/GameApp.h"
#include "tests/game/GameSingletons.h"

namespace gamebench {

struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tf-game-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs the writable buffer of pattern.
        path = mkdtemp(pattern.data());
    }
    ~ScratchDir() { std::filesystem::remove_all(path); }
};

struct Run {
    explicit Run(const std::string& dataDir) : backend(engine::Size(540, 960)) {
        engine::Director::getInstance()->reset();
        gametest::dropGameSingletons();
        engine::FileUtils::getInstance()->clearSearchPaths();
        engine::KeyValueStore::resetInstance(dataDir);
        game::savedkeys::setYinSiAgree(true);
        desktop.install(host);
        engine::bridge::setCurrent(&host);
        engine::Application::getInstance()->setDelegate(&delegate);
    }
    // Members are destroyed after this body, so the global pointers to host and delegate are
    // cleared while both objects still exist.
    ~Run() {
        engine::Director::getInstance()->reset();
        gametest::dropGameSingletons();
        engine::Application::getInstance()->setDelegate(nullptr);
        engine::Application::getInstance()->reset();
        engine::bridge::setCurrent(nullptr);
    }
    engine::HostRegistry host;
    game::DesktopHost desktop;
    game::GameAppDelegate delegate;
    engine::HeadlessBackend backend;
};

}  // namespace gamebench
