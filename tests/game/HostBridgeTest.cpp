// The host bridge's banner bookkeeping, interstitials, language and app list, against a
// registry of host methods and against the desktop host.
#include "engine/bridge/JavaBridge.h"
#include "engine/io/AudioEngine.h"
#include "game/framework/SavedKeys.h"
#include "game/host/DesktopHost.h"
#include "game/host/NativeCallbacks.h"
#include "game/promotion/AppManager.h"
#include "game/stage/BrixSDKManager.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Fixture that watches the bridge from both ends: a BridgeRecorder tells what passed over it,
// while the placeholder nodes and the main layer's height tell what the player sees. SetUp stops
// short of launching, so each test can first register its host methods or install a DesktopHost,
// and then launch only if it needs the stage.
class HostBridgeTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        savedkeys::setYinSiAgree(true);
    }
    static Node* placeholder(const char* name) { return root()->getChildByName(name); }
    // Both nodes have to be visible, so a banner that is only half there counts as hidden. The
    // nodes are looked up without a null check, which is why the tests here ask only after
    // launch().
    static bool bannerShown() {
        return placeholder("banner_bg")->isVisible() && placeholder("__ads")->isVisible();
    }
    static float mainY() { return BrixMainLayer::getInstance()->getPositionY(); }
    // Counts records by name alone, whatever their kind. That lets one helper count requests to
    // the host (showBanner) as well as reports coming back from it (onBannerSuccess).
    static size_t count(const BridgeRecorder& r, const std::string& method) {
        size_t n = 0;
        for (auto& rec : r.records())
            if (rec.method == method) ++n;
        return n;
    }
    // The scene change does banner work of its own: entering SCENE_OPENDOOR is enough to send
    // showBanner, without a separate request from the test.
    void enter(int scene) { BrixScreenManager::getInstance()->changeScene(scene, false); }
};

TEST_F(HostBridgeTest, BannerHeightFromTheHost) {
    EXPECT_EQ(BrixSDKManager::getBannerHeight(), 15);  // no such host method
    // The height is the host's number plus 15, so "50" gives 65 and an answer that counts as 0
    // leaves 15. Leading blanks, a plus sign and trailing text are accepted (" 32px" reads as 32,
    // giving 47), and 200 is the largest number taken.
    struct Case {
        const char* text;
        int height;
    } cases[] = {{"50", 65},  {"0", 15},  {"abc", 15}, {" 32px", 47}, {"+90", 105}, {"200", 215},
                 // What the screen cannot hold, or no int at all, counts as 0.
                 {"-5", 15},  {"201", 15}, {"2147483647", 15}, {"99999999999999999999", 15}, {"", 15}};
    for (auto& c : cases) {
        // Registering the name again replaces the answer of the pass before, so one host serves
        // all the cases.
        host.registerString("getBannerHeight", [&] { return c.text; });
        EXPECT_EQ(BrixSDKManager::getBannerHeight(), c.height) << c.text;
    }
}

TEST_F(HostBridgeTest, BannerOnlyFromTheOpenDoorSceneAndOnlyOnceLoaded) {
    host.registerString("getBannerHeight", [] { return "50"; });
    ASSERT_TRUE(launch());
    BridgeRecorder calls;
    for (int scene : {SCENE_LOGO, SCENE_HOME, SCENE_MAP}) {
        enter(scene);
        // Asked for outright on top of the scene change, so the refusal is shown to lie in
        // showBanner itself and not merely in scenes that never ask.
        BrixSDKManager::showBanner();
        EXPECT_FALSE(calls.called("showBanner")) << "scene " << scene;
        EXPECT_FALSE(BrixData::getInstance()->getBannerVisible());
    }
    enter(SCENE_OPENDOOR);
    EXPECT_EQ(count(calls, "showBanner"), 1u);
    // The visible flag means that a banner is wanted, not that one is on screen: the placeholders
    // stay hidden and the main layer stays at 0 until the host reports a loaded banner.
    EXPECT_TRUE(BrixData::getInstance()->getBannerVisible());
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(mainY(), 0);

    // The host's report is what reveals the placeholders and lifts the main layer by the full
    // height, 50 + 15 = 65.
    callbacks::ADBannerManager::onBannerSuccess();
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(mainY(), 65);

    // Every change hides it; the next scene shows it again at once (it is still loaded).
    BrixSDKManager::hideBanner();
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(mainY(), 0);
    // Even a loaded banner stays away from the map, since the rule about scenes is applied before
    // a loaded banner is shown again.
    enter(SCENE_MAP);
    EXPECT_FALSE(bannerShown());
    enter(SCENE_BOX);
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(mainY(), 65);
}

