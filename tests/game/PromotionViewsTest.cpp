// The app wall and the exit dialog in a running game against the reference server: what they
// show, their taps and drags, closing at any moment, the second opening, the back key, and
// the banner they hide.
#include <set>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/Random.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/framework/SavedKeys.h"
#include "game/privacy/YinSiView.h"
#include "game/stage/BrixSDKManager.h"
#include "game/privacy/YinSiZhengCeKuangView.h"
#include "game/promotion/AddMoreView.h"
#include "game/promotion/AppView.h"
#include "game/promotion/CaiNiXiHuanView.h"
#include "game/promotion/KeFuView.h"
#include "game/promotion/PingFenView.h"
#include "game/promotion/PromotionViews.h"
#include "game/promotion/TuiChuView.h"
#include "tests/game/PromotionSupport.h"

using namespace engine;
using namespace game;

namespace {

class PromotionViewTest : public gametest::PromotionTest {
protected:
    void SetUp() override {
        PromotionTest::SetUp();
        savedkeys::setYinSiAgree(true);
        ASSERT_TRUE(launch());
        BrixScreenManager::getInstance()->changeScene(SCENE_OPENDOOR, false);
        frames(2);
    }
    // The lists and every icon in memory, from the reference server's `lists` folder.
    void loadEverything(const char* lists = "appList") {
        startServer({}, lists);
        loadLists();
        loadIcons();
    }
    static AppView* wall() { return dynamic_cast<AppView*>(root()->getChildByName(AppView::kName)); }
    static TuiChuView* dialog() { return dynamic_cast<TuiChuView*>(root()->getChildByName(TuiChuView::kName)); }
    static AppView* openWall() {
        auto view = AppView::create();
        root()->addChild(view);
        return view.get();
    }
    static void back() { director()->getEventDispatcher()->keyReleased(KeyCode::Back); }
    static Vec2 centreOf(Node* n) { return n->getWorldBoundingBox().center(); }
    static void drag(Vec2 from, Vec2 to) {
        auto* events = director()->getEventDispatcher();
        events->touchBegan(1, from);
        for (int i = 1; i <= 10; ++i) {
            events->touchMoved(1, from + (to - from) * (i / 10.0f));
            frames(1);
        }
        events->touchEnded(1, to);
    }
    static std::vector<Node*> children(Node* n) {
        std::vector<Node*> out;
        if (n)
            for (auto& c : n->getChildren()) out.push_back(c.get());
        return out;
    }
    // The picture in a slot's frame (wall) or in the slot (dialog): the child at z-order -1.
    static Node* iconOf(Node* holder) {
        for (Node* c : children(holder))
            if (c->getLocalZOrder() == -1 && dynamic_cast<Sprite*>(c)) return c;
        return nullptr;
    }
    static bool hasBadge(Node* slot) {
        for (Node* c : children(slot))
            if (c->getName() != "kuang" && c->getName() != "name") return true;
        return false;
    }
};

// ---- the wall ----

TEST_F(PromotionViewTest, WallShowsTheLayoutsNewSlotsAndRowsOfFourWithTheirBadges) {
    loadEverything("appList-9");
    apps()->setBadgePattern(3);
    AppView* view = openWall();
    seconds(3);
    ASSERT_EQ(view->getHotRows(), 3);

    // Twelve slots for fourteen new apps: the first twelve, in order; badges at 1, 3, 5, 10.
    auto xin = children(view->getXinNode());
    ASSERT_EQ(xin.size(), 12u);
    for (size_t k = 0; k < xin.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(xin[k]->isVisible());
        EXPECT_EQ(xin[k]->getName(), apps()->getXinList()[k].app_name);
        ASSERT_NE(iconOf(xin[k]->getChildByName("kuang")), nullptr);
        EXPECT_EQ(iconOf(xin[k]->getChildByName("kuang"))->getOpacity(), 255);
        EXPECT_EQ(hasBadge(xin[k]), k == 1 || k == 3 || k == 5 || k == 10);
    }

    // Nine hot apps: three rows, the last showing one.
    auto rows = children(view->getGengDuoNode());
    ASSERT_EQ(rows.size(), 3u);
    const int32_t* badges = apps()->getBottomNew();
    for (size_t r = 0; r < rows.size(); ++r) {
        auto slots = children(rows[r]->getChildByName("gengduo"));
        ASSERT_EQ(slots.size(), 4u);
        for (size_t s = 0; s < 4; ++s) {
            size_t i = r * 4 + s;
            SCOPED_TRACE(i);
            EXPECT_EQ(slots[s]->isVisible(), i < 9);
            if (i >= 9) continue;
            EXPECT_EQ(slots[s]->getName(), apps()->getHuoBaoList()[i].app_name);
            EXPECT_EQ(hasBadge(slots[s]), std::count(badges, badges + 6, static_cast<int32_t>(i)) > 0);
        }
        EXPECT_FLOAT_EQ(rows[r]->getPositionY(), -280.0f * r);
    }
    EXPECT_FALSE(view->getUINode()->getChildByName(promotion::kSpinnerName)->isVisible());
    // Three rows end below the window: the page scrolls.
    EXPECT_TRUE(view->getScrollEnabled());
}

TEST_F(PromotionViewTest, WallTapsOpenAppsAndDragsDoNot) {
    loadEverything();
    AppView* view = openWall();
    seconds(3);
    auto xin = children(view->getXinNode());
    const APP_TYPE& second = apps()->getXinList()[1];
    BridgeRecorder calls;
    // Further than 20 points, though it ends on the icon: a scroll, nothing opens.
    Vec2 on = centreOf(xin[1]->getChildByName("kuang"));
    drag(on + Vec2(0, -30), on);
    EXPECT_EQ(gametest::countRecords(calls, "onApp"), 0u);
    EXPECT_EQ(gametest::countRecords(calls, "onDownApp"), 0u);
    // Within 20 points: a tap. The own entry made the self type false: the link opens.
    ASSERT_FALSE(apps()->getSelfType());
    drag(on + Vec2(15, -15), on);
    EXPECT_TRUE(calls.called("onApp", second.app_link));
    EXPECT_EQ(gametest::countRecords(calls, "onApp"), 1u);
    // A finger still down on the page while another taps the close button: both are kept apart.
    auto* events = director()->getEventDispatcher();
    events->touchBegan(2, centreOf(xin[0]));
    tap(centreOf(view->getCloseLayout()->getChildByName("close")), 3);
    events->touchEnded(2, centreOf(xin[0]));
    EXPECT_EQ(gametest::countRecords(calls, "onApp"), 1u);
    EXPECT_FALSE(view->getTouchEnabled());
}

// A hand resting on the page while the other scrolls it: the newer finger takes over, and the
// page never stays stuck on the resting one.
TEST_F(PromotionViewTest, AFingerTakingOverStillScrollsThePage) {
    loadEverything();
    AppView* view = openWall();
    seconds(3);
    ScrollView* scroll = view->getScrollView();
    float top = scroll->getContentOffset().y;
    auto* events = director()->getEventDispatcher();
    events->touchBegan(1, {100, 300});
    frames(1);
    events->touchBegan(2, {300, 300});
    for (int i = 1; i <= 10; ++i) {
        events->touchMoved(2, {300, 300 + 30.0f * i});
        frames(1);
    }
    events->touchEnded(2, {300, 600});
    events->touchEnded(1, {100, 300});
    seconds(1);
    float once = scroll->getContentOffset().y;
    EXPECT_GT(once, top + 200);
    // Nothing is left holding the page: the next finger scrolls it back.
    drag({300, 600}, {300, 400});
    seconds(1);
    EXPECT_LT(scroll->getContentOffset().y, once - 100);
}

TEST_F(PromotionViewTest, WallClosedWhileIconsArriveIsRemovedWithTheRestUnplaced) {
    startServer();
    loadLists();  // no icons yet: the wall downloads them as it goes
    RefPtr<AppView> view(openWall());
    // Closed as soon as the first icon is in: the wall places one a frame at most, so the rest
    // are still on their way however fast the server answers.
    ASSERT_GE(netFramesUntil([&] { return view->getNewIconsPlaced() >= 1; }, 600), 0);
    int placed = view->getNewIconsPlaced();
    EXPECT_LT(placed, 12);
    Node* close = view->getCloseLayout()->getChildByName("close");
    tap(centreOf(close));
    EXPECT_FALSE(view->getTouchEnabled());
    netFrames(60);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(view->getNewIconsPlaced(), placed);
    EXPECT_EQ(wall(), nullptr);
    EXPECT_FALSE(apps()->getisFirst());
    // The poll goes on fetching in the background.
    loadIcons();
}

TEST_F(PromotionViewTest, SecondOpeningShowsStoredIconsAtOnceAndHotRowsAfterAThirdOfASecond) {
    loadEverything();
    AppView* first = openWall();
    frames(1);
    // The first opening pauses 0.5 s before any icon.
    EXPECT_EQ(first->getNewIconsPlaced(), 0);
    seconds(3);
    tap(centreOf(first->getCloseLayout()->getChildByName("close")));
    seconds(1);
    ASSERT_EQ(wall(), nullptr);

    AppView* second = openWall();
    EXPECT_EQ(second->getNewIconsPlaced(), 12);
    EXPECT_TRUE(second->getHotMode());
    Node* firstSlot = children(second->getXinNode())[0];
    EXPECT_EQ(iconOf(firstSlot->getChildByName("kuang"))->getOpacity(), 255);
    seconds(0.3);
    EXPECT_TRUE(children(second->getGengDuoNode()).empty());
    seconds(0.05);
    EXPECT_EQ(children(second->getGengDuoNode()).size(), 1u);
    seconds(1);
    EXPECT_EQ(children(second->getGengDuoNode()).size(), 5u);
}

TEST_F(PromotionViewTest, WallWithoutListsTurnsItsSpinnerAndStillCloses) {
    AppView* view = openWall();
    seconds(0.4);
    Node* spinner = view->getUINode()->getChildByName(promotion::kSpinnerName);
    EXPECT_FALSE(spinner->isVisible());  // the first opening's pause
    seconds(1);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->getOpacity(), 155);
    // The page shows from its top before the lists size it: the spinner over the first slot
    // and the banner of the new apps inside the window's upper part.
    Size win = director()->getWinSize();
    Vec2 at = centreOf(spinner);
    EXPECT_GT(at.y, win.height / 2);
    EXPECT_LT(at.y, win.height);
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, win.width / 2);
    Node* firstKuang = children(view->getXinNode())[0]->getChildByName("kuang");
    EXPECT_LT(centreOf(spinner).distance(centreOf(firstKuang)), 2);
    for (Node* slot : children(view->getXinNode())) EXPECT_FALSE(slot->isVisible());
    tap(centreOf(view->getCloseLayout()->getChildByName("close")));
    seconds(1);
    EXPECT_EQ(wall(), nullptr);
}

