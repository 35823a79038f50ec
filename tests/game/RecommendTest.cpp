// The recommendation pop-ups against a server whose lists the test writes: the show scene
// frozen under the you-may-like pop-up, names cut at whole characters while the tap still
// finds the app, the cluster's new app and two different hot apps, its touch circle, an empty
// new list, the shared icon counter of the more-games buttons and the button layer's one.
#include <cstdlib>
#include <set>

#include "engine/bridge/JavaBridge.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/framework/SavedKeys.h"
#include "game/promotion/AddMoreView.h"
#include "game/promotion/AppView.h"
#include "game/promotion/CaiNiXiHuanView.h"
#include "game/promotion/MoreGamesView.h"
#include "game/promotion/PromotionViews.h"
#include "game/promotion/Recommendations.h"
#include "game/scenes/show/ShowView.h"
#include "tests/game/PromotionSupport.h"

using namespace engine;
using namespace game;

namespace {

// 20 bytes; a Chinese name of 8 characters (24 bytes) cut to 6.
constexpr const char* kLongName = "Twinkle Star Parade";
// Each of these characters takes 3 bytes in UTF-8, so the 18-byte limit falls exactly between two
// of them: 6 x 3 = 18.
constexpr const char* kChineseName = "星星花园月亮小船";

// Builds one app entry as JSON text. The icon path is the package with its dots turned into
// underscores: "new.one" gives "@/icons/new_one.png". Name and package go in unescaped, so a quote
// or backslash in either would break the JSON.
std::string app(const std::string& name, const std::string& package) {
    std::string icon = package;
    for (char& ch : icon)
        if (ch == '.') ch = '_';
    return R"({"app_name": ")" + name + R"(", "app_link": "https://x.example/app?package=)" + package +
           R"(", "app_image": "@/icons/)" + icon + R"(.png", "is_recommend": 0})";
}
// A comma goes in front of an entry unless nothing has been joined yet, so a single app or none at
// all still gives valid JSON.
std::string body(const std::vector<std::string>& apps) {
    std::string joined;
    for (auto& a : apps) joined += (joined.empty() ? "" : ",") + a;
    return R"({"data": {"apps": [)" + joined + "]}}";
}
// Has to stay the same text as the app_link written by app(): tests compare it with the argument
// recorded for the bridge's onApp call.
std::string link(const std::string& package) { return "https://x.example/app?package=" + package; }

