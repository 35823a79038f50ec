// The armature display node: posing over game time, play counts, and slot quads drawn from
// the right atlas pixels with their full transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "DrawingSupport.h"
#include "ServicesSupport.h"
#include "TestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/skeleton/SkeletonReader.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// A 10x scaled bone "card" showing the 4x4 atlas region "card"; the bone turns a quarter
// clockwise over 24 frames (one second) and the file asks for two plays.
const char* kSkeleton = R"({
  "name": "probe", "frameRate": 24,
  "armature": [{
    "name": "board",
    "bone": [
      {"name": "root"},
      {"name": "card", "parent": "root", "transform": {"x": 10, "scX": 10, "scY": 10}}
    ],
    "slot": [{"name": "card", "parent": "card"}],
    "skin": [{"slot": [{"name": "card", "display": [{"name": "card"}]}]}],
    "animation": [{
      "name": "turn", "duration": 24, "playTimes": 2,
      "bone": [{"name": "card", "rotateFrame": [{"duration": 24, "tweenEasing": 0, "rotate": 0}, {"duration": 0, "rotate": 90}]}]
    }]
  }]
})";

// Atlas picture 8x4: a red region on the left that must never show, and the card on the
// right: green top half, blue bottom half.
const char* kAtlas = R"({"name": "probe", "imagePath": "probe_tex.png", "width": 8, "height": 4,
  "SubTexture": [{"name": "red", "x": 0, "y": 0, "width": 4, "height": 4},
                 {"name": "card", "x": 4, "y": 0, "width": 4, "height": 4}]})";

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

RefPtr<Texture2D> atlasPicture() {
    return enginetest::DrawingTest::texture(8, 4, [](int x, int y) { return x < 4 ? kRed : (y < 2 ? kGreen : kBlue); });
}

RefPtr<ArmatureDisplay> makeDisplay(RefPtr<Texture2D> texture) {
    auto ske = std::make_shared<const SkeletonData>(readSkeleton(kSkeleton, "probe"));
    auto atlas = std::make_shared<const TextureAtlasData>(readTextureAtlas(kAtlas, "probe"));
    return ArmatureDisplay::create(ske, "", atlas, std::move(texture));
}

class ArmatureDisplayTest : public enginetest::SceneTest {};

TEST_F(ArmatureDisplayTest, BoneWorldTransformAtAGivenTime) {
    auto d = makeDisplay(nullptr);
    ASSERT_TRUE(d);
    d->setPosition(100, 50);
    scene->addChild(d);
    ASSERT_TRUE(d->play("turn"));
    frames(30);  // half a second: 12 of 24 frames, 45 degrees
    AffineTransform w = d->getBoneWorldTransform("card");
    const float c = 10 * std::cos(degToRad(45));
    Vec2 origin = w.apply({0, 0});
    Vec2 along = w.apply({1, 0});
    EXPECT_NEAR(origin.x, 110, 1e-3);
    EXPECT_NEAR(origin.y, 50, 1e-3);
    // Clockwise in y-up: +x turns towards -y.
    EXPECT_NEAR(along.x, 110 + c, 1e-3);
    EXPECT_NEAR(along.y, 50 - c, 1e-3);
    EXPECT_EQ(d->getBoneWorldTransform("nobody").tx, 100);  // unknown bone: the node's own
}