TEST_F(HostBridgeTest, AfterTheUserClosedTheBannerNoneIsAskedFor) {
    ASSERT_TRUE(launch());
    enter(SCENE_OPENDOOR);
    callbacks::ADBannerManager::onBannerSuccess();
    ASSERT_TRUE(bannerShown());
    // Closing undoes both the wish and the loaded state and sets the close flag, which alone then
    // blocks new requests.
    callbacks::ADBannerManager::onBannerClose();
    EXPECT_FALSE(bannerShown());
    EXPECT_EQ(mainY(), 0);
    BrixData* data = BrixData::getInstance();
    EXPECT_FALSE(data->getBannerVisible());
    EXPECT_FALSE(data->getBannerSuccess());
    EXPECT_TRUE(data->getBannerClose());
    // Started only now, so the showBanner sent on entering SCENE_OPENDOOR is not among its
    // records.
    BridgeRecorder calls;
    enter(SCENE_TAKETOOTH);
    BrixSDKManager::showBanner();
    EXPECT_FALSE(calls.called("showBanner"));
    EXPECT_FALSE(bannerShown());
    // Once the pause is over the next request asks again.
    data->setBannerClose(false);
    BrixSDKManager::showBanner();
    EXPECT_TRUE(calls.called("showBanner"));
}

TEST_F(HostBridgeTest, ShellPopupsHideTheBannerWhileTheyAreUp) {
    ASSERT_TRUE(launch());
    enter(SCENE_OPENDOOR);
    callbacks::ADBannerManager::onBannerSuccess();
    ASSERT_TRUE(bannerShown());
    BridgeRecorder calls;
    auto popup = Node::create();
    // Does two things in one call: it puts the popup into the layer and takes down the banner that
    // is showing.
    BrixUiLayer::getInstance()->addHideBannerUI(popup);
    EXPECT_EQ(popup->getParent(), BrixUiLayer::getInstance());
    EXPECT_TRUE(calls.called("hideBanner"));
    EXPECT_FALSE(bannerShown());
    // The banner returns without a new onBannerSuccess, because hiding it for a popup leaves the
    // loaded state alone.
    BrixUiLayer::getInstance()->removeHideBannerUI(popup);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_TRUE(bannerShown());

    // Added while no banner was wanted: closing it asks for none.
    BrixSDKManager::hideBanner();
    // Cleared after the explicit hideBanner above, so that a hideBanner found later could only
    // come from the popup.
    calls.clear();
    auto other = Node::create();
    BrixUiLayer::getInstance()->addHideBannerUI(other);
    BrixUiLayer::getInstance()->removeHideBannerUI(other);
    EXPECT_FALSE(calls.called("showBanner"));
    EXPECT_FALSE(calls.called("hideBanner"));
}

TEST_F(HostBridgeTest, InterstitialClearsTheShownFlagFirst) {
    // The host method reports success from inside the call, which makes the order visible. Were
    // the flag cleared after the call instead of before it, the clearing would wipe out this
    // success and the last check would fail.
    host.registerVoid("showInterstitial", [] {
        EXPECT_FALSE(BrixData::getInstance()->getInterstitialSuccess());
        callbacks::ADInterstialManager::onInterstitialSuccess();
    });
    BrixData::getInstance()->setInterstitialSuccess(true);
    BrixSDKManager::showInterstial();
    EXPECT_TRUE(BrixData::getInstance()->getInterstitialSuccess());
}

TEST_F(HostBridgeTest, DesktopHostLoadsTheBannerOnceASecondAfterTheFirstRequest) {
    DesktopHost desktop;
    desktop.install(host);
    ASSERT_TRUE(launch());
    BridgeRecorder calls;
    enter(SCENE_OPENDOOR);
    // Frames run at 60 to the second, so 59 leave the load one frame short and the next one
    // completes it.
    frames(59);
    EXPECT_FALSE(bannerShown());
    frames(1);
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(mainY(), 65);  // the desktop host's default height is 50
    enter(SCENE_BOX);
    // Long enough for a second load to turn up if the second request had started one. Two requests
    // but a single onBannerSuccess show that it did not.
    seconds(3);
    EXPECT_EQ(count(calls, "onBannerSuccess"), 1u);
    EXPECT_EQ(count(calls, "showBanner"), 2u);
}

