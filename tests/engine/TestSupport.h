#pragma once
// Shared fixture: a fresh Director with a running scene, stepped in fixed 1/60 s frames.
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace enginetest {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        director()->setWinSize(windowSize);
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        director()->reset();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    // Advances n frames of exactly 1/60 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->stepFrame(1.0 / 60);
    }
    static void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    engine::RefPtr<engine::Scene> scene;
    engine::Size windowSize{540, 960};  // a fixture may ask for another before SetUp
};

}  // namespace enginetest
