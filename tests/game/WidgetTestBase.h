#pragma once
// A running scene with the main and effect layers (where dragging views and hint hands go),
// the game's search paths, touches sent through the event dispatcher, and the sound record.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "tests/game/GameFixture.h"

namespace gametest {

class WidgetTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (windowSize.width != 540 || windowSize.height != 960)
            backend = std::make_unique<engine::HeadlessBackend>(windowSize);
        auto* files = engine::FileUtils::getInstance();
        files->addSearchPath("common");
        files->addSearchPath("sound");
        files->addSearchPath("particle");
        scene = engine::Scene::create();
        scene->addChild(game::BrixMainLayer::getInstance());
        scene->addChild(game::BrixEffectLayer::getInstance());
        director()->runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        GameTest::TearDown();
    }
    static engine::EventDispatcher* events() { return director()->getEventDispatcher(); }
    static void down(engine::Vec2 p) { events()->touchBegan(1, p); }
    static void move(engine::Vec2 p) { events()->touchMoved(1, p); }
    static void up(engine::Vec2 p) { events()->touchEnded(1, p); }
    // The centre of a node's box, in window coordinates, and a tap there.
    static engine::Vec2 at(engine::Node* node) { return node->getWorldBoundingBox().center(); }
    static void tapAt(engine::Node* node) { tap(at(node)); }
    // Down at `from`, ten moves to `to`, up there; a frame after each move.
    static void drag(engine::Vec2 from, engine::Vec2 to) {
        down(from);
        for (int i = 1; i <= 10; ++i) {
            move(from + (to - from) * (static_cast<float>(i) / 10));
            frames(1);
        }
        up(to);
    }
    static engine::Node* effects() { return game::BrixEffectLayer::getInstance(); }
    static engine::Node* dropView() { return effects()->getChildByName("drop_view"); }
    static engine::Node* main() { return game::BrixMainLayer::getInstance(); }
    static float smallScale() { return game::BrixScreenManager::getScreenSmallScale680_1024(); }
    static bool played(const std::string& name) {
        const auto& r = engine::AudioEngine::getInstance()->getRecord();
        return std::any_of(r.begin(), r.end(), [&](const engine::SoundEvent& e) {
            return e.kind == engine::SoundEvent::Kind::Started && e.name == name;
        });
    }
    // How often the effect started since the fixture began.
    static int soundCount(const std::string& name) {
        const auto& r = engine::AudioEngine::getInstance()->getRecord();
        return static_cast<int>(std::count_if(r.begin(), r.end(), [&](const engine::SoundEvent& e) {
            return e.kind == engine::SoundEvent::Kind::Started && e.name == name;
        }));
    }
    // The particle systems on the effect layer.
    static std::vector<engine::ParticleSystem*> particleSystems() {
        std::vector<engine::ParticleSystem*> out;
        for (auto& c : effects()->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(c.get())) out.push_back(p);
        return out;
    }

    engine::Size windowSize{540, 960};
    engine::RefPtr<engine::Scene> scene;
};

}  // namespace gametest
