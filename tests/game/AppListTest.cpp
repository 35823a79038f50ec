// The app list service: the three lists from the reference server (installed apps left out,
// the self type, duplicates), the package in a link, the badge slots, the icons one at a time,
// and what failures and hostile answers do: a back-off, never a storm or a crash.
#include <algorithm>
#include <array>

#include "engine/core/Random.h"
#include "engine/core/Records.h"
#include "engine/scene/Scene.h"
#include "game/host/DesktopHost.h"
#include "game/stage/BrixSDKManager.h"
#include "tests/game/PromotionSupport.h"

using namespace engine;
using namespace game;

namespace {

using gametest::ListServer;
using Strings = std::vector<std::string>;

TEST(AppListText, SplitCutsAtEverySeparatorButATrailingOne) {
    const std::pair<const char*, Strings> cases[] = {
        {"a&b", {"a", "b"}}, {"&a", {"", "a"}}, {"a&", {"a"}}, {"", {}}, {"&&", {"", ""}},
        {"a&&b", {"a", "", "b"}}, {"abc", {"abc"}},
    };
    for (auto& [text, fields] : cases) EXPECT_EQ(AppManager::split(text, '&'), fields) << text;
}

TEST(AppListText, PackageComesFromTheLinksQuery) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://x.example/app?id=7&package=x.y.z&lang=en", "x.y.z"},
        {"https://x.example/app?package", ""},
        {"https://x.example/app?package=", ""},
        {"package=a.b", "a.b"},
        {"https://x.example/app?id=7&packages=q.r", ""},
        {"https://x.example/app?id=7", ""},
        // The first "package" piece decides; a second "=" ends the value.
        {"https://x.example/app?package=&package=b.c", ""},
        {"https://x.example/app?package=a.b=c", "a.b"},
        {"", ""},
    };
    for (auto& [link, package] : cases) EXPECT_EQ(AppManager::getPackageFromLink(link), package) << link;
}

TEST(AppListText, AppsAreTheSameByTheirLinkAlone) {
    APP_TYPE a, b, c;
    a.app_link = b.app_link = "https://x.example/a";
    a.app_name = "A";
    b.app_name = "another name";
    c.app_link = "https://x.example/c";
    EXPECT_TRUE(AppManager::ishadValueFromVector(std::vector<APP_TYPE>{a}, b));
    EXPECT_FALSE(AppManager::ishadValueFromVector(std::vector<APP_TYPE>{a}, c));
    EXPECT_TRUE(AppManager::ishadValueFromVector(Strings{"x", "y"}, std::string("y")));
    EXPECT_FALSE(AppManager::ishadValueFromVector(Strings{}, std::string("")));
}

TEST(AppListText, NotGoodIndexNamesTheSlotToDrawAgain) {
    struct Case {
        std::array<int32_t, 6> slots;
        int index;
    };
    const Case cases[] = {
        {{30, 1, 10, 20, 6, 40}, 666},  // sorted 1 6 10 20 30 40: all apart
        {{0, 1, 5, 10, 20, 30}, 1},     // 0 and 1 too close: the larger one
        {{4, 4, 9, 20, 30, 40}, 0},     // equal: the first of them
        {{0, 2, 4, 6, 8, 9}, 5},
        {{7, 7, 7, 7, 7, 7}, 0},
    };
    for (auto& c : cases) {
        AppManager::destroyInstance();
        std::copy(c.slots.begin(), c.slots.end(), AppManager::getInstance()->getBottomNew());
        EXPECT_EQ(AppManager::getInstance()->getNotGoodIndex(), c.index);
        const int32_t* b = AppManager::getInstance()->getBottomNew();
        EXPECT_TRUE(std::is_sorted(b, b + 6));
    }
    AppManager::destroyInstance();
}

class AppListTest : public gametest::PromotionTest {
protected:
    void SetUp() override {
        PromotionTest::SetUp();
        // A bare scene root: the poll and the retries run on it.
        director()->runWithScene(Scene::create());
    }
    static std::vector<std::string> names(const std::vector<APP_TYPE>& list) {
        std::vector<std::string> out;
        for (auto& a : list) out.push_back(a.app_name);
        return out;
    }
    static bool listsPackage(const std::vector<APP_TYPE>& list, const std::string& package) {
        return std::any_of(list.begin(), list.end(), [&](const APP_TYPE& a) { return a.package == package; });
    }
};

