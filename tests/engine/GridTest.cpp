// The grid node and the tiled fade-out: which tiles go first, that all are gone by the end,
// and what the frame shows meanwhile.
#include <gtest/gtest.h>

#include "DrawingSupport.h"
#include "TestSupport.h"
#include "engine/action/GridActions.h"
#include "engine/scene/GridNode.h"

using namespace engine;
using enginetest::DrawingTest;
using enginetest::SceneTest;
using enginetest::kBlack;
using enginetest::near;

TEST_F(SceneTest, TiledFadeOutTakesBottomLeftTilesFirstAndAllByTheEnd) {
    auto grid = GridNode::create();
    scene->addChild(grid);
    grid->runAction(TiledFadeOut::create(1.5, 8, 8));
    frames(1);
    ASSERT_TRUE(grid->hasGrid());
    EXPECT_EQ(grid->getGridCols(), 8);
    EXPECT_EQ(grid->getGridRows(), 8);
    bool bottomLeftWentFirst = false;
    for (int f = 1; f < 90; ++f) {
        // Nearer the bottom-left corner never has more left than farther from it.
        for (int c = 0; c < 8; ++c)
            for (int r = 0; r < 8; ++r) {
                float here = grid->getTileAmount(c, r);
                ASSERT_LE(here, grid->getTileAmount(std::min(c + 1, 7), r)) << "frame " << f;
                ASSERT_LE(here, grid->getTileAmount(c, std::min(r + 1, 7))) << "frame " << f;
            }
        if (grid->getTileAmount(0, 0) < 1 && grid->getTileAmount(7, 7) == 1) bottomLeftWentFirst = true;
        EXPECT_GT(grid->getVisibleTileCount(), 0) << "frame " << f;  // something is left before 1.5 s
        frames(1);
    }
    EXPECT_TRUE(bottomLeftWentFirst);
    EXPECT_EQ(grid->getVisibleTileCount(), 0);  // frame 90: 1.5 s
    EXPECT_EQ(grid->getNumberOfRunningActions(), 0u);
}

TEST(TiledFadeOutCurve, EveryTileGoesFromWholeToGone) {
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r) {
            EXPECT_EQ(TiledFadeOut::tileAmount(c, r, 8, 8, 0), 1.0f);
            EXPECT_EQ(TiledFadeOut::tileAmount(c, r, 8, 8, 1), 0.0f);
        }
    EXPECT_EQ(TiledFadeOut::tileAmount(0, 0, 1, 1, 0.5f), 0.0f);  // a single tile fades on its own
    EXPECT_GT(TiledFadeOut::tileAmount(0, 0, 1, 1, 0.1f), 0.0f);
}

TEST_F(DrawingTest, GridShowsItsChildrenAndTheFadeOutUncoversTheFrame) {
    auto grid = GridNode::create();
    auto red = LayerColor::create({255, 0, 0, 255});
    grid->addChild(red);
    scene->addChild(grid);
    backend->frame();
    EXPECT_TRUE(near(probe(5, 5), {255, 0, 0, 255}));  // no grid: drawn as is

    // The curtain's ending: tiles fade over 1.5 s while a sequence removes the node.
    grid->runAction(TiledFadeOut::create(1.5, 8, 8));
    grid->runAction(Sequence::create({DelayTime::create(1.5), RemoveSelf::create()}));
    backend->frame();
    EXPECT_TRUE(near(probe(50, 50), {255, 0, 0, 255}));  // through the target, still whole
    EXPECT_TRUE(near(probe(95, 95), {255, 0, 0, 255}));
    for (int f = 0; f < 44; ++f) backend->frame();  // 0.75 s
    EXPECT_TRUE(near(probe(3, 3), kBlack, 0));            // the bottom-left corner is uncovered
    EXPECT_TRUE(near(probe(96, 96), {255, 0, 0, 255}));   // the top-right one not yet
    EXPECT_TRUE(near(probe(99, 0), probe(0, 99), 0));     // the other diagonal alike
    for (int f = 0; f < 44; ++f) backend->frame();  // 1.483 s
    EXPECT_NE(grid->getParent(), nullptr);
    backend->frame();
    EXPECT_EQ(grid->getParent(), nullptr);
    EXPECT_TRUE(near(probe(96, 96), kBlack, 0));
}

TEST_F(DrawingTest, GridTilesAreCutFromTheChildrensPicture) {
    // Left half green, right half blue: each tile shows its own part of the picture.
    auto grid = GridNode::create();
    auto green = LayerColor::create({0, 255, 0, 255}, 50, 100);
    auto blue = LayerColor::create({0, 0, 255, 255}, 50, 100);
    blue->setPosition(50, 0);
    grid->addChild(green);
    grid->addChild(blue);
    scene->addChild(grid);
    grid->setGrid(2, 2);
    grid->setTileAmount(1, 1, 0.5f);  // top-right tile: half its size around its centre, half faded
    backend->draw();
    EXPECT_TRUE(near(probe(25, 25), {0, 255, 0, 255}));
    EXPECT_TRUE(near(probe(75, 25), {0, 0, 255, 255}));
    EXPECT_TRUE(near(probe(25, 75), {0, 255, 0, 255}));
    EXPECT_TRUE(near(probe(75, 75), {0, 0, 128, 255}));  // the shrunken tile, half faded
    EXPECT_TRUE(near(probe(55, 95), kBlack, 0));          // outside the shrunken tile
    grid->removeGrid();
    backend->draw();
    EXPECT_TRUE(near(probe(55, 95), {0, 0, 255, 255}));
}
