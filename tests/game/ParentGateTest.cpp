// The grown-ups' gate: every way out of the game (an app of the wall, the exit dialog, the
// you-may-like pop-up and the more-games cluster, rate-us, the rating prompt) against every way
// the gate can end — off, passed, closed, tapped beside, the back key, the background, a scene
// change — and the fingers a child puts on it.
#include "engine/bridge/JavaBridge.h"
#include "engine/event/EventDispatcher.h"
#include "engine/io/Settings.h"
#include "game/framework/SavedKeys.h"
#include "game/promotion/AddMoreView.h"
#include "game/promotion/AppView.h"
#include "game/promotion/CaiNiXiHuanView.h"
#include "game/promotion/ParentGateView.h"
#include "game/promotion/PingFenManager.h"
#include "game/promotion/PingFenView.h"
#include "game/promotion/RateUsView.h"
#include "game/promotion/TuiChuView.h"
#include "game/stage/BrixSDKManager.h"
#include "tests/game/PromotionSupport.h"

using namespace engine;
using namespace game;

namespace {

// Plays the real game through its touch dispatcher and scene tree, and records the calls made to
// the host to check that the gate stands between a child's tap and each of them. Two tables feed
// the parameterised tests: the ways out, each a tap function with the host method it should reach,
// and the endings, each closing an open gate without passing it. The fixture serves the app lists
// and starts the game with the gate on or off. A test then creates its recorder, taps, acts on the
// current gate and counts records, so the recorder has to exist before the tap.
std::string app(const std::string& name, const std::string& package) {
    return R"({"app_name": ")" + name + R"(", "app_link": "https://x.example/app?package=)" + package +
           R"(", "app_image": "@/icons/)" + package + R"(.png", "is_recommend": 0})";
}
// The comma goes in front of each entry but the first, told by joined still being empty. An empty
// list gives a valid, empty "apps" array.
std::string body(const std::vector<std::string>& apps) {
    std::string joined;
    for (auto& a : apps) joined += (joined.empty() ? "" : ",") + a;
    return R"({"data": {"apps": [)" + joined + "]}}";
}

// The free functions of the tables step the game as the fixture does.
Scene* sceneRoot() { return Director::getInstance()->getRunningScene(); }
// Adding 0.5 before the cast rounds to the nearest whole frame, so a product that lands just under
// an integer does not lose one: 0.5 s gives 30 frames, 3 s gives 180.
void play(double s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) Director::getInstance()->stepFrame(1.0 / 60);
}
// Down and up at the same point with no frame stepped between, so whatever the tap sets off
// directly has already happened on return.
void press(Vec2 p, int id = 1) {
    Director::getInstance()->getEventDispatcher()->touchBegan(id, p);
    Director::getInstance()->getEventDispatcher()->touchEnded(id, p);
}
Vec2 centreOf(Node* n) { return n->getWorldBoundingBox().center(); }
// Null for a missing parent as well as for an index past the end, so callers need to test only the
// result.
Node* nth(Node* parent, size_t k) { return parent && parent->getChildrenCount() > k ? parent->getChildren()[k].get() : nullptr; }
// Depth first, the node itself before its children, and the first match wins. The start node must
// not be null, since its children are read when the cast fails.
template <class T>
T* findView(Node* n) {
    if (auto* v = dynamic_cast<T*>(n)) return v;
    for (auto& c : n->getChildren())
        if (auto* v = findView<T>(c.get())) return v;
    return nullptr;
}

