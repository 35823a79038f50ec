#pragma once
// Shared by the privacy tests: the reference app server in-process, network-aware frame
// steps, and node lookups.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Records.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/privacy/YinSiZhengCeKuangView.h"
#include "tests/game/GameFixture.h"
#include "tools/appserver/AppServer.h"

namespace gametest {

class PrivacyTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        requestsId = engine::records::addObserver([this](engine::records::Kind kind, const std::string&) {
            if (kind == engine::records::Kind::Request) ++requestsSent;
        });
    }
    void TearDown() override {
        engine::records::removeObserver(requestsId);
        GameTest::TearDown();  // ends the HTTP client before its server goes
        if (server) server->stop();
        engine::Settings::getInstance()->set("server", "");
    }

    // Starts the reference server on a free port, answering the lists of its `lists` folder,
    // and makes it the game's app server.
    appserver::AppServer& startServer(appserver::Faults faults = {}, const char* lists = "appList") {
        appserver::Options options;
        options.faults = faults;
        options.lists = lists;
        return startServerWith(options);
    }
    // The same with every option the test sets (the data folder is always the built one).
    appserver::AppServer& startServerWith(appserver::Options options) {
        options.dataDir = APPSERVER_DATA_DIR;
        options.quiet = true;
        server = std::make_unique<appserver::AppServer>(options);
        EXPECT_TRUE(server->start());
        engine::Settings::getInstance()->set("server", server->baseUrl());
        return *server;
    }

    // One 1/60 s step; while a request is in flight, first waits (up to 50 ms of wall clock)
    // for its answer, as the headless driver does, and while only other work is (a download
    // being decoded), a millisecond.
    static void netFrame() {
        if (engine::HttpClient::getInstance()->getPendingCount() > 0)
            engine::HttpClient::getInstance()->waitForResponse(50);
        else if (engine::records::pendingRequests() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        director()->stepFrame(1.0 / 60);
    }
    static void netFrames(int n) {
        for (int i = 0; i < n; ++i) netFrame();
    }
    // Steps until `done` holds, at most `limit` frames; returns the frames taken or -1.
    template <class F>
    static int netFramesUntil(F done, int limit) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            netFrame();
        }
        return -1;
    }

    static game::YinSiZhengCeKuangView* viewer() {
        game::YinSiZhengCeKuangView* found = nullptr;
        for (auto& c : root()->getChildren())
            if (auto* v = dynamic_cast<game::YinSiZhengCeKuangView*>(c.get())) found = v;
        return found;
    }
    static int viewerCount() {
        int n = 0;
        for (auto& c : root()->getChildren())
            if (dynamic_cast<game::YinSiZhengCeKuangView*>(c.get())) ++n;
        return n;
    }
    // The centre of a node's box, in window pixels.
    static engine::Vec2 centre(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getBoundingBox().center());
    }

    // Whether an effect of that name was started since the record was last cleared.
    static bool played(const std::string& name) {
        for (auto& e : engine::AudioEngine::getInstance()->getRecord())
            if (e.kind == engine::SoundEvent::Kind::Started && e.name == name) return true;
        return false;
    }

    std::unique_ptr<appserver::AppServer> server;
    int requestsSent = 0;
    int requestsId = 0;
};

}  // namespace gametest
