#pragma once
#include <stdlib.h>
// A fresh game per test: every singleton dropped, a headless 540x960 frame, an in-process
// host the test fills, and game time advanced in exact 1/60 s steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/bridge/HostRegistry.h"
#include "engine/event/EventDispatcher.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/shell/GameApp.h"
#include "tests/game/GameSingletons.h"

namespace gametest {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        dropGameSingletons();
        engine::FileUtils::getInstance()->clearSearchPaths();
        backend = std::make_unique<engine::HeadlessBackend>(engine::Size(540, 960));
        engine::bridge::setCurrent(&host);
        // Unique per process: test runs of several checkouts and ctest -j share /tmp.
        std::string pattern = (std::filesystem::temp_directory_path() / "tf-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
        store = engine::KeyValueStore::resetInstance(dataDir.string());
        engine::AudioEngine::getInstance()->stopAllEffects();
        engine::AudioEngine::getInstance()->clearRecord();
    }
    void TearDown() override {
        director()->reset();
        dropGameSingletons();
        engine::FileUtils::getInstance()->clearSearchPaths();
        engine::Application::getInstance()->setDelegate(nullptr);
        engine::Application::getInstance()->reset();
        engine::bridge::setCurrent(nullptr);
        backend.reset();
        store->flush();  // nothing left for the writer before the folder goes
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // A new run of the application over the same saved state: everything in memory is
    // dropped and the store is read back from its file.
    void restart() {
        director()->reset();
        dropGameSingletons();
        engine::FileUtils::getInstance()->clearSearchPaths();
        engine::Application::getInstance()->reset();
        store = engine::KeyValueStore::resetInstance(dataDir.string());
    }

    // Launches the game through its application delegate.
    bool launch() {
        engine::Application::getInstance()->setDelegate(&delegate);
        return backend->launch();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::Scene* root() { return director()->getRunningScene(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->stepFrame(1.0 / 60);
    }
    static void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    static void tap(engine::Vec2 p, int id = 1) {
        director()->getEventDispatcher()->touchBegan(id, p);
        director()->getEventDispatcher()->touchEnded(id, p);
    }

    std::filesystem::path dataDir;
    engine::KeyValueStore* store = nullptr;
    std::unique_ptr<engine::HeadlessBackend> backend;
    engine::HostRegistry host;
    game::GameAppDelegate delegate;
};

}  // namespace gametest
