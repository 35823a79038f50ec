#pragma once
// Shared by the promotion tests: the lists loaded from the reference server as the host
// would start them, a server whose answers the test writes, and the requests with their
// game times.
#include <httplib.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platform/Platform.h"
#include "game/framework/BrixData.h"
#include "game/host/NativeCallbacks.h"
#include "game/promotion/AppManager.h"
#include "tests/HttpServerStop.h"
#include "tests/game/PrivacySupport.h"

namespace gametest {

// Answers the app lists with bodies the test sets (by type), every "@" in them replaced by the
// server's URL, and the icons with one picture from the reference data whatever their name;
// "/icons/bad.png" answers bytes that are no picture, "/icons/missing.png" a 404,
// "/icons/huge.png" a picture 2000 pixels wide.
class ListServer {
public:
    explicit ListServer(std::map<std::string, std::string> bodies) : bodies_(std::move(bodies)) {
        std::ifstream in(std::string(APPSERVER_DATA_DIR) + "/icons/stargarden.png", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        png_ = s.str();
        std::string hugeFile = (std::filesystem::temp_directory_path() / ("tf-huge-" + std::to_string(getpid()) + ".png")).string();
        if (engine::backend::writePng(hugeFile, 2000, 2, std::vector<uint8_t>(2000 * 2 * 4, 200))) {
            std::ifstream big(hugeFile, std::ios::binary);
            std::ostringstream b;
            b << big.rdbuf();
            huge_ = b.str();
        }
        std::remove(hugeFile.c_str());
        server_.Get("/port/api/appList", [this](const httplib::Request& req, httplib::Response& res) {
            auto it = bodies_.find(req.get_param_value("type"));
            if (it == bodies_.end()) {
                res.status = 404;
                return;
            }
            std::string body = it->second;
            for (size_t at = body.find('@'); at != std::string::npos; at = body.find('@', at + 1))
                body.replace(at, 1, url());
            res.set_content(body, "application/json");
        });
        server_.Get(R"(/icons/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            if (req.matches[1] == "missing") {
                res.status = 404;
                return;
            }
            std::string name = req.matches[1];
            res.set_content(name == "bad" ? std::string("\x89PNG not really") : name == "huge" ? huge_ : png_, "image/png");
        });
        server_.set_tcp_nodelay(true);  // no 40 ms wait for a delayed acknowledgement per answer
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop() before the thread is listening would be lost, and the join would wait forever.
        for (int i = 0; i < 2000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ListServer() { testsupport::stopServer(server_, thread_, port_ > 0); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    std::map<std::string, std::string> bodies_;
    std::string png_, huge_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class PromotionTest : public PrivacyTest {
protected:
    static constexpr const char* kInstalled = "com.moonbeamkids.toothfairy,com.moonbeamkids.moonrabbit";

    void SetUp() override {
        PrivacyTest::SetUp();
        sentId = engine::records::addObserver([this](engine::records::Kind kind, const std::string& url) {
            if (kind == engine::records::Kind::Request) sent.emplace_back(director()->getGameTime(), url);
        });
    }
    void TearDown() override {
        engine::records::removeObserver(sentId);
        PrivacyTest::TearDown();  // ends the HTTP client before its servers go
        lists.reset();
    }

    // Makes a ListServer the game's app server (the client's kept connections to an earlier
    // one are dropped first, so that it stops at once).
    void serveLists(std::map<std::string, std::string> bodies) {
        engine::HttpClient::destroyInstance();
        lists = std::make_unique<ListServer>(std::move(bodies));
        engine::Settings::getInstance()->set("server", lists->url());
    }

    static game::AppManager* apps() { return game::AppManager::getInstance(); }
    static bool allLoaded() { return apps()->getIsTuiChu() && apps()->getIsXin() && apps()->getIsHuoBao(); }
    static bool allIcons() {
        for (auto* list : {&apps()->getTuiChuList(), &apps()->getXinList(), &apps()->getHuoBaoList()})
            for (auto& app : *list)
                if (!app.icon) return false;
        return true;
    }
    // What the host's installed-apps callback starts: the three list requests.
    static void hostReportsInstalled(const std::string& packages = kInstalled) {
        game::callbacks::APPListManager::setAppList(packages);
    }
    // The three lists from the running server, as the host starts them.
    void loadLists() {
        hostReportsInstalled();
        ASSERT_GE(netFramesUntil(allLoaded, 600), 0);
    }
    void loadIcons() { ASSERT_GE(netFramesUntil(allIcons, 3000), 0); }

    // Requests whose URL contains `part`, with the game time they went out.
    std::vector<double> sentTimes(const std::string& part) const {
        std::vector<double> times;
        for (auto& [t, url] : sent)
            if (url.find(part) != std::string::npos) times.push_back(t);
        return times;
    }

    std::unique_ptr<ListServer> lists;
    std::vector<std::pair<double, std::string>> sent;
    int sentId = 0;
};

}  // namespace gametest
