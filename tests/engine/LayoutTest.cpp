/*
 * Feeds layout JSON to readLayout and loadLayout and checks the node tree, the timeline and the
 * errors that come back. One embedded layout serves the tests of good input: its tree is read
 * first, then its tracks are evaluated at chosen frames, and its named range is handed to a
 * TimelinePlayback. Broken input is built case by case and must yield an invalid result plus a
 * logged error. The fixture routes error lines from the engine log into a file-level list, which
 * it empties before each test and which the error tests then inspect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/studio/LayoutReader.h"

using namespace engine;
using namespace engine::studio;

namespace {

// Shared by the log observer, which has no fixture object to write to, and the tests. Lines below
// error level are dropped, so the size of the list is the number of errors.
std::vector<std::string> g_errors;
void collectErrors(LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) g_errors.push_back(line);
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_errors.clear();
        log::setObserver(collectErrors);
    }
    // The observer is process-wide, so it is detached here; otherwise it would go on collecting
    // during tests of other fixtures.
    void TearDown() override { log::setObserver(nullptr); }
};

// The timeline runs 60 frames at 30 per second, so 2 s. Its tracks refer to nodes by "id" ("t",
// "l"), not by "name", and the keys of different properties lie on different frames so that each
// one is interpolated on its own.
const char* kLayout = R"({
  "format": "toothfairy-layout", "version": 1,
  "root": {
    "name": "scene", "size": [680, 1024],
    "children": [
      {"type": "sprite", "name": "tooth", "tag": 7, "id": "t", "picture": "1/ya.png", "position": [100, 200],
       "scale": [1.5, 0.5], "rotation": 30, "z": 3, "opacity": 128, "color": [255, 200, 100]},
      {"name": "group", "anchor": [0.25, 1], "visible": false, "children": [
        {"type": "text", "name": "label", "id": "l", "text": "Hello", "fontSize": 32, "textColor": [10, 20, 30],
         "area": [200, 50], "scale": 2}
      ]}
    ]
  },
  "timeline": {
    "frameRate": 30, "duration": 60,
    "ranges": [{"name": "in", "start": 0, "end": 20}, {"name": "out", "start": 40, "end": 60}],
    "tracks": [
      {"node": "t", "position": [[10, 100, 200], [30, 300, 0]], "rotation": [[0, 0], [60, 90]],
       "opacity": [[0, 0], [20, 255]], "color": [[0, 0, 0, 0], [10, 255, 100, 50]],
       "visible": [[0, false], [15, true]], "picture": [[0, "1/a.png"], [20, "1/b.png"]]},
      {"node": "l", "scale": [[0, 1, 1], [60, 3, 2]]}
    ]
  }
})";

// Left-out keys matter here as much as given ones: no "type" gives a plain Node, no "tag" gives
// -1, and no "anchor" gives (0, 0) for the plain root but (0.5, 0.5) for the sprite.
TEST_F(LayoutTest, ReadsTheNodeTreeWithDefaults) {
    LayoutData d = readLayout(kLayout, "fixture");
    ASSERT_TRUE(d.valid);
    EXPECT_TRUE(g_errors.empty());
    const auto& root = d.root;
    EXPECT_EQ(root.type, LayoutNodeType::Node);
    EXPECT_EQ(root.name, "scene");
    EXPECT_EQ(root.contentSize, Size(680, 1024));
    EXPECT_EQ(root.anchor, Vec2(0, 0));
    EXPECT_EQ(root.tag, -1);
    ASSERT_EQ(root.children.size(), 2u);

    const auto& tooth = root.children[0];
    EXPECT_EQ(tooth.type, LayoutNodeType::Sprite);
    EXPECT_EQ(tooth.tag, 7);
    EXPECT_EQ(tooth.picture, "1/ya.png");
    EXPECT_EQ(tooth.position, Vec2(100, 200));
    EXPECT_EQ(tooth.anchor, Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(tooth.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(tooth.scaleY, 0.5f);
    EXPECT_FLOAT_EQ(tooth.rotation, 30);
    EXPECT_EQ(tooth.zOrder, 3);
    EXPECT_EQ(tooth.opacity, 128);
    EXPECT_EQ(tooth.color, Color3B(255, 200, 100));
    EXPECT_TRUE(tooth.visible);

    const auto& group = root.children[1];
    EXPECT_FALSE(group.visible);
    EXPECT_EQ(group.anchor, Vec2(0.25f, 1));
    ASSERT_EQ(group.children.size(), 1u);
    const auto& label = group.children[0];
    EXPECT_EQ(label.type, LayoutNodeType::Text);
    EXPECT_EQ(label.text, "Hello");
    EXPECT_FLOAT_EQ(label.fontSize, 32);
    EXPECT_EQ(label.textColor, Color3B(10, 20, 30));
    EXPECT_EQ(label.textArea, Size(200, 50));
    // The label's scale is the single number 2 instead of a pair, and it has to fill both axes.
    EXPECT_FLOAT_EQ(label.scaleX, 2);
    EXPECT_FLOAT_EQ(label.scaleY, 2);
}

// Numbers are interpolated linearly between the keys on either side, while visibility and pictures
// hold the last key reached. A property without keys stays an empty optional, so a pose says
// nothing about it.
TEST_F(LayoutTest, TrackTweensNumbersAndStepsVisibilityAndPictures) {
    LayoutData d = readLayout(kLayout, "fixture");
    ASSERT_TRUE(d.valid && d.timeline);
    const TimelineData& tl = *d.timeline;
    EXPECT_FLOAT_EQ(tl.frameRate, 30);
    EXPECT_EQ(tl.duration, 60);
    const NodeTimeline* t = tl.findTrack("t");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tl.findTrack("nobody"), nullptr);

    // Before the first key the first value holds; after the last, the last.
    EXPECT_EQ(*evaluateTrack(*t, 0).position, Vec2(100, 200));
    // The keys are at frames 10 and 30, so frame 20 is halfway: x goes 100 to 300 and gives 200, y
    // goes 200 to 0 and gives 100.
    EXPECT_EQ(*evaluateTrack(*t, 20).position, Vec2(200, 100));
    EXPECT_EQ(*evaluateTrack(*t, 59).position, Vec2(300, 0));

    NodePose mid = evaluateTrack(*t, 10);
    // A sixth of the way from 0 to 90 degrees, 10 of 60 frames.
    EXPECT_NEAR(*mid.rotation, 15, 1e-4);
    EXPECT_EQ(*mid.opacity, 128);  // 127.5 rounds up
    EXPECT_EQ(*mid.color, Color3B(255, 100, 50));
    // Halfway to the key at frame 10: 127.5, 50 and 25, with the first rounded up to 128.
    EXPECT_EQ(*evaluateTrack(*t, 5).color, Color3B(128, 50, 25));
    EXPECT_FALSE(mid.scale.has_value());  // no scale keys on this track

    // The change comes exactly on the key's frame: 14.9 still has the value of key 0, and 15
    // already has the new one.
    EXPECT_FALSE(*evaluateTrack(*t, 14.9f).visible);
    EXPECT_TRUE(*evaluateTrack(*t, 15).visible);
    EXPECT_EQ(*evaluateTrack(*t, 19.99f).picture, "1/a.png");
    EXPECT_EQ(*evaluateTrack(*t, 20).picture, "1/b.png");

    NodePose label = evaluateTrack(*tl.findTrack("l"), 30);
    EXPECT_EQ(*label.scale, Vec2(2, 1.5f));
    EXPECT_FALSE(label.position.has_value());
}

// Plays frames over game time in 1/60 s steps.
float playFor(TimelinePlayback& p, int steps) {
    // At the 30 frames per second used below, a step advances half a timeline frame, so 60 steps
    // make 30 frames.
    for (int i = 0; i < steps; ++i) p.step(1.0 / 60);
    return p.frame();
}

TEST_F(LayoutTest, PlaybackOnceStopsOnTheLastFrame) {
    TimelinePlayback once(30, 0, 60, false);  // 2 s long
    EXPECT_FLOAT_EQ(once.frame(), 0);
    EXPECT_NEAR(playFor(once, 60), 30, 1e-3);  // 1 s in
    EXPECT_FALSE(once.isDone());
    EXPECT_FLOAT_EQ(playFor(once, 60), 60);
    EXPECT_TRUE(once.isDone());
    // Stepping on after the end is allowed and leaves the frame clamped at 60.
    EXPECT_FLOAT_EQ(playFor(once, 90), 60);
}

TEST_F(LayoutTest, PlaybackLoopWrapsWithoutDrift) {
    TimelinePlayback loop(30, 0, 60, true);
    EXPECT_NEAR(playFor(loop, 90), 45, 1e-3);    // 1.5 s
    // 75 frames have been played in total, and 75 - 60 = 15.
    EXPECT_NEAR(playFor(loop, 60), 15, 1e-3);    // 2.5 s: wrapped once
    EXPECT_FALSE(loop.isDone());
    // A thousand periods of frame steps still land on the start frame.
    EXPECT_NEAR(playFor(loop, 90 + 120 * 1000), 0, 1e-2);
}

TEST_F(LayoutTest, PlaybackOfANamedRange) {
    LayoutData d = readLayout(kLayout, "fixture");
    ASSERT_TRUE(d.timeline);
    // Points into the timeline owned by d, so d has to outlive every use of it.
    const FrameRange* out = d.timeline->findRange("out");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(d.timeline->findRange("missing"), nullptr);

    TimelinePlayback once(d.timeline->frameRate, out->start, out->end, false);
    EXPECT_FLOAT_EQ(once.frame(), 40);
    EXPECT_NEAR(playFor(once, 20), 50, 1e-3);
    // 40 more steps would lead to frame 70; the range end holds it at 60.
    EXPECT_FLOAT_EQ(playFor(once, 40), 60);
    EXPECT_TRUE(once.isDone());

    // 50 steps are 25 frames, so 40 + 25 = 65 lies 5 beyond the end and wraps to 45, counted from
    // the range start and not from 0.
    TimelinePlayback loop(d.timeline->frameRate, out->start, out->end, true);
    EXPECT_NEAR(playFor(loop, 50), 45, 1e-3);  // 20 frames past the end: wraps within 40..60
    EXPECT_GE(loop.frame(), 40);
}

TEST_F(LayoutTest, MalformedLayoutsGiveAnEmptyResultAndOneError) {
    // Puts a valid header around a root object so that only the part under test is wrong. The
    // second argument is pasted in after the root and therefore has to begin with its own comma.
    auto wrap = [](const std::string& root, const std::string& rest = "") {
        return R"({"format":"toothfairy-layout","version":1,"root":)" + root + rest + "}";
    };
    // Builds a root with 100 levels of children below it. The JSON is well formed, so the depth is
    // the only reason to refuse it.
    std::string deep = "{\"name\":\"n\"";
    for (int i = 0; i < 100; ++i) deep += ",\"children\":[{\"name\":\"n\"";
    for (int i = 0; i < 100; ++i) deep += "}]";
    deep += "}";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not json", "csb\x01\x02"},
        {"truncated", std::string(kLayout).substr(0, 300)},
        {"array at top", "[1, 2]"},
        {"wrong format", R"({"format":"other","version":1,"root":{}})"},
        {"wrong version", R"({"format":"toothfairy-layout","version":2,"root":{}})"},
        {"no root", R"({"format":"toothfairy-layout","version":1})"},
        {"misspelt key", wrap(R"({"name":"a","postion":[1,2]})")},
        {"unknown type", wrap(R"({"type":"button"})")},
        {"sprite without picture", wrap(R"({"type":"sprite"})")},
        {"opacity over 255", wrap(R"({"opacity":300})")},
        {"tag as text", wrap(R"({"tag":"7"})")},
        {"fractional tag", wrap(R"({"tag":1.5})")},
        {"huge number", wrap(R"({"position":[1e400, 0]})")},
        {"position of three", wrap(R"({"position":[1,2,3]})")},
        {"children not an array", wrap(R"({"children":{}})")},
        {"child not an object", wrap(R"({"children":[3]})")},
        {"nesting too deep", wrap(deep)},
        {"duplicate id", wrap(R"({"id":"a","children":[{"id":"a"}]})")},
        {"track for unknown node", wrap(R"({"id":"a"})", R"(,"timeline":{"duration":10,"tracks":[{"node":"b","rotation":[[0,1]]}]})")},
        {"keys not rising", wrap(R"({"id":"a"})", R"(,"timeline":{"duration":10,"tracks":[{"node":"a","rotation":[[5,1],[5,2]]}]})")},
        {"key past the end", wrap(R"({"id":"a"})", R"(,"timeline":{"duration":10,"tracks":[{"node":"a","rotation":[[11,1]]}]})")},
        {"visible as number", wrap(R"({"id":"a"})", R"(,"timeline":{"duration":10,"tracks":[{"node":"a","visible":[[0,1]]}]})")},
        {"range backwards", wrap("{}", R"(,"timeline":{"duration":10,"ranges":[{"name":"r","start":5,"end":2}]})")},
        {"timeline without duration", wrap("{}", R"(,"timeline":{"frameRate":60})")},
        {"zero frame rate", wrap("{}", R"(,"timeline":{"duration":1,"frameRate":0})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so the list is emptied per case to keep the count
        // of one exact.
        g_errors.clear();
        std::string error;
        LayoutData d = readLayout(c.text, "bad.csb", &error);
        // A failure leaves no half-read tree or timeline behind. It is reported twice, in the log
        // with the source name and through the optional error string.
        EXPECT_FALSE(d.valid);
        EXPECT_TRUE(d.root.children.empty());
        EXPECT_FALSE(d.timeline.has_value());
        ASSERT_EQ(g_errors.size(), 1u);
        EXPECT_NE(g_errors[0].find("bad.csb"), std::string::npos);
        EXPECT_FALSE(error.empty());
    }
}

// The bad opacity sits two levels below the root, and the message has to give the names from the
// root down, joined by slashes.
TEST_F(LayoutTest, ErrorsNameTheNodePath) {
    std::string error;
    readLayout(R"({"format":"toothfairy-layout","version":1,"root":{"name":"scene","children":[
        {"name":"hua","children":[{"name":"shuzhi","opacity":-1}]}]}})",
               "x.csb", &error);
    EXPECT_NE(error.find("scene/hua/shuzhi"), std::string::npos) << error;
}

// A file that can't be read ends like a malformed one: an invalid layout and one error with the
// path that was asked for.
TEST_F(LayoutTest, MissingFileIsAnEmptyLayout) {
    LayoutData d = loadLayout("no/such/layout.csb");
    EXPECT_FALSE(d.valid);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find("no/such/layout.csb"), std::string::npos);
}

// The build's runtime tree is found without being told where it is.
TEST_F(LayoutTest, BuiltSampleLayoutLoadsFromTheResourceTree) {
    LayoutData d = loadLayout("sample/sample.csb");
    // The error list may be empty even when the layout is invalid, so it is checked before its
    // first line is printed.
    ASSERT_TRUE(d.valid) << (g_errors.empty() ? "" : g_errors[0]);
    ASSERT_TRUE(d.timeline);
    EXPECT_NE(d.timeline->findRange("twinkle"), nullptr);
    EXPECT_NE(d.timeline->findTrack("lamp"), nullptr);
    EXPECT_EQ(d.root.contentSize, Size(680, 1024));
}

}  // namespace