// Icons that never come (every one refused with a 404): each slot takes the blank picture and
// the chains go on, in the wall and the exit dialog alike.
TEST_F(PromotionViewTest, IconsRefusedByTheServerLeaveBlanksAndEverySlotFills) {
    startServer();
    loadLists();
    appserver::Faults refused;
    refused.status = 404;
    refused.pathPrefix = "/icons/";
    server->setFaults(refused);
    AppView* view = openWall();
    netFrames(4 * 60);
    auto xin = children(view->getXinNode());
    ASSERT_EQ(xin.size(), 12u);
    for (size_t k = 0; k < xin.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(xin[k]->isVisible());
        EXPECT_EQ(xin[k]->getName(), apps()->getXinList()[k].app_name);
    }
    EXPECT_EQ(children(view->getGengDuoNode()).size(), 5u);
    EXPECT_FALSE(view->getUINode()->getChildByName(promotion::kSpinnerName)->isVisible());
    tap(centreOf(view->getCloseLayout()->getChildByName("close")));
    netFrames(60);

    back();
    netFrames(60);
    ASSERT_NE(dialog(), nullptr);
    for (Node* slot : children(dialog()->getSlots())) EXPECT_TRUE(slot->isVisible()) << slot->getName();
    EXPECT_EQ(dialog()->getUINode()->getChildByName(TuiChuView::kLoadingNodeName)->getChildrenCount(), 0u);
}

