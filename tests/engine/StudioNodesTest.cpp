// Layout data turned into scene nodes, and the timeline action driving them over game time.
#include <gtest/gtest.h>

#include <memory>

#include "ServicesSupport.h"
#include "TestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/LayoutNodes.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/TimelineAction.h"

using namespace engine;
using namespace engine::studio;

namespace {

// Turns layout JSON into live nodes and then drives them with the timeline read from the same
// JSON. readLayout parses the text, buildLayoutNodes makes the tree plus a map from id to node,
// and TimelineAction finds its targets through that map. The first tests check the tree and what
// comes back for bad input; the later ones step the director and read positions, opacity and
// pictures off the nodes. The director advances 1/60 s a step while the timeline counts 30 frames
// a second, so two steps make one timeline frame.
const char* kTree = R"({
  "format": "toothfairy-layout", "version": 1,
  "root": {"name": "scene", "size": [680, 1024], "children": [
    {"type": "sprite", "name": "moon", "tag": 4, "id": "m", "picture": "sample/moon.png", "position": [100, 200],
     "scale": [2, 0.5], "rotation": 30, "z": 3, "opacity": 128, "color": [255, 200, 100]},
    {"type": "sprite", "name": "wide", "picture": "sample/moon.png", "size": [300, 20]},
    {"type": "sprite", "name": "gone", "picture": "sample/no_such_picture.png"},
    {"name": "group", "anchor": [0.25, 1], "size": [50, 60], "visible": false, "z": -2, "children": [
      {"type": "text", "name": "label", "id": "l", "text": "Hello", "fontSize": 20, "textColor": [10, 20, 30],
       "area": [200, 50]}
    ]}
  ]}
})";

class StudioNodesTest : public enginetest::SceneTest {};

