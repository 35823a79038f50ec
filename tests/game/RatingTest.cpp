// The rating prompt on every third map visit until it is confirmed (also across runs), the
// rate-us button that always asks the host, and the customer-service panel that only its
// close button closes.
#include "engine/bridge/JavaBridge.h"
#include "engine/scene/Director.h"
#include "game/framework/SavedKeys.h"
#include "game/promotion/KeFuBtnView.h"
#include "game/promotion/KeFuView.h"
#include "game/promotion/PingFenManager.h"
#include "game/promotion/PingFenView.h"
#include "game/promotion/RateUsView.h"
#include "game/shell/HomeView.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

class RatingTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        savedkeys::setYinSiAgree(true);
        ASSERT_TRUE(launch());
    }
    static void enter(int scene) {
        BrixScreenManager::getInstance()->changeScene(scene, false);
        seconds(0.5);
    }
    static Node* prompt() { return BrixEffectLayer::getInstance()->getChildByName(PingFenView::kName); }
    static Node* promptButton(const char* name) {
        Node* p = prompt();
        Node* ui = p ? dynamic_cast<BrixBaseView*>(p)->getUINode() : nullptr;
        Node* bg = ui ? ui->getChildByName("bg") : nullptr;
        return bg ? bg->getChildByName(name) : nullptr;
    }
    static Node* panel() { return BrixUiLayer::getInstance()->getChildByName(KeFuView::kName); }
    static HomeView* home() { return dynamic_cast<HomeView*>(BrixMainLayer::getInstance()->getUINode()); }
    template <class View>
    static View* homeChild() {
        for (auto& c : home()->getChildren())
            if (auto* v = dynamic_cast<View*>(c.get())) return v;
        return nullptr;
    }
    static Vec2 centreOf(Node* n) {
        Rect r = n->getWorldBoundingBox();
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // The visits (1-based) on which a prompt came, out of `count` more map visits; each prompt
    // is answered with `answer`.
    std::vector<int> visitMap(int count, const char* answer) {
        std::vector<int> prompted;
        for (int v = 1; v <= count; ++v) {
            enter(SCENE_MAP);
            if (!prompt()) continue;
            prompted.push_back(v);
            Node* button = promptButton(answer);
            EXPECT_NE(button, nullptr) << answer;
            if (button) tap(centreOf(button));
            EXPECT_EQ(prompt(), nullptr) << answer << " closes the prompt";
        }
        return prompted;
    }
};

TEST_F(RatingTest, EveryThirdMapVisitPromptsUntilConfirmedAlsoAfterARestart) {
    BridgeRecorder calls;
    EXPECT_EQ(visitMap(8, "quxiao"), (std::vector<int>{3, 6}));
    EXPECT_EQ(visitMap(1, "close"), (std::vector<int>{1}));  // the ninth visit of the run
    EXPECT_FALSE(calls.called("onCommon"));
    EXPECT_FALSE(store->has(savedkeys::kHasPingFen));

    EXPECT_EQ(visitMap(3, "queren"), (std::vector<int>{3}));
    EXPECT_EQ(gametest::countRecords(calls, "onCommon"), 1u);
    EXPECT_TRUE(store->getBool(savedkeys::kHasPingFen, false));
    // A prompt that is due but skipped still restarts the count.
    visitMap(3, "queren");
    EXPECT_EQ(PingFenManager::getInstance()->getVisits(), 0);

    store->flush();
    restart();
    ASSERT_TRUE(launch());
    EXPECT_TRUE(visitMap(9, "queren").empty());
    EXPECT_EQ(gametest::countRecords(calls, "onCommon"), 1u);
}