// Big icons of long lists: decoded off the main thread at the size the slots draw, and held
// within their budget; the wall still fills every slot, and an icon that went for the budget
// is fetched again when a view asks for it.
TEST_F(PromotionViewTest, BigIconsOfLongListsStaySmallAndWithinTheirBudget) {
    appserver::Options options;
    options.manyApps = 40;
    options.iconSide = 512;
    startServerWith(options);
    loadLists();
    auto held = [] {
        std::set<const Image*> seen;
        size_t bytes = 0;
        int widest = 0;
        for (auto* list : {&apps()->getTuiChuList(), &apps()->getXinList(), &apps()->getHuoBaoList()})
            for (auto& app : *list)
                if (app.icon && seen.insert(app.icon.get()).second) {
                    bytes += static_cast<size_t>(app.icon->getWidth()) * app.icon->getHeight() * 4;
                    widest = std::max({widest, app.icon->getWidth(), app.icon->getHeight()});
                }
        return std::make_pair(bytes, widest);
    };
    // The poll fetches ahead until the budget is full, and then stops.
    netFrames(20 * 60);
    auto [ahead, widestAhead] = held();
    EXPECT_LE(ahead, AppManager::kIconBudgetBytes);
    EXPECT_GT(ahead, AppManager::kIconBudgetBytes / 2);
    EXPECT_EQ(widestAhead, AppManager::kIconSide);
    // The server's icons are opaque squares; held, their corners are clear, like the frames'.
    const Image* icon = apps()->getTuiChuList().back().icon.get();
    ASSERT_NE(icon, nullptr);
    auto alpha = [icon](int x, int y) { return icon->getPixels()[(static_cast<size_t>(y) * icon->getWidth() + x) * 4 + 3]; };
    int last = icon->getWidth() - 1;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}, {8, 8}}) EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
    for (auto [x, y] : {std::pair{last / 2, 0}, {0, last / 2}, {last / 2, last / 2}, {30, 30}})
        EXPECT_EQ(alpha(x, y), 255) << x << "," << y;

    AppView* view = openWall();
    auto complete = [&] {
        auto rows = children(view->getGengDuoNode());
        if (rows.size() < 10) return false;
        for (Node* slot : children(rows.back()->getChildByName("gengduo")))
            if (!slot->isVisible()) return false;
        return true;
    };
    ASSERT_GE(netFramesUntil(complete, 60 * 60), 0);
    for (Node* slot : children(view->getXinNode())) EXPECT_TRUE(slot->isVisible());
    EXPECT_LE(held().first, AppManager::kIconBudgetBytes);

    // Exit-list icons fetched ahead made room for the wall's; asked for, one comes again.
    auto& exits = apps()->getTuiChuList();
    auto gone = std::find_if(exits.begin(), exits.end(), [](const APP_TYPE& a) { return !a.icon; });
    ASSERT_NE(gone, exits.end());
    EXPECT_TRUE(apps()->isIconEvicted(AppManager::kTuiChuIconPrefix + gone->app_name));
    int index = static_cast<int>(gone - exits.begin());
    apps()->addPngHttp2(index);
    ASSERT_GE(netFramesUntil([&] { return exits[static_cast<size_t>(index)].icon != nullptr; }, 600), 0);
    EXPECT_EQ(exits[static_cast<size_t>(index)].icon->getWidth(), AppManager::kIconSide);
    EXPECT_LE(held().first, AppManager::kIconBudgetBytes);
}