class RecommendTest : public gametest::PromotionTest {
protected:
    // A failed launch is a fatal failure inside SetUp(), so GoogleTest skips the test's body
    // instead of running it on a half-started game.
    void SetUp() override {
        PromotionTest::SetUp();
        savedkeys::setYinSiAgree(true);
        ASSERT_TRUE(launch());
    }
    // Six hot apps (one for each slot of the you-may-like frame) and two new ones.
    void serveSample(const std::string& fresh = body({app("Moon Boat", "new.one"), app("Kite Day", "new.two")})) {
        // The keys choose the list: "2" is read back through getXinList() and "5" through
        // getHuoBaoList(). The app under "1" must not turn up in the pop-ups, which draw from the
        // other two.
        serveLists({{"1", body({app("Ant Hill", "exit.ant")})},
                    {"2", fresh},
                    {"5", body({app(kLongName, "hot.long"), app(kChineseName, "hot.zh"), app("Bee", "hot.bee"),
                                app("Owl", "hot.owl"), app("Fox", "hot.fox"), app("Elk", "hot.elk")})}});
    }
    // Icons come last, once the lists that name them are there. The ASSERT leaves just this
    // helper: if the lists need more than 600 frames, the failure is recorded and loadIcons() is
    // skipped, but the calling test runs on.
    void loadAll() {
        hostReportsInstalled();
        ASSERT_GE(netFramesUntil(allLoaded, 600), 0);
        loadIcons();
    }
    // With false as the second argument the new view stands in the main layer after the one frame
    // run here, so callers can read it at once and count their seconds from this point.
    static void enter(int scene) {
        BrixScreenManager::getInstance()->changeScene(scene, false);
        frames(1);
    }
    // Looked up afresh on each call, because closing removes the view. The result is null while no
    // pop-up is there, so tests use it both as a probe and as the way to the view.
    static CaiNiXiHuanView* popup() {
        return dynamic_cast<CaiNiXiHuanView*>(BrixUiLayer::getInstance()->getChildByName("cai_view"));
    }
    // World coordinates, the ones tap() and the dispatcher are given; a node's own position is
    // relative to its parent.
    static Vec2 centreOf(Node* n) { return n->getWorldBoundingBox().center(); }
    static size_t fireworks() {
        size_t n = 0;
        for (auto& c : BrixEffectLayer::getInstance()->getChildren())
            if (dynamic_cast<ParticleSystem*>(c.get())) ++n;
        return n;
    }
    // A cluster of its own on the empty mini-game layer, shown at the window's centre.
    static AddMoreView* cluster() {
        // The local reference ends with this function. The raw pointer returned stays valid
        // because the layer holds the view as its child, so callers must not use it, or references
        // to its slots, after removeFromParent().
        auto view = AddMoreView::create();
        BrixMiniGameLayer::getInstance()->addChild(view);
        view->setPosition(director()->getWinSize().width / 2, director()->getWinSize().height / 2);
        view->play_anim();
        return view.get();
    }
    // The picture is the button's child with tag 0. Without such a sprite the result is empty,
    // which no real picture name equals.
    static std::string iconOf(MoreGamesView* view) {
        auto* icon = dynamic_cast<Sprite*>(view->getButton()->getChildByTag(0));
        return icon ? icon->getPictureName() : "";
    }
};

TEST(AppNameCut, KeepsWholeUtf8CharactersWithinEighteenBytes) {
    struct Case {
        std::string name, shown;
    } cases[] = {
        {"", ""},
        {"Owl", "Owl"},
        {"Eighteen bytes ok!", "Eighteen bytes ok!"},
        {kLongName, std::string(kLongName).substr(0, 18)},
        {kChineseName, "星星花园月亮"},
        {"Sixteen letters!星", "Sixteen letters!"},  // 19 bytes: the last character does not fit
        {"Seventeen letters🦷x", "Seventeen letters"},
        {std::string(20, '\x80'), ""},  // no character starts anywhere: nothing is shown
    };
    // The emoji case shows the step back: 17 letters and a 4-byte character make 21 bytes before
    // the x, so byte 18 falls inside the emoji and the cut returns to 17. The x behind it is not
    // pulled forward to fill the gap.
    for (const auto& c : cases) EXPECT_EQ(promotion::cutAppName(c.name), c.shown) << c.name;
}