TEST_F(HostBridgeTest, DesktopHostInterstitialShowsOnTheNextFrameAndClosesASecondLater) {
    DesktopHost desktop;
    desktop.install(host);
    ASSERT_TRUE(launch());
    auto* audio = AudioEngine::getInstance();
    // A volume that is neither silent nor full, so that both an early change and the later return
    // to 1.0 can be told apart.
    audio->setBackgroundMusicVolume(0.25f);
    BridgeRecorder calls;
    BrixSDKManager::showInterstial();
    // Never inside the host call: a Java host delivers it between frames.
    EXPECT_FALSE(BrixData::getInstance()->getInterstitialSuccess());
    frames(1);
    EXPECT_TRUE(BrixData::getInstance()->getInterstitialSuccess());
    // The second runs from the request, not from the showing: 1 + 58 frames are still too few, and
    // the 60th brings the close.
    frames(58);
    EXPECT_FALSE(calls.called("onInterstitialCloseComplete"));
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.25f);
    frames(1);
    EXPECT_EQ(count(calls, "onInterstitialCloseComplete"), 1u);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);  // music back after the advert

    // With sound off the music stays where it is.
    BrixSoundManager::getInstance()->setSoundFlag(false);
    // Silent beforehand, so a volume raised on closing would be noticed. The full second that
    // follows takes the interstitial past its close.
    audio->setBackgroundMusicVolume(0);
    BrixSDKManager::showInterstial();
    seconds(1);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
}

TEST_F(HostBridgeTest, DesktopHostWithoutAdsNeverLoadsOrShows) {
    DesktopHostConfig config;
    config.noAds = true;
    DesktopHost desktop(config);
    desktop.install(host);
    ASSERT_TRUE(launch());
    BridgeRecorder calls;
    enter(SCENE_OPENDOOR);
    BrixSDKManager::showInterstial();
    seconds(3);
    EXPECT_FALSE(bannerShown());
    EXPECT_FALSE(BrixData::getInstance()->getInterstitialSuccess());
    EXPECT_EQ(count(calls, "onBannerSuccess") + count(calls, "onInterstitialSuccess"), 0u);
    // The option silences the host's answers, not the game's requests: showBanner still goes out
    // and simply gets no load report.
    EXPECT_TRUE(calls.called("showBanner"));
}

TEST_F(HostBridgeTest, DesktopHostDeliversTheInstalledPackagesOnFirstHome) {
    DesktopHostConfig config;
    config.installed = {"com.a.one", "com.b.two"};
    // The placeholder's height follows this option: 30 + 15 = 45, in place as soon as the launch
    // is done and before any banner has loaded.
    config.bannerHeight = 30;
    DesktopHost desktop(config);
    desktop.install(host);
    ASSERT_TRUE(launch());
    EXPECT_FLOAT_EQ(root()->getChildByName("__ads")->getPositionY(), 45);
    BridgeRecorder calls;
    enter(SCENE_HOME);
    EXPECT_EQ(count(calls, "setAppList"), 0u);  // on the next frame, not inside onAllInit
    frames(1);
    // This application first, as a phone lists the running app too.
    EXPECT_EQ(BrixData::getInstance()->getAppList(),
              (std::vector<std::string>{"com.moonbeamkids.toothfairy", "com.a.one", "com.b.two"}));
    ASSERT_EQ(count(calls, "setAppList"), 1u);
}

TEST_F(HostBridgeTest, AppListIsSplitAtCommas) {
    // Empty pieces are dropped wherever they occur, at the start, in the middle or at the end, so
    // a text of nothing but commas gives an empty list.
    struct Case {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"a,,b,", {"a", "b"}}, {"", {}}, {",", {}}, {"one", {"one"}}, {",x,y", {"x", "y"}},
    };
    for (auto& c : cases) {
        callbacks::APPListManager::setAppList(c.text);
        EXPECT_EQ(BrixData::getInstance()->getAppList(), c.items) << c.text;
    }
    // The separator may be longer than one character. The four dashes between b and c are two
    // separators with an empty piece between them, which is dropped.
    EXPECT_EQ(BrixData::getStringVector("a--b----c", "--"), (std::vector<std::string>{"a", "b", "c"}));
}

// Until a list names this application, direct downloads are allowed (the app list tests cover
// the self type taken from its own entry).
TEST_F(HostBridgeTest, OpeningAnAppFollowsTheLinkUnlessDirectDownloadIsAllowed) {
    ASSERT_TRUE(AppManager::getInstance()->getSelfType());
    BridgeRecorder calls;
    BrixSDKManager::onApp("market://details?id=x", "com.x", false);
    EXPECT_TRUE(calls.called("onApp", "market://details?id=x"));
    EXPECT_FALSE(calls.called("onDownApp"));
    // With the last argument true and a package name given, the package goes to onDownApp and the
    // link is not opened as well; exactly one of the two ways is taken.
    BrixSDKManager::onApp("market://details?id=y", "com.y", true);
    EXPECT_TRUE(calls.called("onDownApp", "com.y"));
    EXPECT_FALSE(calls.called("onApp", "market://details?id=y"));
    // A recommended app whose link names no package is opened by its link, never "downloaded"
    // under an empty name.
    BrixSDKManager::onApp("https://example.com/app", "", true);
    EXPECT_TRUE(calls.called("onApp", "https://example.com/app"));
    EXPECT_FALSE(calls.called("onDownApp", ""));
}