// ---- the exit dialog ----

TEST_F(PromotionViewTest, ExitDialogRecommendsThreeDifferentApps) {
    loadEverything();
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        seedRandom(seed);
        back();
        TuiChuView* view = dialog();
        ASSERT_NE(view, nullptr);
        seconds(0.6);
        std::set<std::string> shown;
        for (Node* slot : children(view->getSlots())) {
            ASSERT_TRUE(slot->isVisible());
            ASSERT_NE(iconOf(slot), nullptr);
            shown.insert(slot->getName());
        }
        EXPECT_EQ(shown.size(), 3u);
        for (const std::string& name : shown) {
            auto& list = apps()->getTuiChuList();
            EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](auto& a) { return a.app_name == name; })) << name;
        }
        EXPECT_EQ(view->getUINode()->getChildByName(TuiChuView::kLoadingNodeName)->getChildrenCount(), 0u);
        seen.insert(shown.begin(), shown.end());
        view->removeFromParent();
    }
    // Fresh draws: over six openings more than three apps came up.
    EXPECT_GT(seen.size(), 3u);
}

TEST_F(PromotionViewTest, ExitDialogWithTwoAppsLeavesTheThirdSpinnerTurning) {
    auto app = [](const char* name) {
        return std::string("{\"app_name\": \"") + name + "\", \"app_link\": \"https://x.example/?id=" + name +
               "\", \"app_image\": \"@/icons/" + name + ".png\"}";
    };
    serveLists({{"1", "{\"data\": {\"apps\": [" + app("a") + "," + app("b") + "]}}"}});
    apps()->addTuiChuAppHttp();
    back();  // before the list: the dialog polls for it
    netFrames(90);
    TuiChuView* view = dialog();
    ASSERT_NE(view, nullptr);
    auto slots = children(view->getSlots());
    EXPECT_TRUE(slots[0]->isVisible());
    EXPECT_TRUE(slots[1]->isVisible());
    EXPECT_FALSE(slots[2]->isVisible());
    Node* loading = view->getUINode()->getChildByName(TuiChuView::kLoadingNodeName);
    ASSERT_EQ(loading->getChildrenCount(), 1u);
    EXPECT_EQ(loading->getChildren()[0]->getTag(), slots[2]->getTag());
}