TEST_F(ArmatureDisplayTest, PlayCountsResolveFromTheFileOrTheCaller) {
    auto d = makeDisplay(nullptr);
    scene->addChild(d);
    struct Case {
        int playTimes;
        int framesRun;
        bool playing;
        int plays;
    } cases[] = {
        {-1, 119, true, 1},   // the file's two plays: still in the second
        {-1, 120, false, 2},  // done after two seconds, on the last frame
        {1, 60, false, 1},
        {0, 600, true, 10},   // forever
        {3, 150, true, 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(d->play("", c.playTimes));
        frames(c.framesRun);
        EXPECT_EQ(d->isPlaying(), c.playing) << c.playTimes << " after " << c.framesRun;
        EXPECT_EQ(d->getPlayback().completedPlays(), c.plays) << c.playTimes << " after " << c.framesRun;
        if (!c.playing) {
            EXPECT_FLOAT_EQ(d->getPlayback().frame(), 24);
        }
    }
    EXPECT_FALSE(d->play("dance"));
    EXPECT_EQ(d->getAnimationName(), "turn");
}

class ArmatureDrawTest : public enginetest::DrawingTest {};

TEST_F(ArmatureDrawTest, SlotsDrawTheirAtlasRegionWithTheSlotTransform) {
    auto d = makeDisplay(atlasPicture());
    ASSERT_TRUE(d);
    d->setPosition(40, 50);  // the card's centre lands at (50, 50), 40 pixels wide
    scene->addChild(d);

    // Setup pose: green above, blue below, nothing red.
    EXPECT_TRUE(enginetest::near(drawAndProbe(50, 60), kGreen));
    EXPECT_TRUE(enginetest::near(probe(50, 40), kBlue));
    EXPECT_TRUE(enginetest::near(probe(50, 75), enginetest::kBlack));
    EXPECT_TRUE(enginetest::near(probe(25, 50), enginetest::kBlack));

    // A quarter turn clockwise at the end of one play: the top goes to the right.
    ASSERT_TRUE(d->play("turn", 1));
    for (int i = 0; i < 60; ++i) backend->step();
    EXPECT_TRUE(enginetest::near(drawAndProbe(60, 50), kGreen));
    EXPECT_TRUE(enginetest::near(probe(40, 50), kBlue));

    // The node's opacity cascades into the slot colour.
    d->setOpacity(128);
    EXPECT_TRUE(enginetest::near(drawAndProbe(60, 50), Color4B(0, 128, 0, 255), 4));
}

TEST_F(ArmatureDisplayTest, FactoryLoadsTheGeneratedSkeletonAndItsAtlas) {
    SkeletonFactory factory;
    ASSERT_NE(factory.loadSkeletonData("dragonbone/emo/emo_ske.json"), nullptr);
    const TextureAtlasData* atlas = factory.loadTextureAtlasData("dragonbone/emo/emo_tex.json");
    ASSERT_NE(atlas, nullptr);
    auto d = factory.buildArmatureDisplay();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getArmatureData().name, "emo");
    ASSERT_TRUE(d->play());
    EXPECT_EQ(d->getAnimationName(), "dream");
    scene->addChild(d);
    frames(60 * 10);
    EXPECT_TRUE(d->isPlaying()) << "dream loops forever";
    EXPECT_GE(d->getPlayback().completedPlays(), 4);
    EXPECT_EQ(factory.buildArmatureDisplay("no_such_armature"), nullptr);

    // Two factories hold two copies.
    SkeletonFactory other;
    other.loadSkeletonData("dragonbone/emo/emo_ske.json");
    EXPECT_NE(other.getSkeletonData(), factory.getSkeletonData());
}

TEST_F(ArmatureDisplayTest, MissingOrMalformedFilesGiveEmptyNodes) {
    enginetest::TempDir dir;
    std::ofstream(dir / "bad_ske.json") << R"({"name": "x", "armature": [{"name": "a", "bone": 5}]})";
    std::ofstream(dir / "none_ske.json") << R"({"name": "x", "armature": []})";
    std::ofstream(dir / "bad_tex.json") << R"({"imagePath": 3})";
    FileUtils* fu = FileUtils::getInstance();
    std::string oldRoot = fu->getResourceRoot();
    fu->setResourceRoot(dir.path());
    for (const char* ske : {"bad_ske.json", "none_ske.json", "absent_ske.json"}) {
        enginetest::LogCapture log;
        RefPtr<Node> n = createArmatureNode(ske, "bad_tex.json");
        ASSERT_TRUE(n) << ske;
        EXPECT_EQ(n->getChildrenCount(), 0u) << ske;
        EXPECT_EQ(dynamic_cast<ArmatureDisplay*>(n.get()), nullptr) << ske;
        EXPECT_EQ(log.errorsContaining(ske), 1) << ske;
    }
    fu->setResourceRoot(oldRoot);
}

}  // namespace
