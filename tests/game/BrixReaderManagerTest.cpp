// Layouts and skeletons scaled and placed on the window by the SCALETYPE and ALIGNTYPE rules.
#include <gtest/gtest.h>

#include <fstream>

#include "../engine/ServicesSupport.h"
#include "../engine/TestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/TimelineAction.h"
#include "game/framework/BrixDragonBonesManager.h"
#include "game/framework/BrixReaderManager.h"
#include "game/stage/BrixScreenManager.h"

using namespace game;
using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// Loads layouts and skeletons through their managers and compares scale and position with values
// worked out by hand for a 1080 by 1920 window. The scale is derived from the window and the
// design size, and the alignment then shares out the space the scaled design leaves. Tables run
// through the rules, including numbers outside the enums. Further tests step time to check
// playback, or point the file root at a temporary folder to see what a failed load returns.
const char* kSample = "sample/sample.csb";

// The layout tables are worked out for a 1080x1920 window.
class ReaderManagerTest : public enginetest::SceneTest {
protected:
    // Set in the constructor because gtest runs it before SetUp(), so the size is in place when
    // the base class sets up.
    ReaderManagerTest() { windowSize = {1080, 1920}; }
};

// A twentieth of a pixel of tolerance absorbs float rounding in the scaled sizes; the label tells
// which table row failed.
void expectAt(const Node* n, float x, float y, const std::string& what) {
    EXPECT_NEAR(n->getPositionX(), x, 0.05) << what;
    EXPECT_NEAR(n->getPositionY(), y, 0.05) << what;
}

TEST_F(ReaderManagerTest, BackgroundCoversAndForegroundFits) {
    RefPtr<Node> bg = BrixReaderManager::getNodeFromStudio(kSample, ALIGN_CENTER, SCALE_BIG, 680, 1024);
    // The ratios are 1080 / 680 = 1.588 and 1920 / 1024 = 1.875, and the larger one covers the
    // window. The design becomes 1275 wide, so centring puts its left edge at (1080 - 1275) / 2 =
    // -97.5, and nothing is left over in height.
    EXPECT_FLOAT_EQ(bg->getScaleX(), 1.875f);
    EXPECT_FLOAT_EQ(bg->getScaleY(), 1.875f);
    expectAt(bg, -97.5f, 0, "big");
    // The node comes back without a parent, so the caller has to add it to a scene.
    EXPECT_EQ(bg->getParent(), nullptr);
    EXPECT_NE(bg->getChildByName("moon"), nullptr);

    RefPtr<Node> fg = BrixReaderManager::getNodeFromStudio680_1024(kSample, ALIGN_CENTER, SCALE_SMALL);
    EXPECT_NEAR(fg->getScaleX(), 1.5882, 1e-4);
    EXPECT_NEAR(fg->getScaleY(), 1.5882, 1e-4);
    // The smaller ratio fits the width exactly and makes the design about 1626.4 high; half of the
    // remaining 293.6 goes below it.
    expectAt(fg, 0, (1920 - 1024 * 1080.0f / 680) / 2, "small");
    EXPECT_NEAR(fg->getPositionY(), 146.8, 0.05);
}

// SCALE_FULL stretches the axes separately and may distort the picture, while FULL_X and FULL_Y
// apply one axis's ratio to both. The numbers 0 and 7 name no rule and leave the scale at 1.
TEST_F(ReaderManagerTest, EveryScaleRule) {
    struct Case {
        int scale;
        float sx, sy;
    } cases[] = {
        {SCALE_NONE, 1, 1},
        {SCALE_BIG, 1.875f, 1.875f},
        {SCALE_SMALL, 1080 / 680.0f, 1080 / 680.0f},
        {SCALE_FULL, 1080 / 680.0f, 1.875f},
        {SCALE_FULL_X, 1080 / 680.0f, 1080 / 680.0f},
        {SCALE_FULL_Y, 1.875f, 1.875f},
        {0, 1, 1},
        {7, 1, 1},
    };
    for (const auto& c : cases) {
        RefPtr<Node> n = BrixReaderManager::getNodeFromStudio(kSample, ALIGN_NONE, static_cast<SCALETYPE>(c.scale), 680, 1024);
        EXPECT_FLOAT_EQ(n->getScaleX(), c.sx) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(n->getScaleY(), c.sy) << "scale " << c.scale;
        // Without an alignment the position stays at the origin, whatever the scale.
        expectAt(n, 0, 0, "scale " + std::to_string(c.scale));
    }
}