TEST_F(PromotionViewTest, BackOpensOneDialogAtATimeAndCloseWorksWhereverTheFingerEnds) {
    back();
    RefPtr<TuiChuView> first(dialog());
    ASSERT_NE(first, nullptr);
    seconds(0.6);
    back();
    EXPECT_EQ(std::count_if(root()->getChildren().begin(), root()->getChildren().end(),
                            [](auto& c) { return dynamic_cast<TuiChuView*>(c.get()) != nullptr; }),
              1);
    // Without lists the dialog still works; its slots stay hidden.
    for (Node* slot : children(first->getSlots())) EXPECT_FALSE(slot->isVisible());

    auto* events = director()->getEventDispatcher();
    events->touchBegan(1, centreOf(first->getUINode()->getChildByName("close")));
    events->touchMoved(1, {20, 20});
    events->touchEnded(1, {20, 20});
    EXPECT_FALSE(first->getTouchEnabled());
    back();  // still leaving: no second one
    EXPECT_EQ(dialog(), first.get());
    seconds(0.6);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(first->getName(), TuiChuView::kRemovedName);
    back();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NE(dialog(), first.get());
}

TEST_F(PromotionViewTest, ExitDialogButtonsAndItsSwallowedEmptyArea) {
    loadEverything();
    back();
    seconds(0.6);
    TuiChuView* view = dialog();
    auto below = gametest::CountingView::create();
    BrixBgLayer::getInstance()->addChild(below);
    BridgeRecorder calls;

    tap({5, 5});  // beside every button
    EXPECT_EQ(below->began, 0);
    EXPECT_EQ(dialog(), view);
    EXPECT_TRUE(calls.records().empty());

    Node* slot = children(view->getSlots())[1];
    tap(centreOf(slot->getChildByName("wan")));
    auto& list = apps()->getTuiChuList();
    auto app = std::find_if(list.begin(), list.end(), [&](auto& a) { return a.app_name == slot->getName(); });
    ASSERT_NE(app, list.end());
    EXPECT_TRUE(calls.called("onApp", app->app_link));

    tap(centreOf(view->getUINode()->getChildByName("tuichu")));
    EXPECT_TRUE(calls.called("onExit"));

    // Two fingers on more-apps open one wall, above the dialog.
    Vec2 more = centreOf(view->getUINode()->getChildByName("more_apps"));
    auto* events = director()->getEventDispatcher();
    events->touchBegan(1, more);
    events->touchBegan(2, more);
    events->touchEnded(1, more);
    events->touchEnded(2, more);
    ASSERT_NE(wall(), nullptr);
    EXPECT_EQ(std::count_if(root()->getChildren().begin(), root()->getChildren().end(),
                            [](auto& c) { return dynamic_cast<AppView*>(c.get()) != nullptr; }),
              1);
    seconds(1);
    // The wall's close button lies over the dialog: the wall answers first.
    tap(centreOf(wall()->getCloseLayout()->getChildByName("close")));
    EXPECT_FALSE(wall()->getTouchEnabled());
    EXPECT_TRUE(view->getTouchEnabled());
    EXPECT_EQ(below->began, 0);
}

