// The policy text service (decoding, responses, the single pending request, timeouts) and the
// viewer (spinner and polling, the text page, the close button, the notch band).
#include <httplib.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/GlyphAtlas.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/framework/SavedKeys.h"
#include "game/privacy/YinSiZhengCeManager.h"
#include "game/stage/BrixSDKManager.h"
#include "tests/HttpServerStop.h"
#include "tests/game/PrivacySupport.h"

using namespace engine;
using namespace game;

namespace {

// Asks for the instance on each call. Some tests destroy it between cases, and a stored pointer
// would then dangle.
YinSiZhengCeManager* manager() { return YinSiZhengCeManager::getInstance(); }

TEST(PolicyDecoding, ContentBecomesPlainLines) {
    struct Case {
        const char* content;
        const char* text;
    };
    // The text is cut at </p> and then at <br/>, and each piece becomes a line with its own
    // newline. Tags vanish, while an entity turns into one space: "One &amp; two" keeps its two
    // spaces and gains a third. A < without a later >, or an & without a later ;, is ordinary text
    // and stays.
    const Case cases[] = {
        {"plain words", "plain words\n"},
        {"", "\n"},
        {"</p></p>", "\n\n"},
        {"<p>one</p>", "one\n"},
        {"a</p>b</p>", "a\nb\n"},
        {"a<br/><br/>b", "a\n\nb\n"},
        {"x < y", "x < y\n"},
        {"a &b c", "a &b c\n"},
        {"<p>One &amp; two</p><p>Three<br/>four</p>", "One   two\nThree\nfour\n"},
        // Other line-break spellings do not split; they go as tags.
        {"a<br>b<br />c<BR/>d", "abcd\n"},
        // Nothing is interpreted: a link leaves its words only.
        {"<a href=\"http://x.example\">read</a> <script>alert(1)</script>", "read alert(1)\n"},
        {"<b>bold</b> &lt;tag&gt; &nbsp;end", "bold  tag   end\n"},
        {"open <b unclosed", "open <b unclosed\n"},
        {"a > b & c", "a > b & c\n"},
    };
    for (const auto& c : cases) {
        // A new instance for each case, so text decoded by the case before cannot reach the
        // comparison.
        YinSiZhengCeManager::destroyInstance();
        manager()->decodeNeiRong(c.content);
        EXPECT_EQ(manager()->getYinSiNeiRong(), c.text) << "content: " << c.content;
    }
    YinSiZhengCeManager::destroyInstance();
}

TEST(PolicyDecoding, SplitKeepsInnerEmptyPiecesOnly) {
    using V = std::vector<std::string>;
    EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie("", "</p>"), V{""});
    EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie("abc", "</p>"), V{"abc"});
    // The empty piece after a closing separator is dropped, but the result is never left without a
    // piece: a lone separator gives one empty string, just as empty input does.
    EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie("</p>", "</p>"), V{""});
    EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie("a</p></p>b", "</p>"), (V{"a", "", "b"}));
    EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQie("a</p>b</p>", "</p>"), (V{"a", "b"}));
    // A tag runs from the first < to the next >, so "<<b>" goes as one and "x>" stays. Entities
    // work the same way: in "&&amp;;" the part "&&amp;" becomes one space and the last semicolon
    // is left over.
    EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQu("<<b>x>"), "x>");
    EXPECT_EQ(YinSiZhengCeManager::decodeNeiRongQu("&&amp;;"), " ;");
}

