// The driver's store, sound and request conditions on the real services.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sstream>
#include <thread>

#include "ServicesSupport.h"
#include "TestSupport.h"
#include "engine/driver/Facts.h"
#include "engine/driver/Records.h"
#include "engine/driver/Script.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "tests/HttpServerStop.h"

using namespace engine;
using namespace engine::driver;
using enginetest::TempDir;

namespace {

class StepTarget : public ScriptTarget {
public:
    void step() override {
        ++steps;
        Director::getInstance()->stepFrame(1.0 / 60);
    }
    // Reports success without writing a picture, so a script's shot step cannot fail here.
    bool shot(const std::string&) override { return true; }
    int steps = 0;
};

class DriverServicesTest : public enginetest::SceneTest {
protected:
    // The store reader is shared state outside the fixture, and the store test installs a lambda
    // that refers to its own locals. Clearing it here, which also happens after a failed check,
    // keeps later tests from calling into a destroyed store.
    void TearDown() override {
        facts::setStoreReader(nullptr);
        SceneTest::TearDown();
    }
    // Empties `out` first, so it holds the messages of the latest script alone. `records` and
    // `runner` live on between calls, so what one script has checked off stays checked off for the
    // next.
    ScriptResult run(const std::string& text) {
        out.str("");
        return runner.run(text, "s.txt");
    }
    StepTarget target;
    Records records;
    std::ostringstream out;
    // Must stay below `target`, `records` and `out`: members are built in declaration order, and
    // the runner is handed all three.
    ScriptRunner runner{target, records, out};
};

TEST_F(DriverServicesTest, StoreConditionReadsTheKeyValueStore) {
    TempDir data;
    KeyValueStore store(data.path());
    store.setBool("yinsi_agree", true);
    store.setInt("language", 8);
    store.setString("name", "hua");
    // Values are compared as text, so the int 8 matches the word 8 in the script.
    facts::setStoreReader([&](const std::string& key) { return store.getText(key); });
    auto r = run(
        "expect store yinsi_agree true\n"
        "expect store language 8\n"
        "expect store name hua\n"
        "expect store yinsi_agree 1\n"   // a bool is written true / false
        "expect store sound_flag true\n");
    EXPECT_EQ(r.passed, 3) << out.str();
    EXPECT_EQ(r.failed, 2);
    EXPECT_NE(out.str().find("s.txt:4: failed: expect store yinsi_agree 1 (stored 'true')"), std::string::npos);
}

TEST_F(DriverServicesTest, SoundConditionSeesEffectsTheAudioEngineStarted) {
    TempDir res;
    enginetest::writeFile(res / "sound/click_btn.mp3", "not decoded headless");
    auto* files = FileUtils::getInstance();
    std::string savedRoot = files->getResourceRoot();
    auto savedPaths = files->getSearchPaths();
    files->setResourceRoot(res.path());
    files->clearSearchPaths();
    files->addSearchPath("sound");
    AudioEngine audio;

    audio.playEffect("click_btn.mp3");
    audio.playEffect("missing.mp3");  // not found: nothing played
    auto r = run("expect sound click_btn.mp3\nexpect sound click_btn.mp3\n");
    EXPECT_EQ(r.passed, 1) << out.str();
    EXPECT_EQ(r.failed, 1);  // played once, checked once
    EXPECT_EQ(records.sounds().end(), 1u);  // one ever recorded
    audio.playEffect("missing.mp3");
    r = run("expect sound missing.mp3\n");
    EXPECT_EQ(r.failed, 1);
    EXPECT_NE(out.str().find("(nothing since the last check)"), std::string::npos) << out.str();

    files->setResourceRoot(savedRoot);
    files->clearSearchPaths();
    for (const auto& p : savedPaths) files->addSearchPath(p);
}

// The response of a local server arrives while `until` waits: the driver lets wall-clock
// time pass while the request is in flight.
TEST_F(DriverServicesTest, RequestConditionAndResponsesFromALocalServer) {
    httplib::Server server;
    server.Get("/port/api/appList", [](const httplib::Request& req, httplib::Response& res) {
        // Slower than a burst of frames that nothing holds back.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        res.set_content("list " + req.get_param_value("type"), "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // A stop() before the thread is listening would be lost, and the join would wait forever.
    for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto status = Label::createWithSystemFont("waiting", "", 20);
    status->setName("status");
    scene->addChild(status);
    {
        HttpClient client;
        Label* label = status.get();
        client.send(HttpRequest::create("http://127.0.0.1:" + std::to_string(port) + "/port/api/appList?type=1", "xin",
                                        [label](HttpClient*, HttpResponse* r) {
                                            label->setString(std::string(r->getResponseData().begin(),
                                                                         r->getResponseData().end()));
                                        }));
        // 60 s of game time: at least 3.6 s of wall-clock time while the request is in flight.
        auto r = run(
            "expect request /port/api/appList?type=1\n"
            "expect request /port/api/appList?type=1\n"
            "until text status list 1 60\n");
        EXPECT_EQ(r.passed, 2) << out.str();
        EXPECT_EQ(r.failed, 1);
        EXPECT_NE(out.str().find("s.txt:2: failed"), std::string::npos);
        EXPECT_EQ(records.requests().end(), 1u);
        EXPECT_EQ(client.getPendingCount(), 0u);
    }
    testsupport::stopServer(server, thread, port > 0);
}

}  // namespace
