#pragma once
#include <stdlib.h>
// A fresh game per test: every singleton dropped, a headless 540x960 frame, an in-process
// host the test fills, and game time advanced in exact 1/60 s steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/bridge/HostRegistry.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/event/EventDispatcher.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/framework/BrixBaseView.h"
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
        if (!realResourceRoot.empty()) engine::FileUtils::getInstance()->setResourceRoot(realResourceRoot);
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

    // From here on the resource tree lacks `paths` (relative to its root, such as
    // "apps/tuichu_shu.csb"): the rest is linked from the real tree. Undone after the test.
    void hideResources(const std::vector<std::string>& paths) {
        auto* files = engine::FileUtils::getInstance();
        if (realResourceRoot.empty()) realResourceRoot = files->getResourceRoot();
        std::filesystem::path mirror = dataDir / "res-without";
        std::filesystem::remove_all(mirror);
        linkAllBut(realResourceRoot, mirror, paths, "");
        files->setResourceRoot(mirror.string());
    }

    std::filesystem::path dataDir;
    engine::KeyValueStore* store = nullptr;
    std::unique_ptr<engine::HeadlessBackend> backend;
    engine::HostRegistry host;
    game::GameAppDelegate delegate;

private:
    static void linkAllBut(const std::filesystem::path& from, const std::filesystem::path& to,
                           const std::vector<std::string>& hidden, const std::string& prefix) {
        std::filesystem::create_directories(to);
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            std::string name = entry.path().filename().string();
            std::string path = prefix + name;
            if (std::find(hidden.begin(), hidden.end(), path) != hidden.end()) continue;
            bool holdsHidden = std::any_of(hidden.begin(), hidden.end(),
                                           [&](const std::string& h) { return h.rfind(path + "/", 0) == 0; });
            if (holdsHidden)
                linkAllBut(entry.path(), to / name, hidden, path + "/");
            else
                std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), to / name);
        }
    }
    std::string realResourceRoot;
};

// A view that claims every touch and counts them, to see what gets through to it.
class CountingView : public game::BrixBaseView {
public:
    static engine::RefPtr<CountingView> create() { return engine::createNode<CountingView>(); }
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Host calls of that method, or callbacks of that name, in a recording.
inline size_t countRecords(const engine::BridgeRecorder& r, const std::string& method,
                           engine::BridgeRecord::Kind kind = engine::BridgeRecord::Kind::Call) {
    size_t n = 0;
    for (auto& rec : r.records())
        if (rec.kind == kind && rec.method == method) ++n;
    return n;
}

// The callbacks in a recording, in order.
inline std::vector<std::string> callbackNames(const engine::BridgeRecorder& r) {
    std::vector<std::string> out;
    for (auto& rec : r.records())
        if (rec.kind == engine::BridgeRecord::Kind::Callback) out.push_back(rec.method);
    return out;
}

}  // namespace gametest