// Names fitted to the wall's label (132 x 40 units, 15 points): as they are when they fit, else
// smaller, else cut after a whole character with an ellipsis, and always within the box.
TEST_F(RecommendTest, NamesAreFittedToTheirBox) {
    struct Case {
        std::string name;
        bool smaller, cut;
    } cases[] = {
        {"Owl", false, false},
        {"泡泡浴 Bubble Bath", false, false},
        {"Owl Night School for Very Curious Owls", true, false},
        {"Sleepy Clouds and the Wonderful Wandering Weather Machine of Dreams", true, true},
        {"梦想列车开往彩虹尽头的奇妙旅程梦想列车开往彩虹尽头的奇妙旅程梦想列车开往彩虹尽头的奇妙旅程", true, true},
    };
    // The rows go through the three outcomes in order: unchanged at 15 points, shrunk but whole,
    // and shrunk with the end cut off. No row is cut without being smaller, since shrinking is
    // tried first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = Label::createWithTTF("", "", 15, Size(132, 40), TextHAlignment::Center);
        promotion::fitName(label.get(), c.name);
        EXPECT_EQ(label->getFontSize() < 15, c.smaller);
        // 11 points is the floor for shrinking; a name still too big at that size has to lose
        // characters instead.
        EXPECT_GE(label->getFontSize(), 11);
        const std::string& shown = label->getString();
        EXPECT_EQ(shown != c.name, c.cut);
        if (c.cut) {
            // The ellipsis is one character but 3 bytes in UTF-8. The size is checked first
            // because size() - 3 is unsigned and would wrap round for a shorter string.
            ASSERT_GT(shown.size(), 3u);
            EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
            std::string kept = shown.substr(0, shown.size() - 3);
            EXPECT_EQ(c.name.compare(0, kept.size(), kept), 0);
            // With the limit set to the text's own length, cutAppName() gives it back unchanged if
            // it ends on a character boundary; a split last character would be dropped and the two
            // would differ.
            EXPECT_EQ(promotion::cutAppName(kept, kept.size()), kept);  // whole characters
        }
        // Half a unit of tolerance on the 132 x 40 box, for rounding in the measured text.
        EXPECT_LE(label->getRenderedSize().width, 132.5f);
        EXPECT_LE(label->getRenderedSize().height, 40.5f);
        EXPECT_LE(label->getLineCount(), 2u);
        // The same name again: the same picture.
        float size = label->getFontSize();
        promotion::fitName(label.get(), c.name);
        EXPECT_EQ(label->getString(), shown);
        EXPECT_EQ(label->getFontSize(), size);
    }
}