// The view drawn on top gets the touches: a wall opened while a closed dialog still slides
// out is not left ahead of every dialog opened over it later.
TEST_F(PromotionViewTest, TouchesFollowWhichPopUpIsDrawnOnTop) {
    back();
    seconds(0.6);
    tap(centreOf(dialog()->getUINode()->getChildByName("close")));
    seconds(0.2);
    ASSERT_NE(dialog(), nullptr);  // still sliding out
    openWall();  // the more-games badge
    seconds(1);
    ASSERT_EQ(dialog(), nullptr);
    back();
    seconds(0.6);
    TuiChuView* over = dialog();
    ASSERT_NE(over, nullptr);
    tap(centreOf(over->getUINode()->getChildByName("close")));
    EXPECT_FALSE(over->getTouchEnabled());
    ASSERT_NE(wall(), nullptr);
    EXPECT_TRUE(wall()->getTouchEnabled());
    seconds(0.6);
    // Gone, the wall under it answers again.
    tap(centreOf(wall()->getCloseLayout()->getChildByName("close")));
    EXPECT_FALSE(wall()->getTouchEnabled());
}

// More apps over an open wall brings that wall up above the dialog.
TEST_F(PromotionViewTest, MoreAppsOverAnOpenWallBringsItToTheFront) {
    loadEverything();
    AppView* view = openWall();
    seconds(1);
    back();
    seconds(0.6);
    TuiChuView* over = dialog();
    ASSERT_NE(over, nullptr);
    Vec2 more = centreOf(over->getUINode()->getChildByName("more_apps"));
    auto* events = director()->getEventDispatcher();
    events->touchBegan(1, more);
    events->touchBegan(2, more);  // a second finger: still one wall
    events->touchEnded(1, more);
    events->touchEnded(2, more);
    auto& stack = root()->getChildren();
    auto at = [&](Node* n) { return std::find_if(stack.begin(), stack.end(), [n](auto& c) { return c.get() == n; }); };
    EXPECT_GT(at(view), at(over));
    EXPECT_EQ(std::count_if(stack.begin(), stack.end(), [](auto& c) { return dynamic_cast<AppView*>(c.get()) != nullptr; }),
              1);
    EXPECT_EQ(wall(), view);
    // Its back arrow answers first now; the dialog waits beneath.
    tap(centreOf(view->getCloseLayout()->getChildByName("close")));
    EXPECT_FALSE(view->getTouchEnabled());
    EXPECT_TRUE(over->getTouchEnabled());
    seconds(1);
    tap(centreOf(over->getUINode()->getChildByName("close")));
    EXPECT_FALSE(over->getTouchEnabled());
}

