// One frame with every effect widget, written as a PNG into the build tree
// (tests/screenshots/effects.png) for a look by eye, with a few probes on it.
#include <gtest/gtest.h>

#include <filesystem>

#include "DrawingSupport.h"
#include "engine/action/GridActions.h"
#include "engine/core/Random.h"
#include "engine/scene/GridNode.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/TableView.h"

using namespace engine;
using enginetest::near;

namespace {
class EffectsShot : public ::testing::Test, public TableViewDataSource {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        backend = std::make_unique<HeadlessBackend>(Size(540, 960));
        ASSERT_TRUE(backend->isReady());
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        Director::getInstance()->reset();
        backend.reset();
    }
    int numberOfCellsInTableView(TableView*) override { return 12; }
    Size tableCellSizeForIndex(TableView*, int) override { return {200, 80}; }
    RefPtr<TableViewCell> tableCellAtIndex(TableView* t, int idx) override {
        RefPtr<TableViewCell> cell = t->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->addChild(LayerColor::create({0, 0, 0, 255}, 190, 70), 0, "swatch");
            cell->getChildByName("swatch")->setPosition(5, 5);
        }
        // Cells alternate pink and mint, so reuse shows as a wrong colour.
        cell->getChildByName("swatch")->setColor(idx % 2 ? Color3B(150, 230, 190) : Color3B(240, 150, 200));
        return cell;
    }

    std::unique_ptr<HeadlessBackend> backend;
    RefPtr<Scene> scene;
};
}  // namespace

TEST_F(EffectsShot, EveryWidgetInOneFrame) {
    seedRandom(3);
    scene->addChild(LayerColor::create({30, 30, 70, 255}));

    // A grid node mid-way through the tiled fade-out, over the right half, under the rest.
    auto grid = GridNode::create();
    auto curtain = LayerColor::create({120, 70, 160, 255}, 260, 960);
    curtain->setPosition(280, 0);
    grid->addChild(curtain);
    scene->addChild(grid);
    grid->runAction(TiledFadeOut::create(1.5, 8, 8));


    // A sparkle ring (radius mode, additive) and a fountain (gravity mode).
    ParticleConfig ring;
    ring.mode = ParticleConfig::Mode::Radius;
    ring.maxParticles = 200;
    ring.life = 1.5f;
    ring.startSize = 14;
    ring.endSize = 4;
    ring.startColor = {1, 0.9f, 0.4f, 1};
    ring.endColor = {1, 0.4f, 0.8f, 0};
    ring.angleVar = 180;
    ring.startRadius = 90;
    ring.endRadius = 20;
    ring.rotatePerSecond = 90;
    ring.blend = BlendMode::Additive;
    auto sparkle = ParticleSystem::create(ring);
    sparkle->setPosition(140, 820);
    scene->addChild(sparkle);

    ParticleConfig fountain;
    fountain.maxParticles = 200;
    fountain.life = 1.2f;
    fountain.startSize = 10;
    fountain.startColor = {0.5f, 0.8f, 1, 1};
    fountain.endColor = {0.5f, 0.8f, 1, 0.2f};
    fountain.angle = 90;
    fountain.angleVar = 15;
    fountain.speed = 300;
    fountain.speedVar = 40;
    fountain.gravity = {0, -400};
    auto jet = ParticleSystem::create(fountain);
    jet->setPosition(140, 560);
    scene->addChild(jet);

    // A streak drawn by a node flying an arc.
    auto streak = MotionStreak::create(1.0f, 2, 16, {255, 240, 160}, "");
    scene->addChild(streak);

    // A table of alternating cells in a scroll view's clip, scrolled partway.
    auto table = TableView::create(this, {200, 360});
    table->setPosition(40, 120);
    scene->addChild(table);
    table->setContentOffset({0, table->minContainerOffset().y + 100});

    for (int f = 0; f < 60; ++f) {
        float t = f / 59.0f;
        streak->setPosition(60 + 420 * t, 520 + 120 * std::sin(t * kPi));
        backend->frame();
    }

    std::filesystem::create_directories(TEST_SCREENSHOT_DIR);
    ASSERT_TRUE(backend->saveScreenshot(TEST_SCREENSHOT_DIR "/effects.png"));
    ASSERT_TRUE(enginetest::decodeFile(TEST_SCREENSHOT_DIR "/effects.png"));

    Color4B bg{30, 30, 70, 255};
    // The table: a cell swatch inside the view, nothing of the content above the view.
    Color4B cell = backend->pixelAt(140, 300);
    EXPECT_TRUE(near(cell, {240, 150, 200, 255}) || near(cell, {150, 230, 190, 255}));
    EXPECT_TRUE(near(backend->pixelAt(140, 490), bg));
    // The curtain: gone at its bottom-left, still there at its top-right (after 1 s).
    EXPECT_TRUE(near(backend->pixelAt(285, 5), bg));
    EXPECT_TRUE(near(backend->pixelAt(530, 950), {120, 70, 160, 255}));
    // The streak's newest part, near its end point.
    EXPECT_GT(backend->pixelAt(470, 530).r, 200);
    EXPECT_GT(sparkle->getParticleCount(), 100u);
    EXPECT_GT(jet->getParticleCount(), 100u);
}