TEST_F(AppListTest, ReferenceListsLeaveOutInstalledAppsAndRepeats) {
    startServer();
    loadLists();
    EXPECT_EQ(apps()->getTuiChuList().size(), 6u);
    EXPECT_EQ(apps()->getXinList().size(), 14u);
    EXPECT_EQ(apps()->getHuoBaoList().size(), 20u);
    for (auto* list : {&apps()->getTuiChuList(), &apps()->getXinList(), &apps()->getHuoBaoList()}) {
        EXPECT_FALSE(listsPackage(*list, "com.moonbeamkids.moonrabbit"));
        EXPECT_FALSE(listsPackage(*list, "com.moonbeamkids.toothfairy"));
        for (auto& app : *list) {
            EXPECT_FALSE(app.package.empty()) << app.app_name;
            EXPECT_FALSE(app.icon) << app.app_name;
        }
    }
    // The own entry says "not recommended": taps open links from now on.
    EXPECT_FALSE(apps()->getSelfType());
    // Cloud Castle comes twice in the new list, the second time under another name.
    auto xin = names(apps()->getXinList());
    EXPECT_EQ(xin[0], "云朵城堡 Cloud Castle");
    EXPECT_EQ(std::count(xin.begin(), xin.end(), "云朵城堡 Cloud Castle (again)"), 0);
    EXPECT_EQ(apps()->getXinList()[0].app_id, 108);
    EXPECT_TRUE(apps()->getXinList()[2].is_recommend);  // Firefly Forest
    EXPECT_TRUE(BrixData::getInstance()->getISAPPQUEST());
    EXPECT_NE(root()->getChildByName(AppManager::kPollNodeName), nullptr);

    // Once loaded, the host's second report sends nothing.
    size_t before = sentTimes("/port/api/appList").size();
    hostReportsInstalled();
    netFrames(5);
    EXPECT_EQ(sentTimes("/port/api/appList").size(), before);
}

// A phone's host lists the running app among the installed ones, whatever else is installed:
// the desktop host does the same, so the game never promotes itself.
TEST_F(AppListTest, TheDesktopHostReportsThisGameAsInstalledLikeAPhone) {
    struct Case {
        const char* what;
        std::vector<std::string> installed;
        const char* ownPackage;  // the package setting; empty: the default
    } cases[] = {
        {"nothing else installed", {}, ""},
        {"another app installed", {"com.moonbeamkids.moonrabbit"}, ""},
        {"the game named too", {"com.moonbeamkids.moonrabbit", "com.moonbeamkids.toothfairy"}, ""},
        {"another package setting", {}, "com.moonbeamkids.pandapicnic"},
    };
    startServer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppManager::destroyInstance();
        Settings::getInstance()->set("package", c.ownPackage);
        const std::string own = AppManager::getOwnPackage();
        DesktopHostConfig config;
        config.installed = c.installed;
        DesktopHost desktop(config);
        desktop.install(host);
        BrixSDKManager::onAllInit();
        ASSERT_GE(netFramesUntil(allLoaded, 600), 0);
        std::vector<std::string> reported = BrixData::getInstance()->getAppList();
        EXPECT_EQ(std::count(reported.begin(), reported.end(), own), 1);
        for (const std::string& package : c.installed)
            EXPECT_EQ(std::count(reported.begin(), reported.end(), package), 1) << package;
        for (auto* list : {&apps()->getTuiChuList(), &apps()->getXinList(), &apps()->getHuoBaoList()})
            EXPECT_FALSE(listsPackage(*list, own));
        // Its own entry decided the self type: both sample entries say "not recommended".
        EXPECT_FALSE(apps()->getSelfType());
    }
    Settings::getInstance()->set("package", "");
}

TEST_F(AppListTest, WithNothingInstalledEveryAppIsListedAndTheSelfTypeStays) {
    startServer();
    hostReportsInstalled("");
    ASSERT_GE(netFramesUntil(allLoaded, 600), 0);
    EXPECT_EQ(apps()->getTuiChuList().size(), 8u);
    EXPECT_TRUE(listsPackage(apps()->getTuiChuList(), "com.moonbeamkids.toothfairy"));
    EXPECT_TRUE(apps()->getSelfType());
}