TEST_F(RecommendTest, TheShowSceneStaysFrozenUnderThePopUpAndMovesOnAfterItCloses) {
    serveSample();
    loadAll();
    // Recording starts before the scene is entered, so the hideBanner call made when the pop-up
    // arrives cannot be missed.
    BridgeRecorder calls;
    enter(SCENE_SHOW);
    auto* show = dynamic_cast<ShowView*>(BrixMainLayer::getInstance()->getUINode());
    ASSERT_NE(show, nullptr);
    Node* girl = show->getUINode()->getChildByName("girl");
    // Brackets the delay: nothing at 1.2 s after entering, the pop-up there by 1.3 s.
    seconds(1.2);
    EXPECT_EQ(popup(), nullptr);
    seconds(0.1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(calls.called("hideBanner"));
    EXPECT_TRUE(show->isPaused());
    EXPECT_TRUE(girl->isPaused());

    // Fireworks stop coming, a tap on the girl neither flips her nor reaches anything.
    seconds(1);
    // The count is taken a second into the freeze and must be unchanged after 6 s more. An
    // unfrozen scene adds fireworks well within that time: 3.1 s are enough at the end of this
    // test.
    size_t burst = fireworks();
    // The sign of scaleX is the way she faces. A tap that reaches her turns it to its negative, so
    // an equal value later means the tap was swallowed.
    float facing = girl->getScaleX();
    tap(centreOf(girl));
    seconds(6);
    EXPECT_EQ(fireworks(), burst);
    EXPECT_EQ(girl->getScaleX(), facing);

    Node* close = popup()->getUINode()->getChildByName("bg")->getChildByName("btn_close");
    tap(centreOf(close));
    // Touch goes off with the first tap, before the slide-out ends; that is what makes the second
    // tap harmless.
    EXPECT_FALSE(popup()->getTouchEnabled());
    tap(centreOf(close));  // while it slides out: no second close
    // The scene must stay paused for the whole slide-out. The view is still there after 0.45 s and
    // gone 0.1 s later, and the scene and the girl resume with its removal, not with the tap.
    seconds(0.45);
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(show->isPaused());
    seconds(0.1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(show->isPaused());
    EXPECT_FALSE(girl->isPaused());
    EXPECT_TRUE(calls.called("showBanner"));
    seconds(3.1);
    EXPECT_GT(fireworks(), burst);
    tap(centreOf(girl));
    EXPECT_EQ(girl->getScaleX(), -facing);
}

TEST_F(RecommendTest, AFingerOnTheGirlWhenThePopUpComesLeavesHerFreeAfterwards) {
    enter(SCENE_SHOW);
    auto* show = dynamic_cast<ShowView*>(BrixMainLayer::getInstance()->getUINode());
    Node* girl = show->getUINode()->getChildByName("girl");
    Vec2 at = centreOf(girl);
    auto* dispatcher = director()->getEventDispatcher();
    seconds(1);
    // Began and ended are sent separately instead of through tap(), so that the finger is down
    // from 1 s to 1.5 s, across the moment the pop-up arrives.
    dispatcher->touchBegan(1, at);
    seconds(0.5);
    ASSERT_NE(popup(), nullptr);
    dispatcher->touchEnded(1, at);  // lifted under the pop-up: the frozen scene misses it
    Vec2 place = girl->getPosition();
    float facing = girl->getScaleX();
    EXPECT_EQ(girl->getScaleX(), facing);
    tap(centreOf(popup()->getUINode()->getChildByName("bg")->getChildByName("btn_close")));
    seconds(0.6);
    ASSERT_EQ(popup(), nullptr);
    // A touch left hanging in the frozen scene would show here: she would ignore the new tap, or
    // treat it as a drag and move. She has to flip and stay in place.
    tap(at);
    EXPECT_EQ(girl->getScaleX(), -facing);
    EXPECT_EQ(girl->getPosition(), place);
}

TEST_F(RecommendTest, EverySlotShowsAHotAppOnceWithItsNameCutAndATapOpensIt) {
    serveSample();
    loadAll();
    enter(SCENE_SHOW);
    seconds(1.4);
    CaiNiXiHuanView* view = popup();
    ASSERT_NE(view, nullptr);
    seconds(0.5);  // slid in
    Node* slots = view->getSlots();
    ASSERT_EQ(slots->getChildrenCount(), 6u);
    // A set drops repeated values, so a size of 6 proves that no hot app was drawn for two slots.
    std::set<int> chosen(view->getChosen().begin(), view->getChosen().end());
    EXPECT_EQ(chosen.size(), 6u);
    EXPECT_FALSE(view->getSpinner()->isVisible());

    // The slot node carries the whole name and just the label inside it is cut. Finding the slot
    // by its full name and the link by its tap shows that the cut text is never used as a key.
    Node* longSlot = slots->getChildByName(kLongName);
    Node* zhSlot = slots->getChildByName(kChineseName);
    ASSERT_NE(longSlot, nullptr);
    ASSERT_NE(zhSlot, nullptr);
    EXPECT_EQ(dynamic_cast<Label*>(longSlot->getChildByName("name"))->getString(), "Twinkle Star Parad");
    EXPECT_EQ(dynamic_cast<Label*>(zhSlot->getChildByName("name"))->getString(), "星星花园月亮");
    BridgeRecorder calls;
    tap(centreOf(longSlot));
    tap(centreOf(zhSlot));
    EXPECT_TRUE(calls.called("onApp", link("hot.long")));
    EXPECT_TRUE(calls.called("onApp", link("hot.zh")));
    EXPECT_NE(popup(), nullptr);

    // More opens one wall above everything, however often it is pressed.
    Node* more = view->getUINode()->getChildByName("bg")->getChildByName("btn_more");
    // The first tap puts the wall above the button, so the second lands on the wall or is ignored;
    // either way the root must hold a single AppView.
    tap(centreOf(more));
    tap(centreOf(more));
    size_t walls = 0;
    for (auto& c : root()->getChildren()) walls += dynamic_cast<AppView*>(c.get()) ? 1 : 0;
    EXPECT_EQ(walls, 1u);
}

TEST_F(RecommendTest, WithoutListsOnlyTheSpinnerShowsUntilTheyArrive) {
    serveSample();
    enter(SCENE_SHOW);
    seconds(2);
    CaiNiXiHuanView* view = popup();
    ASSERT_NE(view, nullptr);
    // The six slots exist from the start and are hidden, so a later arrival has to show them
    // rather than build the frame anew.
    for (auto& slot : view->getSlots()->getChildren()) EXPECT_FALSE(slot->isVisible());
    EXPECT_TRUE(view->getSpinner()->isVisible());
    AddMoreView* pops = cluster();
    EXPECT_EQ(pops->getSlotsFilled(), 0);
    // The lists come in after both views were built. Both must fill by themselves, without being
    // reopened, within the 30 frames that follow.
    loadAll();
    netFrames(30);
    for (auto& slot : view->getSlots()->getChildren()) EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(pops->getSlotsFilled(), 3);
}

TEST_F(RecommendTest, TheClusterShowsANewAppAndTwoDifferentHotAppsAndWigglesOnceAllAreThere) {
    serveSample();
    loadAll();
    std::set<std::string> fresh = {"Moon Boat", "Kite Day"};
    std::set<std::string> seenFirst;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // One fixed seed for each round keeps the std::rand sequence the same from run to run, so
        // a failure names a round that can be repeated.
        std::srand(seed);
        AddMoreView* pops = cluster();
        const auto& slots = pops->getSlots()->getChildren();
        ASSERT_EQ(pops->getSlotsFilled(), 3);
        // Slot 0 is kept for the new list and slots 1 and 2 for the hot one. The two lists share
        // no app here, so the name alone tells which list a slot was filled from.
        EXPECT_TRUE(fresh.count(slots[0]->getName())) << slots[0]->getName();
        seenFirst.insert(slots[0]->getName());
        for (size_t i : {1u, 2u}) {
            EXPECT_FALSE(fresh.count(slots[i]->getName())) << slots[i]->getName();
            EXPECT_EQ(slots[i]->getChildByName(promotion::kSpinnerName), nullptr);
        }
        EXPECT_NE(slots[1]->getName(), slots[2]->getName());
        // Running actions stand for the wiggle. It is checked after all three slots are filled;
        // with an empty new list the same check expects none.
        for (auto& slot : slots) EXPECT_GT(slot->getNumberOfRunningActions(), 0u);
        for (auto& button : pops->getInstallButtons()->getChildren()) EXPECT_TRUE(button->isVisible());
        pops->removeFromParent();
    }
    EXPECT_EQ(seenFirst, fresh);  // the new app is drawn, not always the first
}

TEST_F(RecommendTest, AnEmptyNewListLeavesTheClusterEmptyAndStill) {
    // Its only app is installed already: the list is there, and empty.
    serveSample(body({app("Moon Rabbit", "com.moonbeamkids.moonrabbit")}));
    loadAll();
    AddMoreView* pops = cluster();
    seconds(2);
    // The count reaches 1 though nothing is drawn: the new app's slot has had its turn and found
    // no app. The hot slots do not follow even though six hot apps are loaded, so filling stops at
    // the first slot without an app.
    EXPECT_EQ(pops->getSlotsFilled(), 1);
    EXPECT_TRUE(pops->getChosen().empty());
    for (auto& slot : pops->getSlots()->getChildren()) {
        EXPECT_FALSE(slot->isVisible());
        EXPECT_EQ(slot->getNumberOfRunningActions(), 0u);
    }
    // No play button without its app above it.
    for (auto& button : pops->getInstallButtons()->getChildren()) EXPECT_FALSE(button->isVisible());
}

// The new app may be in the hot list too: the hot picks leave it out, so no app shows twice.
TEST_F(RecommendTest, TheClusterNeverShowsOneAppTwice) {
    // The hot list is as short as it can be. If Moon Boat is drawn as the new app, Kite Day and
    // Bee are left for exactly two slots; if the picks did not leave it out, some seed could show
    // it twice.
    serveLists({{"1", body({app("Ant Hill", "exit.ant")})},
                {"2", body({app("Moon Boat", "new.one"), app("Kite Day", "new.two")})},
                {"5", body({app("Moon Boat", "new.one"), app("Kite Day", "new.two"), app("Bee", "hot.bee")})}});
    loadAll();
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        AddMoreView* pops = cluster();
        const auto& slots = pops->getSlots()->getChildren();
        std::set<std::string> shown;
        // Names of visible slots alone are collected, so three different names also prove that all
        // three slots are showing.
        for (auto& slot : slots)
            if (slot->isVisible()) shown.insert(slot->getName());
        EXPECT_EQ(pops->getSlotsFilled(), 3);
        EXPECT_EQ(shown.size(), 3u);
        pops->removeFromParent();
    }
}