// A server whose one answer the test sets: the shapes the reference server never sends.
class BodyServer {
public:
    explicit BodyServer(std::string body) : body_(std::move(body)) {
        server_.Get("/port/api/protocal", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "application/json");
        });
        server_.set_tcp_nodelay(true);  // no 40 ms wait for a delayed acknowledgement per answer
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() before the thread is listening would be lost, and the join would wait forever.
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BodyServer() { testsupport::stopServer(server_, thread_, port_ > 0); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::string body_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class PolicyServiceTest : public gametest::PrivacyTest {
protected:
    // Waits out the pause after a failure, sends the request and steps until its answer has
    // been handled.
    void answerOne() {
        while (director()->getGameTime() < manager()->getRetryNotBefore()) frames(1);
        // Sent only after the pause has passed, since a request asked for too early would not go
        // out and the pending check below would fail.
        manager()->addYinSiHttp();
        ASSERT_TRUE(manager()->getRequestPending());
        // netFramesUntil() gives the number of frames it took, or a negative value if the limit
        // ran out first. A failed ASSERT ends only this helper, and the calling test goes on to
        // its own checks.
        ASSERT_GE(netFramesUntil([] { return !manager()->getRequestPending(); }, 600), 0);
    }
};

TEST_F(PolicyServiceTest, ReferenceServerPolicyDecodes) {
    startServer();
    // Empties the glyph store, so that glyphs made by earlier tests cannot leave this page with
    // nothing to prepare.
    GlyphAtlas::getInstance()->purge();
    answerOne();
    // The page's glyphs are being made ahead of the first opening.
    EXPECT_GT(GlyphAtlas::getInstance()->getPrefetchPending(), 0u);
    std::string text = manager()->getYinSiNeiRong();
    EXPECT_NE(text.find("《小牙仙》隐私政策\n"), std::string::npos);
    EXPECT_NE(text.find("Little Tooth Fairy"), std::string::npos);
    EXPECT_EQ(text.find('<'), std::string::npos);
    EXPECT_EQ(text.find("&amp;"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(server->requestCount("/port/api/protocal"), 1u);
}

TEST_F(PolicyServiceTest, BadAnswersLeaveTheTextAsItWas) {
    // The answers fail at successive levels: no JSON at all, a top level without a data object,
    // data that is not an object or lacks the text, and a text that is not a string.
    const char* bodies[] = {
        "",
        "not json",
        "[]",
        "{\"p_content\": \"<p>x</p>\"}",
        "{\"data\": \"<p>x</p>\"}",
        "{\"data\": {}}",
        "{\"data\": {\"p_content\": 7}}",
        "{\"data\": {\"p_content\": null}}",
        "{\"data\": {\"p_content\": [\"<p>x</p>\"]}}",
    };
    for (const char* body : bodies) {
        // A known, non-empty text shows both ways of going wrong: a bad answer that clears it and
        // one that overwrites it.
        manager()->setYinSiNeiRong("kept\n");
        BodyServer bad(body);
        Settings::getInstance()->set("server", bad.url());
        answerOne();
        EXPECT_EQ(manager()->getYinSiNeiRong(), "kept\n") << "body: " << body;
        // Drops the connection while the server still exists, as its destructor runs at the end of
        // this pass. The next pass starts with a new client for a new port.
        HttpClient::destroyInstance();
    }
}

// Crafted answers: each is refused with the text kept, and the next good answer is read.
TEST_F(PolicyServiceTest, HostileAnswersAreRefusedWithoutHarm) {
    // Builds the deeply nested bodies by repeating one piece, with the space reserved up front
    // because they run to 150 000 pieces.
    auto repeat = [](const std::string& piece, size_t n) {
        std::string out;
        out.reserve(piece.size() * n);
        for (size_t i = 0; i < n; ++i) out += piece;
        return out;
    };
    struct Case {
        const char* what;
        std::string body;
    };
    // Several cases sit just past a limit: 70 arrays inside the outer object make a depth of 71,
    // and the long text has 65 537 bytes where 64 KiB are 65 536. The two deepest bodies are never
    // closed, so the parser must give up on them without running out of stack.
    const Case cases[] = {
        {"150 000 nested arrays", repeat("[", 150'000)},
        {"150 000 nested objects", repeat("{\"data\":", 150'000)},
        {"well-formed but 71 deep", "{\"data\": " + repeat("[", 70) + repeat("]", 70) + "}"},
        {"9 MiB", "{\"data\": {\"p_content\": \"" + std::string(9u << 20, 'x') + "\"}}"},
        {"a text over 64 KiB", "{\"data\": {\"p_content\": \"" + std::string((64u << 10) + 1, 'x') + "\"}}"},
        {"invalid UTF-8 in the text", "{\"data\": {\"p_content\": \"<p>ok \xC0\xAF</p>\"}}"},
        {"a surrogate half", "{\"data\": {\"p_content\": \"\\ud83d\"}}"},
        {"data of the wrong type", "{\"data\": [{\"p_content\": \"<p>x</p>\"}]}"},
    };
    for (const auto& c : cases) {
        manager()->setYinSiNeiRong("kept\n");
        BodyServer bad(c.body);
        Settings::getInstance()->set("server", bad.url());
        answerOne();
        EXPECT_EQ(manager()->getYinSiNeiRong(), "kept\n") << c.what;
        HttpClient::destroyInstance();
    }
    BodyServer good("{\"data\": {\"p_content\": \"<p>\xE7\x89\x99 \\u4e2d</p>\", \"extra\": [[[]]]}}");
    Settings::getInstance()->set("server", good.url());
    answerOne();
    EXPECT_EQ(manager()->getYinSiNeiRong(), "\xE7\x89\x99 \xE4\xB8\xAD\n");
    HttpClient::destroyInstance();  // before the server: its stop would wait for the kept-alive link
}

TEST_F(PolicyServiceTest, FaultsOfTheServerLeaveTheTextAndAllowANewRequest) {
    struct Case {
        const char* what;
        appserver::Faults faults;
    };
    // Three fault sets with one fault each, so a failing case points to a single cause.
    appserver::Faults status, malformed, cut;
    status.status = 500;
    malformed.malformed = true;
    cut.cutBody = true;
    const Case cases[] = {{"status 500", status}, {"malformed body", malformed}, {"closed mid-body", cut}};
    startServer();
    for (const auto& c : cases) {
        manager()->setYinSiNeiRong("");
        server->setFaults(c.faults);
        // The failure starts a pause, and the second answerOne() of this pass steps over it before
        // asking again.
        answerOne();
        EXPECT_EQ(manager()->getYinSiNeiRong(), "") << c.what;
        // The pending mark is gone: the next request goes out and, unfaulted, succeeds.
        server->setFaults({});
        answerOne();
        EXPECT_NE(manager()->getYinSiNeiRong(), "") << c.what;
    }
}

TEST_F(PolicyServiceTest, AHungRequestEndsByTimeoutAndIsAskedAgain) {
    appserver::Faults hang;
    // A delay of 60 s, for the first request only. The second one finds a server that answers
    // normally.
    hang.delayMs = 60'000;
    hang.times = 1;
    startServer(hang);
    // Timeouts far below the delay, so the first request ends by them, within the frames
    // answerOne() allows, and not by the late answer.
    HttpClient::getInstance()->setTimeouts(200, 300);
    answerOne();
    EXPECT_EQ(manager()->getYinSiNeiRong(), "");
    answerOne();
    EXPECT_NE(manager()->getYinSiNeiRong(), "");
    EXPECT_EQ(server->requestCount("/port/api/protocal"), 2u);
}

class PolicyViewerTest : public gametest::PrivacyTest {
protected:
    void SetUp() override {
        PrivacyTest::SetUp();
        // Consent is stored after the base has set up and before any test calls launch(), so the
        // app starts as it does for a player who has already agreed.
        savedkeys::setYinSiAgree(true);
    }
};

TEST_F(PolicyViewerTest, TextIsShownWithinHalfASecondOfItsArrival) {
    appserver::Faults slow;
    slow.delayMs = 300;  // long enough for the viewer to open while the launch request is out
    startServer(slow);
    ASSERT_TRUE(launch());
    ASSERT_TRUE(manager()->getRequestPending());
    BrixSDKManager::onYinSiZhengCe();
    auto* view = viewer();
    ASSERT_NE(view, nullptr);
    // Without a text the viewer shows the spinner and no page; when the text arrives the two
    // change places, and they are never expected together.
    EXPECT_NE(view->getChildByName(YinSiZhengCeKuangView::kSpinnerName), nullptr);
    EXPECT_EQ(view->getChildByName(YinSiZhengCeKuangView::kScrollName), nullptr);
    // Polls while the launch request is pending send nothing more.
    frames(120);
    EXPECT_EQ(requestsSent, 1);
    ASSERT_GE(netFramesUntil([] { return !manager()->getYinSiNeiRong().empty(); }, 600), 0);
    // Counted from the frame in which the text arrived. At 60 frames a second the 30 allowed are
    // half a second; the limit of 60 only keeps a failure from waiting forever.
    int waited = netFramesUntil([&] { return view->getChildByName(YinSiZhengCeKuangView::kScrollName) != nullptr; }, 60);
    EXPECT_GE(waited, 0);
    EXPECT_LE(waited, 30);
    EXPECT_EQ(view->getChildByName(YinSiZhengCeKuangView::kSpinnerName), nullptr);
    EXPECT_EQ(server->requestCount("/port/api/protocal"), 1u);

    // The page: the label holds the text, the scroll view starts at the top of it.
    auto* scroll = dynamic_cast<ScrollView*>(view->getChildByName(YinSiZhengCeKuangView::kScrollName));
    ASSERT_NE(scroll, nullptr);
    auto* info = dynamic_cast<Label*>(view->getUINode()->getChildByName("info"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getString(), manager()->getYinSiNeiRong());
    // World y grows upward, so the lowest offset shows the top of the content. Starting at 0 would
    // open the policy at its end.
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y, scroll->minContainerOffset().y);
    EXPECT_GT(scroll->getContentSize().height, 960 * 2);  // long enough to scroll
    Rect infoBox = info->getBoundingBox();
    // The label's upper edge is compared in world coordinates, since label and scroll view have
    // different parents. It must lie inside the visible area and within 60 points of its top.
    Vec2 top = info->getParent()->convertToWorldSpace(Vec2(infoBox.midX(), infoBox.maxY()));
    Rect viewRect = scroll->getViewRectInWorld();
    EXPECT_LE(top.y, viewRect.maxY() + 1);
    EXPECT_GT(top.y, viewRect.maxY() - 60);

    // Opened again, the kept text is shown at once.
    BrixSDKManager::onYinSiZhengCe();
    // The first viewer was not closed, so there are two now. No frame has run since the second
    // opened, which shows that it did not wait for a poll.
    EXPECT_EQ(viewerCount(), 2);
    EXPECT_NE(viewer()->getChildByName(YinSiZhengCeKuangView::kScrollName), nullptr);
}

int noServerLines = 0;
void countNoServerLines(LogLevel, const std::string& line) {
    if (line.find("no app server set") != std::string::npos) ++noServerLines;
}

TEST_F(PolicyViewerTest, WithoutServerNothingIsRequestedAndOneLineSaysSo) {
    noServerLines = 0;
    engine::log::setObserver(countNoServerLines);
    ASSERT_TRUE(launch());
    BrixSDKManager::onYinSiZhengCe();
    ASSERT_NE(viewer(), nullptr);
    netFrames(60 * 60);  // the viewer polls and the app lists would be asked for
    engine::log::setObserver(nullptr);
    EXPECT_EQ(requestsSent, 0);
    EXPECT_EQ(noServerLines, 1);
    EXPECT_NE(viewer()->getChildByName(YinSiZhengCeKuangView::kSpinnerName), nullptr);
}

TEST_F(PolicyViewerTest, WithTheServerDownTheSpinnerTurnsAndRequestsStayBounded) {
    startServer();
    server->stop();  // its port now refuses connections
    ASSERT_TRUE(launch());
    BrixSDKManager::onYinSiZhengCe();
    auto* view = viewer();
    ASSERT_NE(view, nullptr);
    Node* spinner = view->getChildByName(YinSiZhengCeKuangView::kSpinnerName);
    ASSERT_NE(spinner, nullptr);
    netFrames(60);
    EXPECT_NEAR(spinner->getRotation(), 45, 0.5);  // 360 degrees every 8 s
    netFrames(240);  // 5 s open
    EXPECT_EQ(view->getChildByName(YinSiZhengCeKuangView::kSpinnerName), spinner);
    EXPECT_EQ(view->getChildByName(YinSiZhengCeKuangView::kScrollName), nullptr);
    // One at launch, then after pauses of 5, 10, 20, 30, 30 ... s however often the viewer polls.
    EXPECT_GE(requestsSent, 1);
    EXPECT_LE(requestsSent, 2);
    netFrames(60 * 60);
    EXPECT_GE(requestsSent, 4);
    EXPECT_LE(requestsSent, 6);
    // Closed, it stops asking.
    view->removeFromParent();
    netFrames(10);
    int after = requestsSent;
    netFrames(120);
    EXPECT_EQ(requestsSent, after);
}

TEST_F(PolicyViewerTest, CloseButtonClosesWhereverTheFingerIsLetGo) {
    ASSERT_TRUE(launch());
    auto* events = director()->getEventDispatcher();
    BrixSDKManager::onYinSiZhengCe();
    auto* view = viewer();
    ASSERT_NE(view, nullptr);
    Node* close = view->getCloseNode()->getChildByName("close");
    ASSERT_NE(close, nullptr);

    // Down elsewhere, up on the button: stays.
    events->touchBegan(1, {270, 400});
    events->touchEnded(1, centre(close));
    EXPECT_EQ(viewer(), view);

    // Down on the button, slid away and let go far off: closes.
    events->touchBegan(2, centre(close));
    events->touchMoved(2, {270, 300});
    events->touchEnded(2, {270, 100});
    // Gone as soon as the finger lifts, with no frame in between: this viewer has no closing
    // animation. The pointer in view must not be used after this.
    EXPECT_EQ(viewer(), nullptr);
}

TEST_F(PolicyViewerTest, ASecondFingerTakingOverStillScrollsThePage) {
    startServer({});
    ASSERT_TRUE(launch());
    BrixSDKManager::onYinSiZhengCe();
    auto* view = viewer();
    ASSERT_NE(view, nullptr);
    ASSERT_GE(netFramesUntil([&] { return view->getChildByName(YinSiZhengCeKuangView::kScrollName) != nullptr; }, 600), 0);
    auto* scroll = dynamic_cast<ScrollView*>(view->getChildByName(YinSiZhengCeKuangView::kScrollName));
    ASSERT_NE(scroll, nullptr);
    auto* events = director()->getEventDispatcher();

    // One finger rests on the page, a second lands and takes over; the first one's lift is
    // ignored, so the page must not stay held by it.
    events->touchBegan(1, {270, 300});
    events->touchBegan(2, {200, 300});
    events->touchEnded(1, {270, 300});
    // Read after the first finger's lift, so all that is measured below comes from the second
    // finger.
    float before = scroll->getContentOffset().y;
    // The finger climbs 300 points in steps of 20, one per frame, as a real drag would. An upward
    // drag raises the offset; a gain of 100 is proof enough without relying on the exact distance.
    for (int y = 300; y <= 600; y += 20) {
        events->touchMoved(2, {200, float(y)});
        frames(1);
    }
    events->touchEnded(2, {200, 600});
    EXPECT_GT(scroll->getContentOffset().y, before + 100);

    // And a later finger scrolls as well.
    frames(120);
    float later = scroll->getContentOffset().y;
    events->touchBegan(3, {200, 300});
    for (int y = 300; y <= 500; y += 20) {
        events->touchMoved(3, {200, float(y)});
        frames(1);
    }
    events->touchEnded(3, {200, 500});
    EXPECT_GT(scroll->getContentOffset().y, later + 100);
}

TEST_F(PolicyViewerTest, CloseBarSitsBelowTheNotchWithABlackBand) {
    ASSERT_TRUE(launch());
    struct Case {
        float safeHeight;
        float band;
    };
    // The window is 960 high. A safe area of full height leaves no band, and one of 900 leaves 960
    // - 900 = 60 points to cover above the bar.
    for (Case c : {Case{960, 0}, Case{900, 60}}) {
        director()->setSafeAreaRect(Rect(0, 0, 540, c.safeHeight));
        // With a text already present the viewer builds its page in create(), so no server is
        // needed. The safe area and the text therefore both have to be set before that call.
        manager()->setYinSiNeiRong("line\n");
        auto view = YinSiZhengCeKuangView::create();
        root()->addChild(view);
        Node* tiao = view->getCloseNode()->getChildByName("tiao");
        ASSERT_NE(tiao, nullptr);
        Vec2 barTop = tiao->getParent()->convertToWorldSpace(Vec2(0, tiao->getBoundingBox().maxY()));
        EXPECT_NEAR(barTop.y, 960 - c.band, 1) << c.band;
        // The band is recognised by its picture. It must exist in both cases: without a notch it
        // is still there, with height 0.
        Sprite* band = nullptr;
        for (auto& child : view->getChildren()) {
            auto* s = dynamic_cast<Sprite*>(child.get());
            if (s && s->getPictureName() == "hei.png") band = s;
        }
        ASSERT_NE(band, nullptr);
        Rect box = band->getBoundingBox();
        EXPECT_NEAR(box.minX(), 0, 0.01);
        EXPECT_NEAR(box.maxX(), 540, 0.01);
        EXPECT_NEAR(box.maxY(), 960, 0.01);
        EXPECT_NEAR(box.size.height, c.band, 0.01);
        // The text area ends at the bar's foot.
        auto* scroll = dynamic_cast<ScrollView*>(view->getChildByName(YinSiZhengCeKuangView::kScrollName));
        ASSERT_NE(scroll, nullptr);
        // The lower edge of the bar is the upper edge of the scroll view. The tolerance of about
        // one point allows for rounding between the two.
        Vec2 barFoot = tiao->getParent()->convertToWorldSpace(Vec2(0, tiao->getBoundingBox().minY()));
        EXPECT_NEAR(scroll->getViewRectInWorld().maxY(), barFoot.y, 1.01) << c.band;
        EXPECT_NEAR(scroll->getViewRectInWorld().minY(), 0, 0.01);
    }
}

TEST_F(PolicyViewerTest, BannerIsHiddenWhileOpenFromTheHomeSceneOn) {
    ASSERT_TRUE(launch());
    BridgeRecorder calls;
    BrixSDKManager::onYinSiZhengCe();  // logo scene: the banner is left alone
    // Removing the viewer from its parent is what counts as closing it here. In the logo scene
    // neither opening nor closing may touch the banner.
    viewer()->removeFromParent();
    EXPECT_FALSE(calls.called("hideBanner"));
    EXPECT_FALSE(calls.called("showBanner"));
    BrixScreenManager::getInstance()->changeScene(SCENE_OPENDOOR, false);
    // Forgets what the scene change itself asked of the bridge, so the checks below see only the
    // viewer's calls.
    calls.clear();
    BrixSDKManager::onYinSiZhengCe();
    EXPECT_TRUE(calls.called("hideBanner"));
    EXPECT_FALSE(calls.called("showBanner"));
    // The banner returns when the viewer leaves the scene, whichever way that happens, and not
    // only through the close button.
    viewer()->removeFromParent();
    EXPECT_TRUE(calls.called("showBanner"));
}

}  // namespace