TEST_F(AppListTest, IconsArriveOneAtATimeExitListFirstFromItsEnd) {
    startServer();
    loadLists();
    int most = 0;
    ASSERT_GE(netFramesUntil(
                  [&] {
                      most = std::max(most, records::pendingRequests());
                      return allIcons();
                  },
                  3000),
              0);
    EXPECT_EQ(most, 1);
    // One download per list and name: the hot list's copies of the exit list's apps come again.
    auto icons = sentTimes("/icons/");
    EXPECT_EQ(icons.size(), 6u + 14u + 20u);
    auto first = std::find_if(sent.begin(), sent.end(),
                              [](auto& s) { return s.second.find("/icons/") != std::string::npos; });
    ASSERT_NE(first, sent.end());
    EXPECT_EQ(first->second, apps()->getTuiChuList().back().app_image);
    EXPECT_GT(apps()->getTuiChuList()[0].icon->getWidth(), 1);
    netFrames(60);
    EXPECT_EQ(sentTimes("/icons/").size(), icons.size());
}

TEST_F(AppListTest, AnIconFillsEveryMissingEntryOfItsListAndName) {
    serveLists({{"2", R"({"data": {"apps": [
        {"app_name": "Apple", "app_link": "https://x.example/?package=a.one", "app_image": "@/icons/one.png"},
        {"app_name": "Apple", "app_link": "https://x.example/?package=a.two", "app_image": "@/icons/two.png"},
        {"app_name": "Pear", "app_link": "https://x.example/?package=p", "app_image": "@/icons/pear.png"}]}})"},
                      {"5", R"({"data": {"apps": [
        {"app_name": "Apple", "app_link": "https://x.example/?package=a.one", "app_image": "@/icons/one.png"}]}})"}});
    apps()->addXinAppHttp();
    apps()->addHuoBaoAppHttp();
    ASSERT_GE(netFramesUntil([] { return apps()->getIsXin() && apps()->getIsHuoBao(); }, 600), 0);

    // Out of range: nothing is sent.
    size_t before = sent.size();
    for (int index : {-1, 3, -2147483647 - 1, 2147483647}) apps()->addPngHttp(index);
    EXPECT_EQ(sent.size(), before);

    apps()->addPngHttp(1);
    ASSERT_GE(netFramesUntil([] { return bool(apps()->getXinList()[1].icon); }, 600), 0);
    auto& list = apps()->getXinList();
    EXPECT_EQ(list[0].icon.get(), list[1].icon.get());
    EXPECT_FALSE(list[2].icon);
    EXPECT_FALSE(apps()->getHuoBaoList()[0].icon);  // "huobao_Apple" is another download
    EXPECT_EQ(sentTimes("/icons/").size(), 1u);
    apps()->addPngHttp(0);  // already there
    netFrames(3);
    EXPECT_EQ(sentTimes("/icons/").size(), 1u);
}

TEST_F(AppListTest, HotListOfTwentySpreadsItsBadgesAndOfNineKeepsTheDraw) {
    auto drawOnce = [&](const char* lists, unsigned seed) {
        AppManager::destroyInstance();
        HttpClient::destroyInstance();
        if (server) server->stop();
        startServer({}, lists);
        seedRandom(seed);
        BrixData::getInstance()->setAppList(BrixData::getStringVector(kInstalled, ","));
        apps()->addHuoBaoAppHttp();
        ASSERT_GE(netFramesUntil([] { return apps()->getIsHuoBao(); }, 600), 0);
    };
    for (unsigned seed = 1; seed <= 12; ++seed) {
        drawOnce("appList", seed);
        ASSERT_EQ(apps()->getHuoBaoList().size(), 20u);
        const int32_t* b = apps()->getBottomNew();
        for (int k = 0; k < 5; ++k) EXPECT_GE(b[k + 1] - b[k], 2) << "seed " << seed;
        EXPECT_GE(b[0], 0);
        EXPECT_LT(b[5], 20);
    }
    bool closeOrRepeated = false;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        drawOnce("appList-9", seed);
        ASSERT_EQ(apps()->getHuoBaoList().size(), 9u);
        const int32_t* b = apps()->getBottomNew();
        EXPECT_LT(b[0], 6);
        for (int k = 1; k < 6; ++k) EXPECT_LT(b[k], 9);
        for (int i = 0; i < 6; ++i)
            for (int j = i + 1; j < 6; ++j) closeOrRepeated = closeOrRepeated || std::abs(b[i] - b[j]) < 2;
    }
    // Left as drawn: some draw has neighbours or repeats.
    EXPECT_TRUE(closeOrRepeated);
}