TEST_F(ReaderManagerTest, EveryAlignRule) {
    // Unscaled on 1080 x 1920: 400 pixels spare across, 896 up.
    struct Case {
        int align;
        float x, y;
    } cases[] = {
        {ALIGN_NONE, 0, 0},         {ALIGN_CENTER, 200, 448},      {ALIGN_LEFT_BOTTOM, 0, 0},
        {ALIGN_LEFT_TOP, 0, 896},   {ALIGN_LEFT_CENTER, 0, 448},   {ALIGN_TOP_CENTER, 200, 896},
        {ALIGN_RIGHT_BOTTOM, 400, 0}, {ALIGN_RIGHT_TOP, 400, 896}, {ALIGN_RIGHT_CENTER, 400, 448},
        {ALIGN_BOTTOM_CENTER, 200, 0}, {0, 0, 0},                  {11, 0, 0},
    };
    // The position is that of the design's lower left corner: the full spare space for right or
    // top, half of it for a centre, nothing for left or bottom. Unknown numbers place nothing.
    for (const auto& c : cases) {
        RefPtr<Node> n = BrixReaderManager::getNodeFromStudio(kSample, static_cast<ALIGNTYPE>(c.align), SCALE_NONE, 680, 1024);
        expectAt(n, c.x, c.y, "align " + std::to_string(c.align));
    }
    // The design size handed in is what is placed, not the layout's own size; x and y scales count apart.
    RefPtr<Node> n = BrixReaderManager::getNodeFromStudio(kSample, ALIGN_RIGHT_TOP, SCALE_FULL, 340, 512);
    // Stretched by 1080 / 340 and 1920 / 512, the design fills the window on both axes, so even
    // the top right corner leaves no space to shift by.
    EXPECT_FLOAT_EQ(n->getScaleX(), 1080 / 340.0f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 3.75f);
    expectAt(n, 0, 0, "full stretch to the top right");
}

// Covers a file that exists but is refused and one that is absent. Callers get a node either way
// and need no null check for it.
TEST_F(ReaderManagerTest, UnreadableLayoutsGiveAnEmptyNodeOfTheDesignSize) {
    enginetest::TempDir dir;
    std::ofstream(dir / "broken.csb") << R"({"format": "toothfairy-layout", "version": 2, "root": {}})";
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::string oldRoot = fu->getResourceRoot();
    fu->setResourceRoot(dir.path());
    for (const char* file : {"broken.csb", "absent.csb"}) {
        // Created anew in each round, so the count of one error belongs to this file alone.
        enginetest::LogCapture log;
        RefPtr<Node> n = BrixReaderManager::getNodeFromStudio(file, ALIGN_CENTER, SCALE_SMALL, 680, 1024);
        ASSERT_TRUE(n) << file;
        EXPECT_EQ(n->getChildrenCount(), 0u) << file;
        EXPECT_EQ(n->getContentSize(), engine::Size(680, 1024)) << file;
        // The empty node is still scaled and aligned by the design size, exactly like a layout
        // that did load.
        expectAt(n, 0, 146.8f, file);
        EXPECT_EQ(log.errorsContaining(file), 1) << file;
        RefPtr<Node> a = BrixReaderManager::getActionNodeFromStudio(file, ALIGN_NONE, SCALE_NONE, true);
        EXPECT_EQ(a->getChildrenCount(), 0u) << file;
        // No timeline is attached after a failed load, so code that fetches one must be ready for
        // null.
        EXPECT_EQ(engine::studio::TimelineAction::getFrom(a), nullptr) << file;
    }
    // FileUtils is a shared instance, so the old root is put back for the tests that follow.
    fu->setResourceRoot(oldRoot);
}

// Two copies of one layout run side by side, which also shows that their timelines keep separate
// positions.
TEST_F(ReaderManagerTest, ActionNodePlaysItsTimelineOnceOrInALoop) {
    RefPtr<Node> once = BrixReaderManager::getActionNodeFromStudio(kSample, ALIGN_NONE, SCALE_NONE, false);
    RefPtr<Node> loop = BrixReaderManager::getActionNodeFromStudio(kSample, ALIGN_NONE, SCALE_NONE, true);
    scene->addChild(once);
    scene->addChild(loop);
    auto* tOnce = engine::studio::TimelineAction::getFrom(once);
    auto* tLoop = engine::studio::TimelineAction::getFrom(loop);
    ASSERT_NE(tOnce, nullptr);
    ASSERT_NE(tLoop, nullptr);
    auto* lampOnce = dynamic_cast<engine::Sprite*>(once->getChildByName("lamp"));
    auto* lampLoop = dynamic_cast<engine::Sprite*>(loop->getChildByName("lamp"));
    ASSERT_TRUE(lampOnce && lampLoop);
    Node* moonOnce = once->getChildByName("moon");

    frames(90);  // frame 90 of 120: the lamp switched on at 80, the moon on its way down
    EXPECT_EQ(lampOnce->getPictureName(), "sample/lamp_on.png");
    EXPECT_NEAR(moonOnce->getPositionY(), 870, 1e-3);

    frames(40);  // 130: the once-play stands on frame 120, the loop is 10 frames into round two
    // A single play stops on its last frame and holds that pose, instead of jumping back to the
    // start.
    EXPECT_FALSE(tOnce->isPlaying());
    EXPECT_FLOAT_EQ(tOnce->getCurrentFrame(), 120);
    EXPECT_NEAR(moonOnce->getPositionY(), 860, 1e-3);
    EXPECT_EQ(lampOnce->getPictureName(), "sample/lamp_on.png");
    EXPECT_TRUE(tLoop->isPlaying());
    EXPECT_NEAR(tLoop->getCurrentFrame(), 10, 1e-3);
    // In the second round the lamp is off again, as frame 10 comes before the switch at 80.
    EXPECT_EQ(lampLoop->getPictureName(), "sample/lamp_off.png");

    // Named ranges through the timeline found on the root.
    ASSERT_TRUE(tOnce->play("twinkle", false));
    frames(60);
    EXPECT_FLOAT_EQ(tOnce->getCurrentFrame(), 60);
    EXPECT_FALSE(tOnce->isPlaying());
}