TEST_F(RecommendTest, ATouchWithin75UnitsOfASlotOpensItsApp) {
    serveSample();
    loadAll();
    AddMoreView* pops = cluster();
    seconds(1);  // the pop-out has played
    Node* slot = pops->getSlots()->getChildren()[1].get();
    Node* parent = slot->getParent();
    const APP_TYPE* shown = nullptr;
    // Slot 1 holds a hot app, so its link is looked up by name in the hot list; the slot node
    // itself carries just the name.
    for (auto& a : apps()->getHuoBaoList())
        if (a.app_name == slot->getName()) shown = &a;
    ASSERT_NE(shown, nullptr);
    struct Case {
        float up;
        bool opens;
    } cases[] = {{0, true}, {74, true}, {76, false}};
    for (const auto& c : cases) {
        // A new recorder for each row, or the call from an earlier hit would make the miss at 76
        // units look like a hit.
        BridgeRecorder calls;
        // The distance is added in the parent's units and then converted, so the limit of 75 holds
        // in the cluster's own scale and not in window pixels: 74 is inside, 76 outside.
        Vec2 at = parent->convertToWorldSpace(slot->getPosition() + Vec2(0, c.up));
        tap(at);
        EXPECT_EQ(calls.called("onApp", shown->app_link), c.opens) << c.up;
    }
    // The install button under another slot opens that slot's app.
    Node* other = pops->getSlots()->getChildren()[0].get();
    // Slot and install button are paired by tag, not by their order among the children.
    Node* install = pops->getInstallButtons()->getChildByTag(other->getTag());
    BridgeRecorder calls;
    tap(centreOf(install));
    bool opened = false;
    for (auto& a : apps()->getXinList()) opened = opened || (a.app_name == other->getName() && calls.called("onApp", a.app_link));
    EXPECT_TRUE(opened);
}