TEST_F(StudioNodesTest, BuildsEveryNodeWithItsProperties) {
    // Capturing has to begin before the build, because the missing picture is reported while the
    // nodes are made.
    enginetest::LogCapture log;
    LayoutNodes nodes = buildLayoutNodes(readLayout(kTree, "fixture"));
    ASSERT_TRUE(nodes.root);
    Node* root = nodes.root.get();
    EXPECT_EQ(root->getName(), "scene");
    EXPECT_EQ(root->getContentSize(), Size(680, 1024));
    ASSERT_EQ(root->getChildrenCount(), 4u);

    auto* moon = dynamic_cast<Sprite*>(root->getChildByName("moon"));
    ASSERT_NE(moon, nullptr);
    Texture2D* picture = TextureCache::getInstance()->addImage("sample/moon.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(moon->getContentSize(), picture->getContentSize());  // no size: the picture's
    EXPECT_EQ(moon->getPictureName(), "sample/moon.png");
    EXPECT_EQ(moon->getTag(), 4);
    EXPECT_EQ(moon->getPosition(), Vec2(100, 200));
    // The layout gives no anchor for this sprite, so this is the default, the centre.
    EXPECT_EQ(moon->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(moon->getScaleX(), 2);
    EXPECT_FLOAT_EQ(moon->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(moon->getRotation(), 30);
    EXPECT_EQ(moon->getLocalZOrder(), 3);
    EXPECT_EQ(moon->getOpacity(), 128);
    EXPECT_EQ(moon->getColor(), Color3B(255, 200, 100));
    // An explicit size wins over the picture's own, unlike the moon, which uses the same picture.
    EXPECT_EQ(root->getChildByName("wide")->getContentSize(), Size(300, 20));

    // Negative z draws first.
    Node* group = root->getChildren().front().get();
    EXPECT_EQ(group->getName(), "group");
    EXPECT_FALSE(group->isVisible());
    EXPECT_EQ(group->getAnchorPoint(), Vec2(0.25f, 1));
    EXPECT_EQ(group->getContentSize(), Size(50, 60));

    auto* label = dynamic_cast<Label*>(group->getChildByName("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(label->getDimensions(), Size(200, 50));
    EXPECT_EQ(label->getContentSize(), Size(200, 50));
    // The layout gives three colour numbers; alpha is filled in as 255.
    EXPECT_EQ(label->getTextColor(), Color4B(10, 20, 30, 255));

    // Just the nodes with an "id" enter the map, however deep they sit: the moon under the root
    // and the label inside the group.
    ASSERT_EQ(nodes.byId.size(), 2u);
    EXPECT_EQ(nodes.byId.at("m").get(), moon);
    EXPECT_EQ(nodes.byId.at("l").get(), label);

    // A picture that does not load leaves an empty sprite in its place, and says so.
    auto* gone = dynamic_cast<Sprite*>(root->getChildByName("gone"));
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->getTexture(), nullptr);
    // The error names the node by its path of names from the root, and is logged once.
    EXPECT_EQ(log.errorsContaining("scene/gone: picture sample/no_such_picture.png not found"), 1);
}

TEST_F(StudioNodesTest, MissingAndMalformedFilesGiveEmptyNodes) {
    enginetest::TempDir dir;
    {
        // Well-formed JSON, but opacity 300 lies outside 0..255, so the content is refused. The
        // stream is a temporary: it closes at the end of the statement, and the text is on disk
        // before anything reads it.
        std::ofstream(dir / "broken.csb") << R"({"format": "toothfairy-layout", "version": 1, "root": {"opacity": 300}})";
        std::ofstream(dir / "truncated.csb") << R"({"format": "toothfairy-layout", "version": 1, "root": {)";
    }
    FileUtils* fu = FileUtils::getInstance();
    std::string oldRoot = fu->getResourceRoot();
    // The bare file names below now resolve inside the temporary directory.
    fu->setResourceRoot(dir.path());
    for (const char* name : {"broken.csb", "truncated.csb", "absent.csb"}) {
        enginetest::LogCapture log;
        RefPtr<Node> n = createLayoutNode(name);
        // A value out of range, JSON cut short and an absent file all end alike: a node that is
        // not null, with no children and no timeline, and one error naming the file. Callers can
        // use the result without a null check.
        ASSERT_TRUE(n) << name;
        EXPECT_EQ(n->getChildrenCount(), 0u) << name;
        EXPECT_EQ(TimelineAction::getFrom(n), nullptr) << name;
        EXPECT_EQ(log.errorsContaining(name), 1) << name;
    }
    fu->setResourceRoot(oldRoot);
}

// One node moving from x 0 to 300 over 30 frames at 30 frames a second, with two ranges.
const char* kTimeline = R"({
  "format": "toothfairy-layout", "version": 1,
  "root": {"children": [
    {"name": "a", "id": "a", "position": [5, 5]},
    {"type": "sprite", "name": "lamp", "id": "lamp", "picture": "sample/lamp_off.png"}
  ]},
  "timeline": {"frameRate": 30, "duration": 30,
    "ranges": [{"name": "first", "start": 0, "end": 10}, {"name": "late", "start": 20, "end": 30}],
    "tracks": [
      {"node": "a", "position": [[0, 0, 0], [30, 300, 0]], "opacity": [[0, 255], [30, 0]]},
      {"node": "lamp", "picture": [[0, "sample/lamp_off.png"], [15, "sample/lamp_on.png"]]}
    ]}
})";

// Builds the two-node layout and attaches its timeline, but leaves the root outside the scene.
// Each test adds the root itself, since time does not reach the action before that.
class TimelineActionTest : public enginetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        LayoutData data = readLayout(kTimeline, "fixture");
        ASSERT_TRUE(data.valid);
        LayoutNodes nodes = buildLayoutNodes(data);
        root = nodes.root;
        a = root->getChildByName("a");
        lamp = dynamic_cast<Sprite*>(root->getChildByName("lamp"));
        // The action gets a shared copy of the timeline, because data is gone when SetUp returns.
        auto timeline = std::make_shared<const TimelineData>(*data.timeline);
        root->runAction(TimelineAction::create(timeline, nodes.byId));
        action = TimelineAction::getFrom(root);
        ASSERT_NE(action, nullptr);
    }
    float x() const { return a->getPositionX(); }

    // Owns the tree. The raw pointers below are borrowed from it and stay good while the root
    // keeps its children and its action.
    RefPtr<Node> root;
    Node* a = nullptr;
    Sprite* lamp = nullptr;
    TimelineAction* action = nullptr;
};

TEST_F(TimelineActionTest, StandsOnFrameZeroUntilPlayedAndWaitsForTheScene) {
    EXPECT_FLOAT_EQ(x(), 0);  // frame 0 applied at once, over the authored (5, 5)
    action->gotoFrameAndPlay(0, false);
    frames(20);
    EXPECT_FLOAT_EQ(x(), 0) << "the root is not in the scene yet";
    scene->addChild(root);
    frames(20);  // 1/3 s = 10 frames
    EXPECT_NEAR(x(), 100, 1e-3);
    // A third of the way from 255 to 0: 255 - 85 = 170, with room for rounding to a whole number.
    EXPECT_NEAR(a->getOpacity(), 170, 1);
}