// A way out: what the child taps, and the host call it makes.
struct WayOut {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores. One test also compares it with "exit_dialog_icon".
    const char* name;
    const char* method;
    // Opens what holds the way out and taps it; returns the argument the call carries ("" none).
    std::string (*tapIt)();
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing parameter
// instead of its raw bytes.
void PrintTo(const WayOut& way, std::ostream* os) { *os << way.name; }

class ParentGateTest : public gametest::PromotionTest {
protected:
    void SetUp() override {
        PromotionTest::SetUp();
        savedkeys::setYinSiAgree(true);
        // The tap functions look an app's link up by its name, so names must differ within a list.
        serveLists({{"1", body({app("Ant Hill", "exit_ant"), app("Bee Hive", "exit_bee"), app("Cat Nap", "exit_cat")})},
                    {"2", body({app("Moon Boat", "new_one"), app("Kite Day", "new_two")})},
                    {"5", body({app("Owl", "hot_owl"), app("Fox", "hot_fox"), app("Elk", "hot_elk"), app("Bee", "hot_bee"),
                                app("Yak", "hot_yak"), app("Emu", "hot_emu")})}});
    }
    // The setting goes back to off so that a gate switched on here does not carry over into the
    // next test.
    void TearDown() override {
        Settings::getInstance()->set("parent_gate", "off");
        PromotionTest::TearDown();
    }
    // Must return void, as the ASSERT macros need. The setting is stored before the launch, and
    // the home scene is entered only once lists and icons are loaded, because the taps rely on
    // both.
    void start(bool gate) {
        ASSERT_TRUE(Settings::getInstance()->set("parent_gate", gate ? "on" : "off"));
        ASSERT_TRUE(launch());
        hostReportsInstalled();
        ASSERT_GE(netFramesUntil(allLoaded, 600), 0);
        loadIcons();
        BrixScreenManager::getInstance()->changeScene(SCENE_HOME, false);
        frames(2);
    }
    static ParentGateView* gate() { return ParentGateView::current(); }
    // Returns a value, so it cannot use ASSERT; it records a failure and hands back a default
    // point instead.
    static Vec2 star(int tag) {
        if (!gate()) {
            ADD_FAILURE() << "no gate";
            return {};
        }
        for (auto& c : gate()->getUIBgNode()->getChildren())
            if (c->getName() == ParentGateView::kStarName && c->getTag() == tag) return centreOf(c.get());
        ADD_FAILURE() << "no star " << tag;
        return {};
    }
    static EventDispatcher* events() { return director()->getEventDispatcher(); }
    // Two fingers, one on each star, held for `held` seconds of game time, then lifted.
    static void holdBoth(double held, int first = 11, int second = 12) {
        // Both places are read before the fingers go down: a hold that passes the gate leaves no
        // gate to ask when it is time to lift them.
        Vec2 one = star(1), two = star(2);
        events()->touchBegan(first, one);
        events()->touchBegan(second, two);
        seconds(held);
        events()->touchEnded(first, one);
        events()->touchEnded(second, two);
    }
    static size_t calls(const BridgeRecorder& r, const WayOut& way) { return gametest::countRecords(r, way.method); }
};

// ---- the ways out ----

std::string tapWallIcon() {
    auto wall = AppView::create();
    sceneRoot()->addChild(wall);
    play(3);
    Node* slot = nth(wall->getXinNode(), 0);
    // "?" is an answer no host call carries, so a way out that failed to open also fails the
    // argument check.
    if (!slot) return "?";
    press(centreOf(slot->getChildByName("kuang")));
    // Takes the first slot to show the first entry of the list, while the other icon taps match by
    // name.
    return AppManager::getInstance()->getXinList()[0].app_link;
}
std::string tapExitDialogIcon() {
    // The back key is what opens the exit dialog here; the second of play lets it appear before a
    // slot is tapped.
    Director::getInstance()->getEventDispatcher()->keyReleased(KeyCode::Back);
    play(1);
    auto* dialog = dynamic_cast<TuiChuView*>(sceneRoot()->getChildByName(TuiChuView::kName));
    Node* slot = dialog ? nth(dialog->getSlots(), 0) : nullptr;
    if (!slot) return "?";
    press(centreOf(slot->getChildByName("wan")));
    for (auto& a : AppManager::getInstance()->getTuiChuList())
        if (a.app_name == slot->getName()) return a.app_link;
    return "?";
}
std::string tapYouMayLike() {
    BrixScreenManager::getInstance()->changeScene(SCENE_SHOW, false);
    play(2);
    auto* popup = dynamic_cast<CaiNiXiHuanView*>(BrixUiLayer::getInstance()->getChildByName("cai_view"));
    Node* slot = popup ? nth(popup->getSlots(), 0) : nullptr;
    if (!slot) return "?";
    press(centreOf(slot));
    for (auto& a : AppManager::getInstance()->getHuoBaoList())
        if (a.app_name == slot->getName()) return a.app_link;
    return "?";
}
std::string tapMoreGamesCluster() {
    // The cluster is built and placed by hand, so this way out does not depend on a scene showing
    // it.
    auto pops = AddMoreView::create();
    BrixMiniGameLayer::getInstance()->addChild(pops);
    Size win = Director::getInstance()->getWinSize();
    pops->setPosition(win.width / 2, win.height / 2);
    pops->play_anim();
    play(1);
    Node* slot = nth(pops->getSlots(), 1);
    if (!slot) return "?";
    // Aims at the slot's own position, taken to world space through its parent, not at the centre
    // of its box.
    press(slot->getParent()->convertToWorldSpace(slot->getPosition()));
    for (auto& a : AppManager::getInstance()->getHuoBaoList())
        if (a.app_name == slot->getName()) return a.app_link;
    return "?";
}
std::string tapRateUs() {
    // Searches the running scene, so it works only where that scene holds the rate-us view, as
    // home does after start().
    auto* rate = findView<RateUsView>(sceneRoot());
    if (!rate || !rate->getUINode()) return "?";
    press(centreOf(rate->getUINode()->getChildByName("common")));
    return "";
}
std::string tapRatingPrompt() {
    auto prompt = PingFenView::create();
    BrixEffectLayer::getInstance()->addChild(prompt);
    play(0.5);
    press(centreOf(prompt->getUINode()->getChildByName("bg")->getChildByName("queren")));
    return "";
}

// A row added here runs through every WayOutTest case. The method also selects the extra rating
// check, made for "onCommon" only.
const WayOut kWaysOut[] = {
    {"wall_icon", "onApp", tapWallIcon},
    {"exit_dialog_icon", "onApp", tapExitDialogIcon},
    {"you_may_like", "onApp", tapYouMayLike},
    {"more_games_cluster", "onApp", tapMoreGamesCluster},
    {"rate_us", "onCommon", tapRateUs},
    {"rating_prompt", "onCommon", tapRatingPrompt},
};

// How a gate that is not passed ends.
struct Ending {
    const char* name;
    void (*endIt)();
};
// These run with a gate open, as several read the current gate without a null check. The lambdas
// capture nothing, which lets them convert to plain function pointers.
const Ending kEndings[] = {
    {"close_button",
     [] {
         Node* close = ParentGateView::current()->getUIBgNode()->getChildByName("close");
         press(centreOf(close));
     }},
    {"back_key", [] { Director::getInstance()->getEventDispatcher()->keyReleased(KeyCode::Back); }},
    {"background",
     [] {
         Application::getInstance()->enterBackground();
         Application::getInstance()->enterForeground();
     }},
    {"scene_change", [] { BrixScreenManager::getInstance()->changeScene(SCENE_MAP, false); }},
    {"one_star_only",
     [] {
         auto* events = Director::getInstance()->getEventDispatcher();
         Node* bg = ParentGateView::current()->getUIBgNode();
         Vec2 one;
         // No break, so the last star found is used; either would do, as only one finger goes
         // down.
         for (auto& c : bg->getChildren())
             if (c->getName() == ParentGateView::kStarName) one = centreOf(c.get());
         events->touchBegan(21, one);
         // Three seconds is longer than the two that pass the gate with both stars held, so time
         // alone is shown not to be enough.
         play(3);
         events->touchEnded(21, one);
         // Left open, the gate is closed with its button: the call stays unmade.
         if (auto* gate = ParentGateView::current()) press(centreOf(gate->getUIBgNode()->getChildByName("close")));
     }},
};

class WayOutTest : public ParentGateTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(WayOutTest, WithoutTheGateTheCallGoesAtOnce) {
    const WayOut& way = GetParam();
    start(false);
    BridgeRecorder rec;
    std::string arg = way.tapIt();
    // No frame is stepped after the tap, so the call must have been made while the touch was
    // handled.
    EXPECT_EQ(calls(rec, way), 1u);
    if (!arg.empty()) {
        EXPECT_TRUE(rec.called(way.method, arg));
    }
    EXPECT_EQ(gate(), nullptr);
}

TEST_P(WayOutTest, PassedTheGateMakesTheSameCallOnce) {
    const WayOut& way = GetParam();
    start(true);
    BridgeRecorder rec;
    std::string arg = way.tapIt();
    ASSERT_NE(gate(), nullptr);
    EXPECT_EQ(calls(rec, way), 0u);
    // Rating must not be marked as done merely because the gate was shown.
    if (std::string(way.method) == "onCommon") {
        EXPECT_FALSE(PingFenManager::getHasPingFen());
    }
    // Held a little short of two seconds: still waiting.
    holdBoth(1.9);
    EXPECT_EQ(calls(rec, way), 0u);
    ASSERT_NE(gate(), nullptr);
    EXPECT_FLOAT_EQ(gate()->getHeldSeconds(), 0.0f);  // lifting starts the count again
    holdBoth(2.0);
    EXPECT_EQ(gate(), nullptr);
    EXPECT_EQ(calls(rec, way), 1u);
    if (!arg.empty()) {
        EXPECT_TRUE(rec.called(way.method, arg));
    }
    // A further second would reveal a repeated call made late.
    seconds(1);
    EXPECT_EQ(calls(rec, way), 1u);
}

TEST_P(WayOutTest, AGateNotPassedLetsNothingThroughAndTheChildIsBack) {
    const WayOut& way = GetParam();
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        // GoogleTest has already run SetUp, so each round first undoes the previous one and then
        // builds a fresh game. The last round is left to the framework's own TearDown.
        TearDown();
        SetUp();
        start(true);
        BridgeRecorder rec;
        way.tapIt();
        ASSERT_NE(gate(), nullptr);
        ending.endIt();
        seconds(0.5);
        EXPECT_EQ(gate(), nullptr);
        EXPECT_EQ(calls(rec, way), 0u);
        EXPECT_FALSE(PingFenManager::getHasPingFen());
        // Back where the child was: the back key that closed the gate opened nothing else.
        if (std::string(ending.name) == "back_key" && std::string(way.name) != "exit_dialog_icon") {
            EXPECT_EQ(root()->getChildByName(TuiChuView::kName), nullptr);
        }
        // And the way out still works: a new gate, passed this time.
        if (std::string(ending.name) != "scene_change") {
            // Skipped after a scene change, since the game has then left the home scene the taps
            // start from.
            way.tapIt();
            ASSERT_NE(gate(), nullptr);
            holdBoth(2.0);
            // The recorder covers both attempts, so a count of one also confirms that the
            // abandoned gate never made its call later.
            EXPECT_EQ(calls(rec, way), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, WayOutTest, ::testing::ValuesIn(kWaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- fingers ----

TEST_F(ParentGateTest, AFingerDownBeforeTheGateOpenedCountsForNothing) {
    start(true);
    BridgeRecorder rec;
    auto* rate = findView<RateUsView>(root());
    ASSERT_NE(rate, nullptr);
    Vec2 button = centreOf(rate->getUINode()->getChildByName("common"));
    // One hand rests where the first star will be; the other taps rate-us.
    events()->touchBegan(5, {110, 300});
    tap(button);
    ASSERT_NE(gate(), nullptr);
    Vec2 first = star(1);
    // Finger 5 now lies on the first star and finger 6 on the second for three seconds, yet finger
    // 5 began before the gate, so the pair must not count.
    events()->touchMoved(5, first);
    events()->touchBegan(6, star(2));
    seconds(3);
    EXPECT_EQ(gametest::countRecords(rec, "onCommon"), 0u);
    events()->touchEnded(5, first);
    events()->touchEnded(6, star(2));
    // Put down again, both after the gate opened: it opens.
    holdBoth(2.0);
    EXPECT_EQ(gametest::countRecords(rec, "onCommon"), 1u);
}

TEST_F(ParentGateTest, OneGateAtATimeAndASecondTapWhileItIsOpenDoesNothing) {
    start(true);
    BridgeRecorder rec;
    auto* rate = findView<RateUsView>(root());
    ASSERT_NE(rate, nullptr);
    Vec2 button = centreOf(rate->getUINode()->getChildByName("common"));
    tap(button);
    ParentGateView* first = gate();
    ASSERT_NE(first, nullptr);
    tap(button);  // lands on the gate's backdrop: swallowed
    tap({4, 4});
    // Called directly, without a touch, so the backdrop cannot be what stops it.
    BrixSDKManager::onApp("https://x.example/app?package=x", "x", false);  // a second call: dropped
    size_t gates = 0;
    for (auto& c : root()->getChildren()) gates += dynamic_cast<ParentGateView*>(c.get()) ? 1 : 0;
    EXPECT_EQ(gates, 1u);
    EXPECT_EQ(gate(), first);
    holdBoth(2.0);
    // Passing makes the call the gate was opened for; the onApp count of zero shows the later one
    // neither replaced it nor waited behind it.
    EXPECT_EQ(gametest::countRecords(rec, "onCommon"), 1u);
    EXPECT_EQ(gametest::countRecords(rec, "onApp"), 0u);
}

TEST_F(ParentGateTest, AFingerSlidingOffItsStarLetsItGo) {
    start(true);
    BridgeRecorder rec;
    tapRateUs();
    ASSERT_NE(gate(), nullptr);
    events()->touchBegan(1, star(1));
    events()->touchBegan(2, star(2));
    seconds(1);
    // Both stars are held for one second only. The first finger goes on to three, so a count that
    // ignored the slide would have passed the gate.
    events()->touchMoved(2, star(2) + Vec2(0, 200));
    seconds(2);
    EXPECT_EQ(gametest::countRecords(rec, "onCommon"), 0u);
    EXPECT_NE(gate(), nullptr);
    events()->touchEnded(1, star(1));
    events()->touchEnded(2, star(2) + Vec2(0, 200));
}

TEST_F(ParentGateTest, ItsTouchTargetsAreAtLeast48dpAcross) {
    start(true);
    tapRateUs();
    ASSERT_NE(gate(), nullptr);
    // 540 pixels across stand for a phone's 360 dp.
    const float dp = 540.0f / 360.0f;
    for (auto& c : gate()->getUIBgNode()->getChildren()) {
        if (c->getName() != ParentGateView::kStarName && c->getName() != "close") continue;
        SCOPED_TRACE(c->getName());
        // The world box includes the scaling of parent nodes, so this is the size on screen. With
        // dp at 1.5, each side must be at least 48 x 1.5 = 72.
        Rect box = c->getWorldBoundingBox();
        EXPECT_GE(box.size.width, 48 * dp);
        EXPECT_GE(box.size.height, 48 * dp);
    }
}

}  // namespace
