// The stage knows the scenes and pop-ups above it only through the scene table and the hooks
// the shell hands it at launch: it builds what the table says, and an empty hook leaves its
// feature out without harm.
#include "engine/event/EventDispatcher.h"
#include "game/framework/SavedKeys.h"
#include "game/shell/ShellViews.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"
#include "game/stage/StageHooks.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

class StageHooksTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        savedkeys::setYinSiAgree(true);
    }
    // The shell's own table and hooks again, for whatever runs next in this process.
    void TearDown() override {
        setUpStage();
        GameTest::TearDown();
    }
    static BrixScreenManager* screens() { return BrixScreenManager::getInstance(); }
    static Node* view() { return BrixMainLayer::getInstance()->getUINode(); }
    static size_t rootChildren() { return root()->getChildrenCount(); }
};

TEST_F(StageHooksTest, TheSceneSwitcherBuildsWhatTheTableSays) {
    ASSERT_TRUE(launch());
    int built = 0, tornDown = 0;
    Node* made = nullptr;
    SceneTable table;
    SceneEntry map;
    map.createView = [&made] {
        auto v = gametest::CountingView::create();
        made = v.get();
        return RefPtr<Node>(v);
    };
    map.onBuild = [&built] {
        // Before the view: the switcher has not added it yet.
        EXPECT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 0u);
        ++built;
    };
    table.scenes[SCENE_MAP] = map;
    table.scenes[SCENE_BOX] = SceneEntry{};  // known, but with nothing to build
    table.holdsChange = [](int32_t to) { return to == SCENE_SHOW; };
    table.onTeardown = [&tornDown] { ++tornDown; };
    setSceneTable(table);

    screens()->changeScene(SCENE_MAP, false);
    EXPECT_EQ(built, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(view(), made);
    EXPECT_EQ(tornDown, 0);  // only the curtain's change tears down

    // A held change changes nothing at all.
    screens()->changeScene(SCENE_SHOW, true);
    EXPECT_EQ(screens()->getCurrentScene(), SCENE_MAP);
    EXPECT_EQ(view(), made);

    // Behind the curtain: the old scene goes with the teardown hook, the new one is built.
    made = nullptr;
    screens()->changeScene(SCENE_MAP, true);
    seconds(2);
    EXPECT_EQ(tornDown, 1);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(view(), made);

    // An entry without a view, and a scene the table does not know: the old content goes,
    // nothing is built, the game runs on.
    for (int32_t scene : {SCENE_BOX, SCENE_DRESSUP}) {
        screens()->changeScene(scene, true);
        seconds(2);
        EXPECT_EQ(screens()->getCurrentScene(), scene);
        EXPECT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 0u) << scene;
    }
    EXPECT_EQ(built, 2);
    EXPECT_EQ(tornDown, 3);
}

TEST_F(StageHooksTest, EmptyHooksLeaveTheirFeaturesOut) {
    ASSERT_TRUE(launch());
    seconds(1);
    stageHooks() = StageHooks{};
    setSceneTable(SceneTable{});
    size_t before = rootChildren();

    // No exit dialog behind the back key, no gate to close first.
    director()->getEventDispatcher()->keyPressed(KeyCode::Back);
    director()->getEventDispatcher()->keyReleased(KeyCode::Back);
    EXPECT_EQ(rootChildren(), before);
    // No policy viewer for the host.
    BrixSDKManager::onYinSiZhengCe();
    EXPECT_EQ(rootChildren(), before);
    // No table: a change drops the old scene and builds nothing.
    screens()->changeScene(SCENE_MAP, false);
    EXPECT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 0u);
    seconds(1);

    // With the hooks back, the same key and call put their views up.
    setUpStage();
    director()->getEventDispatcher()->keyPressed(KeyCode::Back);
    director()->getEventDispatcher()->keyReleased(KeyCode::Back);
    EXPECT_EQ(rootChildren(), before + 1);
    BrixSDKManager::onYinSiZhengCe();
    EXPECT_EQ(rootChildren(), before + 2);
}

TEST_F(StageHooksTest, WithoutTheMoreGamesHookTheFanMovesWithoutIt) {
    ASSERT_TRUE(launch());
    screens()->changeScene(SCENE_MAP, false);
    // A button layer of its own, built while the hook is empty.
    stageHooks().moreGamesButton = nullptr;
    RefPtr<BrixButtonLayer> layer = createNode<BrixButtonLayer>();
    ASSERT_NE(layer, nullptr);
    root()->addChild(layer);
    layer->changeScene();  // as every scene change does: shown on the map
    EXPECT_EQ(layer->getMoreGamesButton(), nullptr);
    layer->onSetOn(layer->getSetOnButton());
    seconds(1);
    EXPECT_TRUE(layer->isFanOpen());
    layer->onSetOff(nullptr);
    seconds(1);
    EXPECT_FALSE(layer->isFanOpen());
    // The shell's layer has its button.
    EXPECT_NE(BrixButtonLayer::getInstance()->getMoreGamesButton(), nullptr);
    root()->removeChild(layer, true);
}

}  // namespace
