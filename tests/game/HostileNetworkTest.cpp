// The game against a misbehaving or dead app server, on game time: frames go on, a tap still
// closes what is open while an answer hangs, nothing half-read is kept, the requests stay at
// a few a minute, and the next good answer is taken.
#include <string>

#include "engine/event/EventDispatcher.h"
#include "game/framework/SavedKeys.h"
#include "game/privacy/YinSiZhengCeManager.h"
#include "game/promotion/AppView.h"
#include "game/promotion/CaiNiXiHuanView.h"
#include "game/promotion/TuiChuView.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"
#include "tests/game/PromotionSupport.h"

using namespace engine;
using namespace game;

namespace {

YinSiZhengCeManager* policy() { return YinSiZhengCeManager::getInstance(); }

// Client limits short enough that a hung answer ends within a few frames of waiting.
constexpr long kConnectMs = 300;
constexpr long kTotalMs = 600;

struct FaultCase {
    const char* what;
    appserver::Faults faults;
    bool refused = false;  // the server is gone: every connection is refused
};

std::vector<FaultCase> faultCases() {
    std::vector<FaultCase> cases(8);
    cases[0].what = "slow (answers after the client gave up)";
    cases[0].faults.delayMs = 60'000;
    cases[1].what = "cut mid-body";
    cases[1].faults.cutBody = true;
    cases[2].what = "malformed";
    cases[2].faults.malformed = true;
    cases[3].what = "wrong types";
    cases[3].faults.wrongTypes = true;
    cases[4].what = "9 MiB";
    cases[4].faults.hugeBody = true;
    cases[5].what = "status 500";
    cases[5].faults.status = 500;
    cases[6].what = "refused";
    cases[6].refused = true;
    // Valid and under the client's 8 MiB, but over what a list or the policy answer may be.
    cases[7].what = "600 KiB";
    cases[7].faults.padBody = 600u << 10;
    return cases;
}

class HostileNetworkTest : public gametest::PromotionTest {
protected:
    void SetUp() override {
        PromotionTest::SetUp();
        savedkeys::setYinSiAgree(true);
    }
    void useShortTimeouts() { HttpClient::getInstance()->setTimeouts(kConnectMs, kTotalMs); }
    // For the good answers after a fault: a loaded machine may take longer than the short limits.
    void useUsualTimeouts() {
        HttpClient::getInstance()->setTimeouts(HttpClient::kConnectTimeoutMs, HttpClient::kTotalTimeoutMs);
    }
    // A server on a new port after the old one was stopped. The client stays: ending it would
    // drop a request in flight without its handler, and the service would wait for it for ever.
    void restartServer() {
        server->stop();
        startServer();
    }
    // Requests of any kind that went out in [from, to) of game time.
    size_t sentBetween(double from, double to) const {
        size_t n = 0;
        for (auto& [t, url] : sent) n += t >= from && t < to;
        return n;
    }
    static AppView* wall() { return dynamic_cast<AppView*>(root()->getChildByName(AppView::kName)); }
    static CaiNiXiHuanView* mayLike() {
        return dynamic_cast<CaiNiXiHuanView*>(BrixUiLayer::getInstance()->getChildByName("cai_view"));
    }
    static TuiChuView* exitDialog() { return dynamic_cast<TuiChuView*>(root()->getChildByName(TuiChuView::kName)); }
    void tapClose(YinSiZhengCeKuangView* view) {
        Node* close = view->getCloseNode()->getChildByName("close");
        ASSERT_NE(close, nullptr);
        auto* events = director()->getEventDispatcher();
        events->touchBegan(3, centre(close));
        events->touchEnded(3, centre(close));
    }
};

TEST_F(HostileNetworkTest, PolicyViewerRidesOutEveryServerFault) {
    startServer(faultCases()[0].faults);
    useShortTimeouts();
    ASSERT_TRUE(launch());
    for (const auto& c : faultCases()) {
        SCOPED_TRACE(c.what);
        if (c.refused) {
            server->stop();
        } else {
            server->setFaults(c.faults);
        }
        // A fresh service: no text, no pause from an earlier case.
        ASSERT_GE(netFramesUntil([] { return !policy()->getRequestPending(); }, 600), 0);
        YinSiZhengCeManager::destroyInstance();
        int before = requestsSent;
        BrixSDKManager::onYinSiZhengCe();
        auto* view = viewer();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(policy()->getRequestPending());

        // Two minutes open: the spinner turns on, no text is taken, and the polls every 0.5 s
        // turn into a request after 0, 5, 15, 35, 65 and 95 s.
        Node* spinner = view->getChildByName(YinSiZhengCeKuangView::kSpinnerName);
        ASSERT_NE(spinner, nullptr);
        unsigned long frame = director()->getFrameCount();
        netFrames(120 * 60);
        EXPECT_EQ(director()->getFrameCount(), frame + 120 * 60);
        EXPECT_EQ(view->getChildByName(YinSiZhengCeKuangView::kSpinnerName), spinner);
        EXPECT_EQ(view->getChildByName(YinSiZhengCeKuangView::kScrollName), nullptr);
        EXPECT_EQ(policy()->getYinSiNeiRong(), "");
        EXPECT_GE(requestsSent - before, 4);
        EXPECT_LE(requestsSent - before, 7);

        // The close button works whatever the network does; closed, nothing more is asked.
        tapClose(view);
        EXPECT_EQ(viewer(), nullptr);
        netFrames(10);
        int closed = requestsSent;
        netFrames(120 * 60);
        EXPECT_EQ(requestsSent, closed);

        // The server mends: the next opening shows the text within the longest pause.
        if (c.refused) {
            restartServer();
        } else {
            server->setFaults({});
        }
        useUsualTimeouts();
        BrixSDKManager::onYinSiZhengCe();
        view = viewer();
        ASSERT_NE(view, nullptr);
        int shown = netFramesUntil([&] { return view->getChildByName(YinSiZhengCeKuangView::kScrollName) != nullptr; },
                                   static_cast<int>((YinSiZhengCeManager::kLongestRetrySeconds + 2) * 60));
        EXPECT_GE(shown, 0);
        EXPECT_NE(policy()->getYinSiNeiRong(), "");
        tapClose(view);
        EXPECT_EQ(viewer(), nullptr);
        useShortTimeouts();
    }
}

// The app lists and their icons, with the app wall, the you-may-like pop-up and the exit
// dialog open on the way.
TEST_F(HostileNetworkTest, PromotionRidesOutEveryServerFault) {
    startServer();
    useShortTimeouts();
    ASSERT_TRUE(launch());
    BrixScreenManager::getInstance()->changeScene(SCENE_OPENDOOR, false);
    frames(2);
    for (const auto& c : faultCases()) {
        SCOPED_TRACE(c.what);
        // A fresh service, its lists asked for as the host reports the installed apps.
        AppManager::destroyInstance();
        if (c.refused) {
            server->stop();
        } else {
            server->setFaults(c.faults);
        }
        double start = director()->getGameTime();
        hostReportsInstalled();
        // The you-may-like pop-up under the app wall: both keep asking for icons.
        BrixUiLayer::getInstance()->addChild(CaiNiXiHuanView::create());
        RefPtr<AppView> view = AppView::create();
        root()->addChild(view);

        // Three minutes: each list backs off 1, 2, 4 ... up to 60 s, and so does each icon of
        // an entry that came through; after the first minute all of it is a few a minute.
        while (director()->getGameTime() - start < 180) netFrame();
        EXPECT_LE(sentBetween(start, start + 60), 24u);
        EXPECT_LE(sentBetween(start + 60, start + 180), 12u);
        EXPECT_GE(sentBetween(start, start + 180), 3u);
        for (auto* list : {&apps()->getTuiChuList(), &apps()->getXinList(), &apps()->getHuoBaoList()})
            for (auto& app : *list) EXPECT_TRUE(!app.icon || app.icon.get() == AppManager::blankIcon()) << app.app_name;

        // The promotion views still close, and the exit dialog opens and closes.
        tap(view->getCloseLayout()->getChildByName("close")->getWorldBoundingBox().center());
        seconds(1);
        EXPECT_EQ(wall(), nullptr);
        ASSERT_NE(mayLike(), nullptr);
        tap(mayLike()->getUINode()->getChildByName("bg")->getChildByName("btn_close")->getWorldBoundingBox().center());
        seconds(1);
        EXPECT_EQ(mayLike(), nullptr);
        director()->getEventDispatcher()->keyReleased(KeyCode::Back);
        ASSERT_NE(exitDialog(), nullptr);
        seconds(0.6);
        tap(exitDialog()->getUINode()->getChildByName("close")->getWorldBoundingBox().center());
        seconds(1);
        EXPECT_EQ(exitDialog(), nullptr);

        // Mended, the server's lists and icons arrive within the longest pause. A list whose
        // answer read (with every field of the wrong type) is not asked for again.
        if (c.refused) {
            restartServer();
        } else {
            server->setFaults({});
        }
        if (c.faults.wrongTypes) continue;
        useUsualTimeouts();
        double healed = director()->getGameTime();
        ASSERT_GE(netFramesUntil(allLoaded, static_cast<int>((AppManager::kLongestRetrySeconds + 2) * 60)), 0);
        EXPECT_LE(director()->getGameTime() - healed, AppManager::kLongestRetrySeconds + 1);
        loadIcons();
        useShortTimeouts();
    }
}

// While an answer hangs, frames are not held up: the network wait of the headless step is
// left out here altogether, and the game goes on and answers taps.
TEST_F(HostileNetworkTest, AHangingAnswerHoldsNoFrame) {
    appserver::Faults hang;
    hang.delayMs = 60'000;
    startServer(hang);
    ASSERT_TRUE(launch());
    BrixSDKManager::onYinSiZhengCe();
    auto* view = viewer();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(policy()->getRequestPending());
    frames(10 * 60);
    EXPECT_TRUE(policy()->getRequestPending());
    EXPECT_EQ(requestsSent, 1);
    Node* spinner = view->getChildByName(YinSiZhengCeKuangView::kSpinnerName);
    ASSERT_NE(spinner, nullptr);
    EXPECT_NEAR(spinner->getRotation(), 10 * 45, 1);  // it turned all along: 45 degrees a second
    tapClose(view);
    EXPECT_EQ(viewer(), nullptr);
}

// With no server at all, ten minutes on the policy viewer cost about two requests a minute.
TEST_F(HostileNetworkTest, ADeadServerIsAskedAFewTimesAMinute) {
    startServer();
    server->stop();
    ASSERT_TRUE(launch());
    BrixSDKManager::onYinSiZhengCe();
    ASSERT_NE(viewer(), nullptr);
    netFrames(5 * 60 * 60);
    int firstFive = requestsSent;
    EXPECT_LE(firstFive, 14);  // 0, 5, 15, 35, 65 s, then every 30 s
    netFrames(5 * 60 * 60);
    EXPECT_GE(requestsSent - firstFive, 9);
    EXPECT_LE(requestsSent - firstFive, 11);
    EXPECT_NE(viewer(), nullptr);
}

}  // namespace