TEST_F(TimelineActionTest, OncePlayStopsOnItsLastFrame) {
    scene->addChild(root);
    int ends = 0;
    action->setLastFrameCallback([&] { ++ends; });
    action->gotoFrameAndPlay(0, false);
    // 59 steps are 29.5 timeline frames, so x is 295 and the play has half a frame left.
    frames(59);
    EXPECT_TRUE(action->isPlaying());
    EXPECT_NEAR(x(), 295, 1e-3);
    frames(1);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_NEAR(x(), 300, 1e-3);
    // Two more seconds must neither move the node nor call the callback again.
    frames(120);
    EXPECT_NEAR(x(), 300, 1e-3);
    EXPECT_FLOAT_EQ(action->getCurrentFrame(), 30);
    EXPECT_EQ(a->getOpacity(), 0);
    EXPECT_EQ(ends, 1);
    // Still on the root, so it can be played again.
    EXPECT_EQ(TimelineAction::getFrom(root), action);
    action->gotoFrameAndPlay(0, false);
    EXPECT_FLOAT_EQ(x(), 0);
    EXPECT_TRUE(action->isPlaying());
}

TEST_F(TimelineActionTest, LoopWrapsWithoutDrift) {
    scene->addChild(root);
    action->gotoFrameAndPlay(0, true);
    frames(70);  // 35 frames: 5 into the second round
    EXPECT_NEAR(x(), 50, 1e-3);
    // 6000 steps are 3000 timeline frames, exactly 100 rounds of 30. The tolerance is wider here
    // because rounding errors add up over so many steps.
    frames(60 * 100);  // a hundred more rounds land on the same frame
    EXPECT_NEAR(x(), 50, 1e-2);
    EXPECT_TRUE(action->isPlaying());
}

TEST_F(TimelineActionTest, NamedRangesPlayOnlyTheirFrames) {
    scene->addChild(root);
    // An unknown range name is refused with false.
    EXPECT_FALSE(action->play("nope", false));
    ASSERT_TRUE(action->play("late", false));
    // Starting a range applies its first frame at once: frame 20 puts x at 200 before any step.
    EXPECT_NEAR(x(), 200, 1e-3);
    // 15 timeline frames, more than the 10 in the range, so the play stops at frame 30.
    frames(30);
    EXPECT_NEAR(x(), 300, 1e-3);
    EXPECT_FALSE(action->isPlaying());

    ASSERT_TRUE(action->play("first", true));
    frames(24);  // 12 frames: 2 into the second round of 0..10
    EXPECT_NEAR(x(), 20, 1e-3);

    // Jumps outside the range being looped and halts it: x stays at 250 through the steps that
    // follow.
    action->gotoFrameAndPause(25);
    frames(10);
    EXPECT_NEAR(x(), 250, 1e-3);
}

TEST_F(TimelineActionTest, PictureKeysSwapTheSpritesPicture) {
    scene->addChild(root);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->getPictureName(), "sample/lamp_off.png");
    action->gotoFrameAndPlay(0, false);
    // Pictures are not blended like positions: the key at 0 holds until frame 15 is reached, and
    // one more step lands exactly on it.
    frames(29);  // frame 14.5
    EXPECT_EQ(lamp->getPictureName(), "sample/lamp_off.png");
    frames(1);
    EXPECT_EQ(lamp->getPictureName(), "sample/lamp_on.png");
    EXPECT_EQ(lamp->getTexture(), TextureCache::getInstance()->addImage("sample/lamp_on.png"));
}

TEST_F(StudioNodesTest, SampleLayoutCarriesItsTimeline) {
    RefPtr<Node> root = createLayoutNode("sample/sample.csb");
    TimelineAction* t = TimelineAction::getFrom(root);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getLastFrame(), 120);
    EXPECT_NE(t->getData().findRange("twinkle"), nullptr);
    // With false as the second argument the nodes come without the timeline action, which is
    // otherwise attached under kTag.
    EXPECT_EQ(createLayoutNode("sample/sample.csb", false)->getActionByTag(TimelineAction::kTag), nullptr);
}

}  // namespace