TEST_F(RatingTest, ThePromptSwallowsTouchesBesideItsButtonsAndAnswersOnce) {
    for (int v = 0; v < 3; ++v) enter(SCENE_MAP);
    ASSERT_NE(prompt(), nullptr);
    auto below = gametest::CountingView::create();
    BrixBgLayer::getInstance()->addChild(below);
    tap({5, 5});
    EXPECT_NE(prompt(), nullptr);
    EXPECT_EQ(below->began, 0);
    EXPECT_EQ(BrixMainLayer::getInstance()->getUINode()->getName(), "map_view");

    // Confirm pressed, then cancel by a second finger: the newer finger answers, the first
    // one's end does nothing.
    BridgeRecorder calls;
    auto* dispatcher = director()->getEventDispatcher();
    Vec2 yes = centreOf(promptButton("queren")), no = centreOf(promptButton("quxiao"));
    dispatcher->touchBegan(1, yes);
    dispatcher->touchBegan(2, no);
    dispatcher->touchEnded(1, yes);
    EXPECT_NE(prompt(), nullptr);
    dispatcher->touchEnded(2, no);
    EXPECT_EQ(prompt(), nullptr);
    frames(2);
    EXPECT_FALSE(calls.called("onCommon"));
    EXPECT_FALSE(store->has(savedkeys::kHasPingFen));
}

TEST_F(RatingTest, RateUsAsksTheHostOnEveryTapWhateverThePromptWasAnswered) {
    enter(SCENE_HOME);
    RateUsView* rateUs = homeChild<RateUsView>();
    ASSERT_NE(rateUs, nullptr);
    Vec2 at = centreOf(rateUs->getButton());
    BridgeRecorder calls;
    tap(at);
    PingFenManager::setHasPingFen(true);
    tap(at);
    tap(at);
    EXPECT_EQ(gametest::countRecords(calls, "onCommon"), 3u);
    // Two fingers on it at once are one tap.
    auto* dispatcher = director()->getEventDispatcher();
    dispatcher->touchBegan(1, at);
    dispatcher->touchBegan(2, at);
    dispatcher->touchEnded(2, at);
    dispatcher->touchEnded(1, at);
    EXPECT_EQ(gametest::countRecords(calls, "onCommon"), 4u);
    EXPECT_TRUE(store->getBool(savedkeys::kHasPingFen, false));
}

TEST_F(RatingTest, TheCustomerServicePanelClosesOnlyOnItsCloseButton) {
    enter(SCENE_HOME);
    KeFuBtnView* button = homeChild<KeFuBtnView>();
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(button->getButton()->getScale(), KeFuBtnView::kButtonScale, 1e-6);
    Vec2 at = centreOf(button->getButton());
    // Two fingers on the button open one panel.
    auto* dispatcher = director()->getEventDispatcher();
    dispatcher->touchBegan(1, at);
    dispatcher->touchBegan(2, at);
    dispatcher->touchEnded(1, at);
    dispatcher->touchEnded(2, at);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(BrixUiLayer::getInstance()->getChildrenCount(), 1u);

    auto* view = dynamic_cast<KeFuView*>(panel());
    Node* close = view->getUINode()->getChildByName("close");
    ASSERT_NE(close, nullptr);
    // Beside "close", on the text, on the start button below: the panel stays, nothing starts.
    Node* start = home()->getUINode()->getChildByName("start");
    seconds(1.5);
    for (Vec2 p : {Vec2(5, 5), centreOf(view->getUINode()->getChildByName("neirong")), centreOf(start)}) tap(p);
    EXPECT_NE(panel(), nullptr);
    EXPECT_FALSE(home()->getStarted());
    // A finger that went down beside "close" and is let go on it does not close either.
    dispatcher->touchBegan(3, {5, 5});
    dispatcher->touchEnded(3, centreOf(close));
    EXPECT_NE(panel(), nullptr);
    tap(centreOf(close));
    EXPECT_EQ(panel(), nullptr);
    frames(2);
    tap(at);
    EXPECT_NE(panel(), nullptr);
}

TEST_F(RatingTest, TheCustomerServiceButtonSitsBelowANotch) {
    enter(SCENE_HOME);
    float plain = homeChild<KeFuBtnView>()->getPositionY();
    EXPECT_EQ(plain, 0);
    Size win = director()->getWinSize();
    director()->setSafeAreaRect(Rect(0, 0, win.width, win.height - 44));
    enter(SCENE_HOME);
    EXPECT_FLOAT_EQ(homeChild<KeFuBtnView>()->getPositionY(), -44);
    // It is still the button that takes the touch there.
    tap(centreOf(homeChild<KeFuBtnView>()->getButton()));
    EXPECT_NE(panel(), nullptr);
}

}  // namespace