TEST_F(RecommendTest, TwoMoreGamesButtonsAdvanceOneSharedCounter) {
    enter(SCENE_HOME);
    MoreGamesView* home = nullptr;
    for (auto& c : BrixMainLayer::getInstance()->getUINode()->getChildren())
        if (auto* v = dynamic_cast<MoreGamesView*>(c.get())) home = v;
    ASSERT_NE(home, nullptr);
    MoreGamesView* layer = BrixButtonLayer::getInstance()->getMoreGamesButton();
    ASSERT_NE(layer, nullptr);
    // Alone, a button shows 1, 2, ..., 7, 1.
    MoreGamesView::resetIconCounter();
    // The reset leaves the counter at 1, the picture already showing, so the first advance gives
    // 2. After 7 it wraps to 1, never to 0, which has no picture.
    for (int n : {2, 3, 4, 5, 6, 7, 1}) EXPECT_EQ(MoreGamesView::advanceIconCounter(), n);

    // Together each tick moves the counter twice: each button skips every other picture.
    std::vector<std::string> seen;
    for (int tick = 0; tick < 7; ++tick) {
        seconds(0.75);
        seen.push_back(iconOf(home));
        EXPECT_NE(iconOf(home), iconOf(layer)) << tick;
    }
    std::set<std::string> distinct(seen.begin(), seen.end());
    EXPECT_EQ(distinct.size(), 7u);  // 7 is odd: skipping by two still visits every picture
    for (size_t i = 1; i < seen.size(); ++i) {
        // "moregames/" is 10 characters long, so index 10 is the digit. This holds while the
        // picture numbers have one digit.
        int a = seen[i - 1][10] - '0', b = seen[i][10] - '0';  // "moregames/N.png"
        // Two steps on in the ring 1 to 7: picture 3 is followed by 5, 6 by (6 + 1) % 7 + 1 = 1,
        // and 7 by 2.
        EXPECT_EQ((a + 1) % 7 + 1, b) << seen[i - 1] << " then " << seen[i];
    }
}

