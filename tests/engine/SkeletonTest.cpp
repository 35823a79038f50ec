/*
 * Reads DragonBones skeletons and texture atlases from JSON text and checks the parsed data, the
 * poses computed from it and the counting of plays. Most tests parse the same small fixture, a
 * root, an arm and a hand, then ask computePose for a frame and compare points with positions
 * worked out by hand. The file format has y pointing down and the engine has y pointing up, so
 * vertical offsets change sign on reading. The fixture class collects Error lines in g_errors,
 * which lets the malformed inputs be held to exactly one error each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonReader.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// Shared by the whole file: SetUp empties it, and loops over several bad inputs must clear it
// again for each one.
std::vector<std::string> g_errors;
// Lower levels are dropped, so a warning would not upset the tests that count errors.
void collectErrors(LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) g_errors.push_back(line);
}

// Installs the error collector around each test and removes it afterwards, so that other tests in
// the same program do not write into g_errors.
class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_errors.clear();
        log::setObserver(collectErrors);
    }
    void TearDown() override { log::setObserver(nullptr); }
};

// An arm rotating a quarter turn clockwise over 10 frames while the root sinks 20 units
// (DragonBones y points down).
const char* kSkeleton = R"({
  "name": "arm", "frameRate": 10,
  "armature": [{
    "name": "body",
    "bone": [
      {"name": "root"},
      {"name": "arm", "parent": "root", "transform": {"x": 100}},
      {"name": "hand", "parent": "arm", "transform": {"x": 50}}
    ],
    "slot": [{"name": "hand", "parent": "hand", "displayIndex": 0, "color": {"aM": 50}}],
    "skin": [{"name": "", "slot": [{"name": "hand", "display": [
      {"type": "image", "name": "fist", "transform": {"x": 10, "y": 5}},
      {"name": "open"}
    ]}]}],
    "animation": [{
      "name": "wave", "duration": 10, "playTimes": 2,
      "bone": [
        {"name": "arm", "rotateFrame": [{"duration": 10, "tweenEasing": 0, "rotate": 0}, {"duration": 0, "rotate": 90}]},
        {"name": "root", "translateFrame": [{"duration": 10, "tweenEasing": 0}, {"duration": 0, "y": 20}]}
      ],
      "slot": [{"name": "hand",
        "displayFrame": [{"duration": 5, "value": 0}, {"duration": 5, "value": 1}],
        "colorFrame": [{"duration": 10, "tweenEasing": 0, "value": {"aM": 0}}, {"duration": 0}]}]
    }, {
      "name": "hold", "duration": 4,
      "bone": [{"name": "arm", "scaleFrame": [{"duration": 2, "x": 2, "y": 3}, {"duration": 2, "x": 1}]}]
    }]
  }]
})";

// The tolerance leaves room for float rounding in the sines and cosines at coordinates of a
// hundred or so.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST_F(SkeletonTest, ReadsArmatureBonesSlotsSkinsAndAnimations) {
    // The second argument names the source; the malformed cases below look for it in the error
    // line.
    SkeletonData d = readSkeleton(kSkeleton, "fixture");
    ASSERT_FALSE(d.empty());
    EXPECT_TRUE(g_errors.empty());
    const ArmatureData& a = d.armatures[0];
    EXPECT_EQ(a.name, "body");
    EXPECT_FLOAT_EQ(a.frameRate, 10);  // taken from the file when the armature has none
    ASSERT_EQ(a.bones.size(), 3u);
    EXPECT_EQ(a.bones[2].parent, a.findBone("arm"));
    ASSERT_EQ(a.slots.size(), 1u);
    // The slot hangs on the bone "hand", third in the list, so its index is 2.
    EXPECT_EQ(a.slots[0].bone, 2);
    // Colour multipliers are percentages in the file: aM 50 becomes 0.5.
    EXPECT_FLOAT_EQ(a.slots[0].color.alphaMultiplier, 0.5f);
    ASSERT_EQ(a.slots[0].displays.size(), 2u);
    EXPECT_EQ(a.slots[0].displays[0].name, "fist");
    EXPECT_FLOAT_EQ(a.slots[0].displays[0].transform.y, -5);  // y-down file, y-up engine
    const AnimationData* wave = a.findAnimation("wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->duration, 10);
    EXPECT_EQ(wave->playTimes, 2);
    EXPECT_EQ(a.findAnimation("hold")->playTimes, 1);  // the format's default
}

TEST_F(SkeletonTest, EqualSkewsAreAClockwiseRotation) {
    Transform t;
    // Equal skews turn both axes by the same angle, so nothing shears and the matrix must match a
    // plain rotation by 30 degrees.
    t.skewX = t.skewY = 30;
    AffineTransform m = t.toAffine(), r = AffineTransform::rotation(30);
    EXPECT_NEAR(m.a, r.a, 1e-6);
    EXPECT_NEAR(m.b, r.b, 1e-6);
    EXPECT_NEAR(m.c, r.c, 1e-6);
    EXPECT_NEAR(m.d, r.d, 1e-6);
    // Clockwise in y-up space: +x turns towards -y.
    EXPECT_LT(m.apply({1, 0}).y, 0);
}

TEST_F(SkeletonTest, BoneWorldTransformsAtAGivenFrame) {
    SkeletonData d = readSkeleton(kSkeleton, "fixture");
    ASSERT_FALSE(d.empty());
    const ArmatureData& a = d.armatures[0];
    const AnimationData* wave = a.findAnimation("wave");
    int hand = a.findBone("hand");

    // Without an animation the bones stay in their rest pose: 0 for the root, plus 100 for the
    // arm, plus 50 for the hand.
    expectNear(computePose(a, nullptr, 0).boneWorld[hand].apply({0, 0}), {150, 0});

    // Halfway: root 10 units down, arm turned 45 degrees clockwise.
    ArmaturePose half = computePose(a, wave, 5);
    // The hand sits 50 units along an arm turned by 45 degrees, so it is 50 * 0.7071 = 35.36 to
    // the right and as much down from the arm's origin at (100, -10). That puts it near (135.36,
    // -45.36).
    float h = 50 * std::sqrt(0.5f);
    expectNear(half.boneWorld[hand].apply({0, 0}), {100 + h, -10 - h});
    // The hand's own x axis points along the turned arm.
    expectNear(half.boneWorld[hand].applyToVector({1, 0}), {std::sqrt(0.5f), -std::sqrt(0.5f)});

    // At the last key the arm points straight down: the root has sunk 20 and the hand hangs 50
    // lower, which gives y = -70, while x stays at the arm's 100.
    expectNear(computePose(a, wave, 10).boneWorld[hand].apply({0, 0}), {100, -70});
    // Frames past the end hold the last pose.
    expectNear(computePose(a, wave, 25).boneWorld[hand].apply({0, 0}), {100, -70});

    // Keys without tweenEasing hold their value until the next key.
    const AnimationData* hold = a.findAnimation("hold");
    int arm = a.findBone("arm");
    // For an unrotated bone, a is the x scale. The first key lasts 2 frames and has no easing, so
    // at 1.9 its full value of 2 still stands; easing towards the next key would already give
    // about 1.05.
    EXPECT_NEAR(computePose(a, hold, 1.9f).boneWorld[arm].a, 2, 1e-5);
    // A key takes effect exactly at its own start frame.
    EXPECT_NEAR(computePose(a, hold, 2).boneWorld[arm].a, 1, 1e-5);
    EXPECT_NEAR(computePose(a, hold, 2).boneWorld[arm].d, 1, 1e-5);  // a missing y keeps the default 1
}

TEST_F(SkeletonTest, SlotPosesFollowDisplayAndColourTimelines) {
    SkeletonData d = readSkeleton(kSkeleton, "fixture");
    ASSERT_FALSE(d.empty());
    const ArmatureData& a = d.armatures[0];
    const AnimationData* wave = a.findAnimation("wave");

    ArmaturePose early = computePose(a, wave, 0);
    // The display timeline shows index 0 for frames 0 to 5 and switches to index 1 at frame 5.
    EXPECT_EQ(early.slots[0].displayIndex, 0);
    expectNear(early.slots[0].world.apply({0, 0}), {160, -5});  // the fist sits below-right of the hand
    // The first colour key has aM 0 and replaces the slot's own 50 percent.
    EXPECT_FLOAT_EQ(early.slots[0].color.alphaMultiplier, 0);

    ArmaturePose later = computePose(a, wave, 5);
    EXPECT_EQ(later.slots[0].displayIndex, 1);
    // Halfway between aM 0 and a second key without a value, which counts as full colour. Had the
    // slot's own 0.5 been multiplied in as well, this would be 0.25.
    EXPECT_FLOAT_EQ(later.slots[0].color.alphaMultiplier, 0.5f);
    // 0.5 * 255 = 127.5, which rounds up.
    EXPECT_EQ(later.slots[0].color.apply().a, 128);
    // The display "open" has no transform, so it sits exactly on the hand's origin.
    expectNear(later.slots[0].world.apply({0, 0}), later.boneWorld[a.findBone("hand")].apply({0, 0}));
}

TEST_F(SkeletonTest, PlaybackCountsPlaysAndStopsOnTheLastFrame) {
    // Advances in steps of a sixtieth of a second, as a game loop would.
    auto run = [](AnimationPlayback& p, int steps) {
        for (int i = 0; i < steps; ++i) p.step(1.0 / 60);
    };
    AnimationPlayback twice(10, 10, 2);  // one play lasts 1 s
    run(twice, 90);
    // 90 steps are 1.5 s, or 15 frames at 10 per second: one full play of 10 and then 5 into the
    // second.
    EXPECT_NEAR(twice.frame(), 5, 1e-3);
    EXPECT_EQ(twice.completedPlays(), 1);
    EXPECT_FALSE(twice.isDone());
    run(twice, 60);
    EXPECT_TRUE(twice.isDone());
    // 2.5 s lie past the end of two plays, so the frame rests at 10 and does not wrap to 0.
    EXPECT_FLOAT_EQ(twice.frame(), 10);

    // A play count of 0 means without end. 6030 steps make 100.5 s, thus 100 plays and frame 5;
    // the tolerance is wider here because rounding adds up over so many steps.
    AnimationPlayback forever(10, 10, 0);
    run(forever, 60 * 100 + 30);
    EXPECT_FALSE(forever.isDone());
    EXPECT_EQ(forever.completedPlays(), 100);
    EXPECT_NEAR(forever.frame(), 5, 1e-2);

    AnimationPlayback big(10, 10, 3);
    // 1000 s would be 1000 plays, but the count must stop at the three asked for.
    big.step(1000);  // one huge step still ends after three plays
    EXPECT_TRUE(big.isDone());
    EXPECT_EQ(big.completedPlays(), 3);
}

TEST_F(SkeletonTest, AtlasRegionsAndTheirPlaceInTheUntrimmedPicture) {
    TextureAtlasData t = readTextureAtlas(R"({"name":"a","imagePath":"a_tex.png","width":256,"height":128,
      "SubTexture":[{"name":"fist","x":10,"y":20,"width":30,"height":40},
                    {"name":"open","x":100,"y":0,"width":20,"height":10,
                     "frameX":-5,"frameY":-3,"frameWidth":40,"frameHeight":30}]})",
                                          "fixture");
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.imagePath, "a_tex.png");
    const AtlasRegion* fist = t.findRegion("fist");
    ASSERT_NE(fist, nullptr);
    EXPECT_EQ(fist->x, 10);
    EXPECT_EQ(fist->y, 20);
    EXPECT_EQ(fist->width, 30);
    EXPECT_EQ(fist->height, 40);
    // The quad is centred on the untrimmed picture with y up, so 30 x 40 starts at (-15, -20). For
    // "open" the picture is 40 x 30: the left edge is -20 + 5 = -15, and the lower edge is 15 - 3
    // - 10 = 2.
    EXPECT_EQ(fist->localQuad(), Rect(-15, -20, 30, 40));
    // Trimmed 5 from the left and 3 from the top of a 40 x 30 picture.
    EXPECT_EQ(t.findRegion("open")->localQuad(), Rect(-15, 2, 20, 10));
    // An unknown name gives null, so callers have to check before using the region.
    EXPECT_EQ(t.findRegion("none"), nullptr);
}

// The generated skeleton of the build's tree: every display has its region, and the regions lie
// apart inside the atlas picture.
TEST_F(SkeletonTest, GeneratedSkeletonAndAtlasAgree) {
    SkeletonData s = loadSkeleton("dragonbone/emo/emo_ske.json");
    TextureAtlasData t = loadTextureAtlas("dragonbone/emo/emo_tex.json");
    ASSERT_FALSE(s.empty());
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.imagePath, "emo_tex.png");
    const ArmatureData& a = s.armatures[0];
    ASSERT_FALSE(a.animations.empty());
    EXPECT_EQ(a.animations[0].playTimes, 0);  // the dream loops
    // Displays find their picture by name alone, so a name missing from the atlas would leave
    // nothing to draw.
    for (const auto& slot : a.slots)
        for (const auto& d : slot.displays) EXPECT_NE(t.findRegion(d.name), nullptr) << d.name;
    for (size_t i = 0; i < t.regions.size(); ++i) {
        const auto& r = t.regions[i];
        EXPECT_LE(r.x + r.width, t.width);
        EXPECT_LE(r.y + r.height, t.height);
        // Starting at i + 1 compares each pair once and keeps a region from being compared with
        // itself.
        for (size_t j = i + 1; j < t.regions.size(); ++j) {
            const auto& o = t.regions[j];
            // Two rectangles are apart when one ends before the other begins along x or along y.
            // Touching edges count as apart, hence <= and not <.
            bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x || r.y + r.height <= o.y || o.y + o.height <= r.y;
            EXPECT_TRUE(apart) << r.name << " overlaps " << o.name;
        }
    }
}

TEST_F(SkeletonTest, MalformedSkeletonsAreEmptyWithOneError) {
    // Wraps a fragment in an otherwise valid armature named "a", so the fragment is what has to
    // cause the error.
    auto arm = [](const std::string& body) {
        return R"({"armature":[{"name":"a",)" + body + "}]}";
    };
    // The what text labels a failure through SCOPED_TRACE, since the JSON alone would be hard to
    // tell apart.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not json", "\x89PNG"},
        {"truncated", std::string(kSkeleton).substr(0, 200)},
        {"no armature", R"({"name":"x"})"},
        {"armature not an array", R"({"armature":{}})"},
        {"armature without a name", R"({"armature":[{}]})"},
        {"frame rate zero", R"({"frameRate":0,"armature":[{"name":"a"}]})"},
        {"parent listed later", arm(R"("bone":[{"name":"b","parent":"c"},{"name":"c"}])")},
        {"bone named twice", arm(R"("bone":[{"name":"b"},{"name":"b"}])")},
        {"transform x as text", arm(R"("bone":[{"name":"b","transform":{"x":"1"}}])")},
        {"slot on a missing bone", arm(R"("bone":[{"name":"b"}],"slot":[{"name":"s","parent":"q"}])")},
        {"display index as text", arm(R"("bone":[{"name":"b"}],"slot":[{"name":"s","parent":"b","displayIndex":"0"}])")},
        {"skin for a missing slot", arm(R"("skin":[{"slot":[{"name":"s","display":[{"name":"i"}]}]}])")},
        {"animation of a missing bone", arm(R"("animation":[{"name":"n","duration":1,"bone":[{"name":"q"}]}])")},
        {"negative duration", arm(R"("animation":[{"name":"n","duration":-1}])")},
        {"tween easing as text", arm(R"("bone":[{"name":"b"}],"animation":[{"name":"n","duration":1,
            "bone":[{"name":"b","rotateFrame":[{"duration":1,"tweenEasing":"linear"}]}]}])")},
        {"frames as an object", arm(R"("bone":[{"name":"b"}],"animation":[{"name":"n","bone":[{"name":"b","translateFrame":{}}]}])")},
        {"huge frame duration", arm(R"("bone":[{"name":"b"}],"animation":[{"name":"n","bone":[{"name":"b",
            "rotateFrame":[{"duration":900000},{"duration":900000}]}]}])")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_errors.clear();
        SkeletonData d = readSkeleton(c.text, "bad_ske.json");
        EXPECT_TRUE(d.empty());
        // Exactly one: a reader that carried on after the first problem could log several lines
        // for one file.
        ASSERT_EQ(g_errors.size(), 1u);
        // The line must name the file, or nobody could tell which asset is broken.
        EXPECT_NE(g_errors[0].find("bad_ske.json"), std::string::npos);
    }

    // In order: no text, no image path, no regions, a region without a height, a negative
    // position, a region that ends at 4 + 8 = 12 in a picture 8 wide, and a region that is not an
    // object.
    const char* atlases[] = {
        "",
        R"({"SubTexture":[{"name":"a","x":0,"y":0,"width":1,"height":1}]})",
        R"({"imagePath":"a.png"})",
        R"({"imagePath":"a.png","SubTexture":[{"name":"a","x":0,"y":0,"width":1}]})",
        R"({"imagePath":"a.png","SubTexture":[{"name":"a","x":-1,"y":0,"width":1,"height":1}]})",
        R"({"imagePath":"a.png","width":8,"height":8,"SubTexture":[{"name":"a","x":4,"y":4,"width":8,"height":1}]})",
        R"({"imagePath":"a.png","SubTexture":[3]})",
    };
    for (const char* text : atlases) {
        SCOPED_TRACE(text);
        g_errors.clear();
        EXPECT_TRUE(readTextureAtlas(text, "bad_tex.json").empty());
        EXPECT_EQ(g_errors.size(), 1u);
    }
    g_errors.clear();
    // A file that does not exist ends the same way as a malformed one: empty data and a single
    // error.
    EXPECT_TRUE(loadSkeleton("dragonbone/none/none_ske.json").empty());
    EXPECT_EQ(g_errors.size(), 1u);
}

}  // namespace
