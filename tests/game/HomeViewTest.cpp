// The title screen: the start button leads to the map once however often it is pressed, a
// touch elsewhere goes on to the views below, and the pieces sit where they belong.
#include "engine/bridge/JavaBridge.h"
#include "engine/io/AudioEngine.h"
#include "game/framework/BrixBaseView.h"
#include "game/framework/SavedKeys.h"
#include "game/shell/HomeView.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

class HomeViewTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        savedkeys::setYinSiAgree(true);
        ASSERT_TRUE(launch());
        BrixScreenManager::getInstance()->changeScene(SCENE_HOME, false);
        home = dynamic_cast<HomeView*>(BrixMainLayer::getInstance()->getUINode());
        ASSERT_NE(home, nullptr);
    }
    Node* start() const { return home->getUINode()->getChildByName("start"); }
    static Vec2 centreOf(Node* n) {
        Rect r = n->getWorldBoundingBox();
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    static size_t calls(const BridgeRecorder& r, const std::string& method) {
        size_t n = 0;
        for (auto& rec : r.records())
            if (rec.kind == BridgeRecord::Kind::Call && rec.method == method) ++n;
        return n;
    }
    HomeView* home = nullptr;
};

class CountingView : public BrixBaseView {
public:
    static RefPtr<CountingView> create() { return createNode<CountingView>(); }
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

TEST_F(HomeViewTest, StartPressedTwiceChangesTheSceneOnce) {
    seconds(1.5);  // the start button has grown in
    BridgeRecorder host;
    Vec2 at = centreOf(start());
    tap(at);
    EXPECT_TRUE(home->getStarted());
    frames(2);
    tap(at);
    frames(10);
    EXPECT_EQ(BrixScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
    seconds(3);
    // Each change hides the banner once.
    EXPECT_EQ(calls(host, "hideBanner"), 1u);
    EXPECT_EQ(BrixMainLayer::getInstance()->getUINode()->getName(), "map_view");
}

TEST_F(HomeViewTest, ATouchBesideStartGoesOnToTheViewsBelow) {
    seconds(1.5);
    auto below = CountingView::create();
    BrixBgLayer::getInstance()->addChild(below);
    Rect box = start()->getWorldBoundingBox();
    tap({box.minX() - 10, box.minY() - 10});
    EXPECT_EQ(below->began, 1);
    EXPECT_FALSE(home->getStarted());
    seconds(1);
    EXPECT_EQ(BrixScreenManager::getInstance()->getCurrentScene(), SCENE_HOME);
}

TEST_F(HomeViewTest, TitleNoticeAndHiddenCommonSitWhereTheyBelong) {
    seconds(1.5);
    Node* ui = home->getUINode();
    Node* title = ui->getChildByName("title");
    // 110 units right of its layout place, back down after the drop, at rest after the squash.
    EXPECT_NEAR(title->getPositionX(), 230 + HomeView::kTitleShift, 0.01);
    EXPECT_NEAR(title->getPositionY(), 770, 0.01);
    EXPECT_NEAR(title->getScaleX(), 1, 1e-4);
    EXPECT_NEAR(title->getScaleY(), 1, 1e-4);
    Node* common = ui->getChildByName("common");
    ASSERT_NE(common, nullptr);
    EXPECT_FALSE(common->isVisible());
    EXPECT_EQ(common->getScale(), 0);
    EXPECT_FALSE(BrixBaseView::getIsClickNode(common, centreOf(common)));

    Node* notice = home->getChildByName("zhuyi");
    ASSERT_NE(notice, nullptr);
    Rect box = notice->getWorldBoundingBox();
    EXPECT_NEAR(box.minY(), 5, 0.01);
    EXPECT_NEAR(box.origin.x + box.size.width / 2, 270, 0.01);
    // The wiggle: 5 s after the drop began, the title turns.
    seconds(3.55);
    EXPECT_LT(title->getRotation(), -1);
}

}  // namespace