// Skeletons are placed by their origin, not by a lower left corner: centred means the middle of
// the window. At the top or bottom the origin sits half a scaled design height inside the edge,
// 1.588 * 512 = 813.2 pixels. The corner alignments in the table leave the view at 0, 0, unlike
// those for layouts.
TEST_F(ReaderManagerTest, SkeletonViewPlacementTable) {
    const float sy = 1080 / 680.0f;
    struct Case {
        int align;
        float x, y;
    } cases[] = {
        {ALIGN_CENTER, 540, 960},           {ALIGN_TOP_CENTER, 540, 1920 - sy * 512},
        {ALIGN_BOTTOM_CENTER, 540, sy * 512}, {ALIGN_NONE, 0, 0},
        {ALIGN_RIGHT_TOP, 0, 0},            {ALIGN_LEFT_BOTTOM, 0, 0},
    };
    for (const auto& c : cases) {
        RefPtr<DragonBonesView> v = BrixDragonBonesManager::getActionNodeFromDragonBones(
            "dragonbone/emo/emo_ske.json", "dragonbone/emo/emo_tex.json", static_cast<ALIGNTYPE>(c.align),
            SCALE_SMALL, -1);
        ASSERT_TRUE(v);
        EXPECT_NEAR(v->getScaleY(), sy, 1e-4);
        expectAt(v, c.x, c.y, "align " + std::to_string(c.align));
    }
}

TEST_F(ReaderManagerTest, SkeletonViewPlaysTheFirstAnimationWithItsOwnFactory) {
    RefPtr<DragonBonesView> a = BrixDragonBonesManager::getActionNodeFromDragonBones(
        "dragonbone/emo/emo_ske.json", "dragonbone/emo/emo_tex.json", ALIGN_NONE, SCALE_NONE, -1);
    RefPtr<DragonBonesView> b = BrixDragonBonesManager::getActionNodeFromDragonBones(
        "dragonbone/emo/emo_ske.json", "dragonbone/emo/emo_tex.json", ALIGN_NONE, SCALE_NONE, 1);
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->getArmatureDisplay(), nullptr);
    ASSERT_NE(b->getArmatureDisplay(), nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(a->getArmatureDisplay()->getPosition(), Vec2(0, 0));
    // The views hold separate skeleton data although both were loaded from the same files.
    EXPECT_NE(a->getFactory().getSkeletonData(), b->getFactory().getSkeletonData());
    scene->addChild(a);
    scene->addChild(b);
    // Five seconds is more than two rounds of the animation, enough to tell endless play from a
    // single one.
    frames(60 * 5);  // "dream" is 2 s long
    EXPECT_EQ(a->getArmatureDisplay()->getAnimationName(), "dream");
    EXPECT_TRUE(a->getArmatureDisplay()->isPlaying()) << "the file's count: forever";
    EXPECT_FALSE(b->getArmatureDisplay()->isPlaying()) << "once";
}

TEST_F(ReaderManagerTest, UnloadableSkeletonGivesAnEmptyViewStillPlaced) {
    enginetest::TempDir dir;
    // The slot refers to a parent that the file does not define, so the JSON itself parses but no
    // skeleton can be built from it.
    std::ofstream(dir / "bad_ske.json") << R"({"armature": [{"name": "a", "slot": [{"parent": "nobody"}]}]})";
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::string oldRoot = fu->getResourceRoot();
    fu->setResourceRoot(dir.path());
    for (const char* ske : {"bad_ske.json", "absent_ske.json"}) {
        enginetest::LogCapture log;
        RefPtr<DragonBonesView> v = BrixDragonBonesManager::getActionNodeFromDragonBones(
            ske, "absent_tex.json", ALIGN_CENTER, SCALE_BIG, -1);
        ASSERT_TRUE(v) << ske;
        EXPECT_EQ(v->getChildrenCount(), 0u) << ske;
        // The view exists but holds no display, so this pointer has to be checked before use.
        EXPECT_EQ(v->getArmatureDisplay(), nullptr) << ske;
        // Scale and position do not depend on the skeleton: 1920 / 1024 = 1.875, with the origin
        // in the middle of the window.
        EXPECT_FLOAT_EQ(v->getScale(), 1.875f) << ske;
        expectAt(v, 540, 960, ske);
        EXPECT_EQ(log.errorsContaining(ske), 1) << ske;
    }
    fu->setResourceRoot(oldRoot);
}

}  // namespace