// Buttons a grown-up must hit answer within at least 48 dp (a phone 360 dp across), however
// small their pictures: the close buttons of the policy viewer, the customer-service panel,
// the rating prompt and the you-may-like pop-up, the permission switch, the consent dialog's
// policy link and the home cluster's install buttons.
TEST_F(PromotionViewTest, SmallButtonsAnswerWithinFortyEightDp) {
    // The views hit-test that way: a tap at the edge of the close button's 48 dp closes the panel.
    float side = director()->getWinSize().width * 48 / 360;
    auto alone = KeFuView::create();
    BrixUiLayer::getInstance()->addChild(alone);
    Node* panelClose = alone->getUINode()->getChildByName("close");
    ASSERT_LT(panelClose->getWorldBoundingBox().size.height, side);
    tap(centreOf(panelClose) + Vec2(0, side / 2 - 2));
    EXPECT_EQ(alone->getParent(), nullptr);

    BrixSDKManager::onYinSiZhengCe();
    YinSiZhengCeKuangView* policy = viewer();
    ASSERT_NE(policy, nullptr);
    auto kefu = KeFuView::create();
    BrixUiLayer::getInstance()->addChild(kefu);
    auto rating = PingFenView::create();
    BrixEffectLayer::getInstance()->addChild(rating);
    auto cai = CaiNiXiHuanView::create();
    BrixUiLayer::getInstance()->addChild(cai);
    auto consent = YinSiView::create();
    BrixMainLayer::getInstance()->addChild(consent);
    Node* permissions = consent->getUINode()->getChildByName("quanxian_root");
    permissions->setVisible(true);
    auto cluster = AddMoreView::create();
    BrixMiniGameLayer::getInstance()->addChild(cluster);
    cluster->setPosition(director()->getWinSize().width / 2, director()->getWinSize().height / 2);
    cluster->play_anim();
    for (auto& slot : cluster->getSlots()->getChildren()) slot->setVisible(true);
    for (auto& button : cluster->getInstallButtons()->getChildren()) button->setVisible(true);
    seconds(1);  // every pop-up slid in

    struct Case {
        const char* what;
        Node* node;
    } cases[] = {
        {"policy viewer close", policy->getCloseNode()->getChildByName("close")},
        {"customer service close", kefu->getUINode()->getChildByName("close")},
        {"rating close", rating->getUINode()->getChildByName("bg")->getChildByName("close")},
        {"you-may-like close", cai->getUINode()->getChildByName("bg")->getChildByName("btn_close")},
        {"permission switch", permissions->getChildByName("btn_disagree")},
        {"policy link", consent->getUINode()->getChildByName("di")->getChildByName("yinsi_lianjie")},
        {"install button", cluster->getInstallButtons()->getChildren()[1].get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.node, nullptr);
        Vec2 mid = centreOf(c.node);
        float reach = side / 2 - 1;
        for (Vec2 off : {Vec2(reach, 0), Vec2(-reach, 0), Vec2(0, reach), Vec2(0, -reach)})
            EXPECT_TRUE(BrixBaseView::getIsClickNodeAtLeast(c.node, mid + off)) << off.x << "," << off.y;
        EXPECT_FALSE(BrixBaseView::getIsClickNodeAtLeast(c.node, mid + Vec2(0, side)));
    }
}

// A modal pop-up whose layout is missing has no way out: it is not made, and nothing waits for
// it (the back key opens no dialog, the scene behind the you-may-like pop-up is not frozen).
TEST_F(PromotionViewTest, ModalPopUpsWithoutTheirLayoutsAreNotMade) {
    hideResources({TuiChuView::kLayout, CaiNiXiHuanView::kLayout, PingFenView::kLayout, KeFuView::kLayout});
    EXPECT_FALSE(TuiChuView::create());
    back();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(PingFenView::create());
    EXPECT_FALSE(KeFuView::create());
    Node* scene = BrixMainLayer::getInstance()->getUINode();
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(CaiNiXiHuanView::create());
    EXPECT_FALSE(scene->isPaused());
}

// Each pop-up hides the banner; it comes back when the last of them goes.
TEST_F(PromotionViewTest, BannerReturnsOnlyWhenTheLastPromotionCloses) {
    back();
    seconds(0.6);
    TuiChuView* view = dialog();
    BridgeRecorder calls;
    tap(centreOf(view->getUINode()->getChildByName("more_apps")));
    EXPECT_TRUE(calls.called("hideBanner"));
    seconds(1);
    tap(centreOf(wall()->getCloseLayout()->getChildByName("close")));
    seconds(1);
    ASSERT_EQ(wall(), nullptr);
    EXPECT_FALSE(calls.called("showBanner"));
    tap(centreOf(view->getUINode()->getChildByName("close")));
    seconds(0.6);
    ASSERT_EQ(dialog(), nullptr);
    EXPECT_TRUE(calls.called("showBanner"));

    // A you-may-like pop-up in the UI layer keeps it hidden too.
    auto cai = Node::create();
    cai->setName("cai_view");
    BrixUiLayer::getInstance()->addChild(cai);
    BridgeRecorder later;
    openWall();
    seconds(1);
    tap(centreOf(wall()->getCloseLayout()->getChildByName("close")));
    seconds(1);
    ASSERT_EQ(wall(), nullptr);
    EXPECT_TRUE(later.called("hideBanner"));
    EXPECT_FALSE(later.called("showBanner"));
}

}  // namespace