TEST_F(RecommendTest, TheHomeButtonSlidesInItsClusterAndATapOpensTheWall) {
    serveSample();
    loadAll();
    enter(SCENE_HOME);
    MoreGamesView* home = nullptr;
    for (auto& c : BrixMainLayer::getInstance()->getUINode()->getChildren())
        if (auto* v = dynamic_cast<MoreGamesView*>(c.get())) home = v;
    ASSERT_NE(home, nullptr);
    Node* button = home->getButton();
    // Taken while the button is still hidden: its position is already the resting place, which the
    // slide must end on exactly.
    Vec2 place = button->getPosition();
    EXPECT_FALSE(button->isVisible());
    EXPECT_FALSE(home->getCluster()->isVisible());
    // At 1.1 s the button is on its way in from the left; by 1.6 s it has arrived, and its cluster
    // is visible and filled.
    seconds(1.1);
    EXPECT_TRUE(button->isVisible());
    EXPECT_LT(button->getPositionX(), place.x);
    seconds(0.5);
    EXPECT_EQ(button->getPosition(), place);
    EXPECT_TRUE(home->getCluster()->isVisible());
    EXPECT_EQ(home->getCluster()->getSlotsFilled(), 3);

    // Beside the button and the cluster the touch goes on to the views below.
    auto below = gametest::CountingView::create();
    BrixBgLayer::getInstance()->addChild(below);
    tap({director()->getWinSize().width / 2, 4});
    EXPECT_EQ(below->began, 1);
    seconds(1);  // the cluster has popped out of the button
    tap(centreOf(button));
    EXPECT_NE(root()->getChildByName(AppView::kName), nullptr);
}

TEST_F(RecommendTest, TheButtonLayersMoreGamesButtonFollowsTheFan) {
    float s = BrixScreenManager::getScreenSmallScale(680, 1024);
    BrixButtonLayer* layer = BrixButtonLayer::getInstance();
    // One step of the column is a button's height of travel, here its width plus the margin, in
    // the layer's screen scale. The expected places are whole numbers of steps below the main
    // menu.
    float g = (layer->getSetOnButton()->getContentSize().width + BrixButtonLayer::kMargin) * s;
    Vec2 menu = layer->getMainMenu()->getPosition();
    struct Case {
        int scene;
        bool open;
        float steps;
    } cases[] = {{SCENE_MAP, false, 2}, {SCENE_MAP, true, 4}, {SCENE_BOX, false, 3}, {SCENE_BOX, true, 5}};
    // Opening the fan adds two steps in both scenes, and the box scene has one more than the map:
    // 2 and 4, 3 and 5. Nothing folds the fan between rows, so the closed box row after the open
    // map row also needs entering a scene to close it.
    for (const auto& c : cases) {
        enter(c.scene);
        if (c.open) layer->onSetOn(nullptr);
        seconds(0.5);
        Vec2 at = layer->getMoreGamesButton()->getPosition();
        EXPECT_NEAR(at.x, menu.x, 0.01) << c.scene << c.open;
        EXPECT_NEAR(at.y, menu.y - (c.steps * g + BrixButtonLayer::kMoreGamesGap), 0.01) << c.scene << c.open;
    }
    // With the fan closed it opens the wall.
    layer->onSetOff(nullptr);
    seconds(0.5);
    tap(centreOf(layer->getMoreGamesButton()->getButton()));
    EXPECT_NE(root()->getChildByName(AppView::kName), nullptr);
}

}  // namespace