TEST_F(HostBridgeTest, OnlyALanguageOfTheGameIsTakenFromTheHost) {
    // Valid numbers run from 1 to 12, so 0 and 13 test the edges. 4294967297 is 2^32 + 1: cut down
    // to 32 bits it would become 1 and pass for a language, so it has to be refused at full width.
    struct Case {
        const char* text;
        int language;  // after the language was set to English
    } cases[] = {{"9", LANGUAGE_FAYU},    {" 12", LANGUAGE_TAIYU}, {"0", LANGUAGE_YINGYU},   {"13", LANGUAGE_YINGYU},
                 {"-1", LANGUAGE_YINGYU}, {"x", LANGUAGE_YINGYU},  {"4294967297", LANGUAGE_YINGYU}};
    for (auto& c : cases) {
        // Set anew on each pass, so a refused answer shows as English left in place and not as the
        // language taken in the pass before.
        LanguageManager::getInstance()->setLanguage(LANGUAGE_YINGYU);
        host.registerString("getLanguage", [&] { return c.text; });
        BrixSDKManager::getLanguage();
        EXPECT_EQ(LanguageManager::getInstance()->getLanguage(), c.language) << c.text;
    }
}

TEST_F(HostBridgeTest, PlainHostMethodsAreCalledByName) {
    DesktopHost desktop;
    desktop.install(host);
    BridgeRecorder calls;
    BrixSDKManager::showAuthority();
    BrixSDKManager::showCommon();
    BrixSDKManager::onCommon();
    for (const char* m : {"showAuthority", "showCommon", "onCommon"}) EXPECT_TRUE(calls.called(m)) << m;
    // A record is marked found when the host had a method of that name, so this checks that the
    // desktop host registers all three.
    for (auto& rec : calls.records()) EXPECT_TRUE(rec.found) << rec.method;
    EXPECT_FALSE(director()->isEnding());
    // Comes last because it ends the director.
    BrixSDKManager::onExit();
    EXPECT_TRUE(director()->isEnding());
}

TEST_F(HostBridgeTest, MissingHostMethodsAreSkipped) {
    ASSERT_TRUE(launch());
    BridgeRecorder calls;
    // No method was registered, so the banner requests of the scene change go unanswered too,
    // along with the three calls below.
    enter(SCENE_OPENDOOR);
    BrixSDKManager::showSplash();
    BrixSDKManager::onExit();
    BrixSDKManager::getLanguage();
    EXPECT_EQ(LanguageManager::getInstance()->getLanguage(), LANGUAGE_ZHONGWEN);
    EXPECT_FALSE(director()->isEnding());
    for (auto& rec : calls.records()) EXPECT_FALSE(rec.found) << rec.method;
}

TEST_F(HostBridgeTest, LocaleNumbers) {
    // Only the language part decides: country and encoding are ignored, and so is upper or lower
    // case ("RU_ru" gives 8). A language outside the list, "C" and an empty locale all fall back
    // to 2, the number of English.
    struct Case {
        const char* locale;
        int number;
    } cases[] = {{"zh_CN.UTF-8", 1}, {"en_GB", 2},  {"ar", 3},        {"pt_BR.UTF-8", 4}, {"es_ES", 5},
                 {"vi_VN", 6},       {"id_ID", 7},  {"ru_RU.UTF-8", 8}, {"fr_FR", 9},    {"ko_KR", 10},
                 {"ja_JP", 11},      {"th_TH", 12}, {"de_DE", 2},      {"C", 2},          {"", 2},
                 {"RU_ru", 8}};
    for (auto& c : cases) EXPECT_EQ(DesktopHost::languageOfLocale(c.locale), c.number) << c.locale;
}

TEST_F(HostBridgeTest, DesktopHostLanguageOptionWinsOverTheLocale) {
    DesktopHostConfig config;
    // Set in the options, the number reaches the game through the same getLanguage request as any
    // host's answer, whatever locale the test machine runs under.
    config.language = 9;
    DesktopHost desktop(config);
    desktop.install(host);
    BrixSDKManager::getLanguage();
    EXPECT_EQ(LanguageManager::getInstance()->getLanguage(), LANGUAGE_FAYU);
}

}  // namespace