// With the server down or failing, each list comes back after 1, 2, 4 … 60 s: a few
// requests a minute once the back-off has grown, and the lists load when it answers again.
TEST_F(AppListTest, FailedListsBackOffUpToAMinute) {
    struct Case {
        const char* name;
        appserver::Faults faults;
        bool down;
    };
    appserver::Faults status500;
    status500.status = 500;
    status500.pathPrefix = "/port/api/appList";
    appserver::Faults malformed;
    malformed.malformed = true;
    const Case cases[] = {{"server down", {}, true}, {"status 500", status500, false}, {"not json", malformed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppManager::destroyInstance();
        HttpClient::destroyInstance();
        sent.clear();
        startServer(c.faults);
        if (c.down) server->stop();
        double start = director()->getGameTime();
        hostReportsInstalled();
        while (director()->getGameTime() - start < 120) netFrame();
        auto times = sentTimes("type=2");
        // 0, 1, 3, 7, 15, 31, 63 s: seven in two minutes, one in the second.
        EXPECT_LE(times.size(), 8u);
        EXPECT_GE(times.size(), 6u);
        EXPECT_LE(std::count_if(times.begin(), times.end(), [&](double t) { return t - start >= 60; }), 2);
        for (size_t i = 2; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], std::min(60.0, 1.9 * (times[i - 1] - times[i - 2])) - 0.05);
        EXPECT_LE(sentTimes("/port/api/appList").size(), 3 * times.size());
        EXPECT_FALSE(apps()->getIsXin());
        EXPECT_GT(apps()->getListRetryDelay(AppManager::ListKind::Xin), 0);

        if (c.down) startServer();
        server->setFaults({});
        double healed = director()->getGameTime();
        ASSERT_GE(netFramesUntil(allLoaded, 61 * 60), 0);
        EXPECT_LE(director()->getGameTime() - healed, 60.5);
        // The client first: a server stopped under its kept connections waits out their
        // keep-alive on the wall clock (5 s).
        HttpClient::destroyInstance();
        server->stop();
    }
}

// An icon that fails waits out its back-off without holding up the others; one that has
// definitely failed (refused with a 4xx, or every try used up) becomes the blank picture, so
// that the views place it and go on, and is not asked for again.
TEST_F(AppListTest, FailedIconsBackOffAndThoseThatDefinitelyFailedBecomeBlank) {
    struct Case {
        int status;
        size_t tries;
    } cases[] = {{404, 1}, {410, 1}, {500, AppManager::kMaxIconTries}, {503, AppManager::kMaxIconTries}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        AppManager::destroyInstance();
        director()->runWithScene(Scene::create());  // without the last case's poll
        sent.clear();
        startServer();
        loadLists();
        // The exit list's last icon is asked for first.
        const std::string url = apps()->getTuiChuList().back().app_image;
        const std::string path = url.substr(server->baseUrl().size());
        appserver::Faults broken;
        broken.status = c.status;
        broken.pathPrefix = path;
        server->setFaults(broken);
        loadIcons();
        netFrames(20 * 60);
        // The picture is named in the exit and the hot list: asked for under both their tags.
        size_t named = 0;
        for (auto* list : {&apps()->getTuiChuList(), &apps()->getXinList(), &apps()->getHuoBaoList()})
            for (auto& app : *list) {
                SCOPED_TRACE(app.app_name);
                if (app.app_image != url) {
                    EXPECT_TRUE(app.icon);
                    EXPECT_NE(app.icon.get(), AppManager::blankIcon());
                    continue;
                }
                ++named;
                EXPECT_EQ(app.icon.get(), AppManager::blankIcon());
            }
        ASSERT_EQ(named, 2u);
        auto tries = sentTimes(path);
        ASSERT_EQ(tries.size(), named * c.tries);
        // Spaced 1, 2, 4 and 8 s: the last try a quarter of a minute after the first.
        if (c.tries > 1) {
            EXPECT_GE(tries.back() - tries.front(), 15 - 0.01);
        }
        // Every other icon came once.
        EXPECT_EQ(sentTimes("/icons/").size(), 40u - named + tries.size());
        HttpClient::destroyInstance();
        server->stop();
    }
}

TEST_F(AppListTest, AHugeIconIsKeptAsAnEmptyPicture) {
    auto app = [](const char* name) {
        return std::string("{\"app_name\": \"") + name + "\", \"app_link\": \"https://x.example/?id=" + name +
               "\", \"app_image\": \"@/icons/" + name + ".png\"}";
    };
    serveLists({{"1", "{\"data\": {\"apps\": [" + app("huge") + "," + app("small") + "]}}"}});
    apps()->addTuiChuAppHttp();
    ASSERT_GE(netFramesUntil([] { return apps()->getIsTuiChu(); }, 600), 0);
    apps()->addPngHttp2(0);
    apps()->addPngHttp2(1);
    ASSERT_GE(netFramesUntil([] { return apps()->getTuiChuList()[0].icon && apps()->getTuiChuList()[1].icon; }, 600), 0);
    EXPECT_EQ(apps()->getTuiChuList()[0].icon->getWidth(), 1);
    EXPECT_GT(apps()->getTuiChuList()[1].icon->getWidth(), 1);
}

TEST_F(AppListTest, AnIconThatDoesNotDecodeLeavesAnEmptyPictureAndIsNotAskedAgain) {
    startServer();
    loadLists();
    appserver::Faults garbled;
    garbled.malformed = true;
    garbled.pathPrefix = "/icons/";
    server->setFaults(garbled);
    loadIcons();
    size_t asked = sentTimes("/icons/").size();
    EXPECT_EQ(asked, 40u);
    netFrames(60);
    EXPECT_EQ(sentTimes("/icons/").size(), asked);
    const APP_TYPE& panda = apps()->getTuiChuList().back();
    ASSERT_TRUE(panda.icon);
    // A clear picture: shown, it shows nothing.
    EXPECT_EQ(panda.icon->getPixels()[3], 0);
}

// Whatever the server sends, the game goes on: wrong types read as missing, a body that is no
// list is asked for again later, an empty list is taken as it is.
TEST_F(AppListTest, HostileListBodiesNeverCrash) {
    std::string deep(150000, '[');
    // A valid list answer at its limit is read; one byte more is refused before reading.
    std::string atLimit = R"({"data": {"apps": [{}]}})";
    atLimit.resize(AppManager::kMaxListBodyBytes, ' ');
    std::string overLimit = atLimit + ' ';
    struct Case {
        std::string body;
        bool loaded;
    };
    const Case cases[] = {
        {deep, false},
        {"{\"data\": {\"apps\": [" + std::string(60000, '{'), false},
        {"", false},
        {"[]", false},
        {R"({"data": {"apps": {"app_name": "x"}}})", false},
        {R"({"data": [{"apps": []}]})", false},
        {R"({"data": {"apps": []}})", false},
        {R"({"data": {"apps": [7, "x", null, [], {}]}})", true},
        {atLimit, true},
        {overLimit, false},
        {R"({"data": {"apps": [{"app_id": 1e30, "app_name": 7, "app_link": ["l"], "app_image": {"u": 1},
             "is_recommend": "1", "ac_image1": true}]}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        AppManager::destroyInstance();
        HttpClient::destroyInstance();
        serveLists({{"1", c.body}});
        apps()->addTuiChuAppHttp();
        netFrames(150);
        EXPECT_EQ(apps()->getIsTuiChu(), c.loaded);
        for (const APP_TYPE& app : apps()->getTuiChuList()) {
            EXPECT_EQ(app.app_id, 0);
            EXPECT_EQ(app.app_name, "");
            EXPECT_EQ(app.app_link, "");
            EXPECT_FALSE(app.is_recommend);
        }
        // An empty list stays as it is; a body that is no list was asked for again.
        size_t expected = c.body == R"({"data": {"apps": []}})" || c.loaded ? 1u : 2u;
        EXPECT_EQ(sentTimes("type=1").size(), expected);
        sent.clear();
    }
}

}  // namespace
