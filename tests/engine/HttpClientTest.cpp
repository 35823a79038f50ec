/*
 * Runs HttpClient against a real HTTP server on the loopback interface and checks what its
 * handlers are given: status, body, error text, thread and frame. TestServer answers on threads of
 * its own, while the fixture's record() makes handlers that copy each response into seen. Handlers
 * run only as frames are stepped or during a shutdown that reports, so a test first loops over
 * frames and short network waits, mostly through handled(), and reads the results after that. The
 * shutdown tests keep a transfer open with the /slow route and let it go again with release().
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ServicesSupport.h"
#include "TestSupport.h"
#include "engine/io/HttpClient.h"
#include "engine/scene/Scheduler.h"
#include "tests/HttpServerStop.h"

using namespace engine;

namespace {

// A cpp-httplib server on 127.0.0.1 with a few fixed routes, run on its own thread.
class TestServer {
public:
    // The routes are registered before the listening thread starts, so the route table does not
    // change while requests are being served.
    TestServer() {
        // userAgent is written on a server thread; the test reads it only after the response to
        // this request has been handled.
        server.Get("/port/api/protocal", [this](const httplib::Request& req, httplib::Response& res) {
            userAgent = req.get_header_value("User-Agent");
            res.set_content("{\"data\":{\"p_content\":\"<p>hi</p>\"}}", "application/json");
        });
        // The captured word comes back in the body, so /echo/xin answers "body of xin" and a
        // mixed-up response can be told from the right one.
        server.Get(R"(/echo/(\w+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("body of " + std::string(req.matches[1]), "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer until the test lets go (or gives up).
            std::unique_lock<std::mutex> lock(m);
            // The predicate is checked before the first wait, so a release() that came earlier
            // lets the request through at once. The wait gives up the lock, which release() needs
            // to set the flag.
            cv.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
            res.set_content("late", "text/plain");
        });
        server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit, with the length announced in the header, unlike the chunked
            // route below.
            res.set_content(std::string(HttpClient::kMaxBodyBytes + 1, 'x'), "application/octet-stream");
        });
        server.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
            // No length up front: the cap has to hold while the bytes stream in.
            res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                static const std::string block(1 << 20, 'y');
                // With the limit at 8 MiB, blocks of 1 MiB go out at offsets 0 to 10 MiB and the
                // provider ends at 11 MiB. A client that ignored the cap would thus get a complete
                // body, and the test would notice.
                if (offset > HttpClient::kMaxBodyBytes + (2u << 20)) {
                    sink.done();
                    return true;
                }
                return sink.write(block.data(), block.size());
            });
        });
        // The number counts the redirects still to come: /redirect/2 leads to /redirect/1, then to
        // /redirect/0, which answers "arrived".
        server.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            int n = std::stoi(req.matches[1]);
            if (n == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect("/redirect/" + std::to_string(n - 1));
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        // Bound and listening from here on; connections wait in the backlog until accepted.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // A stop() before the thread is listening would be lost, and the join would wait forever.
        for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // release() comes first: a request still held in /slow would otherwise keep its server thread
    // waiting for up to 10 s. The last argument tells whether a port was bound at all.
    ~TestServer() {
        release();
        testsupport::stopServer(server, thread, port > 0);
    }
    // The flag stays set, so repeated calls do no harm and later requests to /slow are answered at
    // once.
    void release() {
        std::lock_guard<std::mutex> lock(m);
        released = true;
        cv.notify_all();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    int port = 0;
    std::string userAgent;
    std::thread thread;
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
};

// Binds a port and closes it again, so that connecting there is refused.
int portNobodyListensOn() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel for a free one; getsockname()
    // below reads back which it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    close(fd);
    return ntohs(addr.sin_port);
}

// What one handler call was given, copied out, together with the frame and thread it ran on, so
// the checks need no pointer to the response afterwards.
struct Seen {
    std::string tag;
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;
    unsigned long frame = 0;
    std::thread::id thread;
};

class HttpClientTest : public enginetest::SceneTest {
protected:
    // Makes a handler that appends to seen. It captures the fixture, so it must not run once the
    // fixture is gone.
    HttpRequest::Handler record() {
        return [this](HttpClient* c, HttpResponse* r) {
            EXPECT_EQ(c, &client);
            Seen s;
            s.tag = r->getHttpRequest()->getTag();
            s.ok = r->isSucceed();
            s.status = r->getResponseCode();
            s.body.assign(r->getResponseData().begin(), r->getResponseData().end());
            s.error = r->getErrorBuffer();
            s.frame = director()->getFrameCount();
            s.thread = std::this_thread::get_id();
            seen.push_back(std::move(s));
        };
    }
    void get(const std::string& url, const std::string& tag) {
        client.send(HttpRequest::create(url, tag, record()));
    }
    // Steps frames until n responses have been handled. Between frames it waits for the
    // network; the bound only keeps a broken build from hanging.
    bool handled(size_t n) {
        for (int i = 0; i < 3000 && seen.size() < n; ++i) {
            frames(1);
            // The second check skips the network wait when the frame just stepped has already
            // brought the last response.
            if (seen.size() < n) client.waitForResponse(20);
        }
        return seen.size() >= n;
    }
    // For tests whose responses may arrive in any order. A missing tag is recorded as a failure
    // and an empty entry is returned, so the caller's further checks still have something to read;
    // it is static because a reference is handed out.
    const Seen& byTag(const std::string& tag) {
        for (const auto& s : seen)
            if (s.tag == tag) return s;
        static Seen none;
        ADD_FAILURE() << "no response for " << tag;
        return none;
    }

    // Declared before client and therefore destroyed after it, so the server is still up while the
    // client closes down.
    TestServer server;
    HttpClient client;
    std::vector<Seen> seen;
};

TEST_F(HttpClientTest, ASuccessCarriesStatusBodyAndTagAndNamesTheGame) {
    get(server.url("/port/api/protocal?p_type=1"), "http_yinsizhengce");
    // An ASSERT, because seen[0] does not exist if no response came.
    ASSERT_TRUE(handled(1));
    const Seen& s = seen[0];
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.tag, "http_yinsizhengce");
    EXPECT_EQ(s.status, 200);
    EXPECT_EQ(s.body, "{\"data\":{\"p_content\":\"<p>hi</p>\"}}");
    EXPECT_EQ(s.error, "");
    EXPECT_EQ(server.userAgent, HttpClient::kUserAgent);
    // It names the release the build was made as.
    EXPECT_STRNE(TOOTHFAIRY_VERSION, "0.0.0");
    EXPECT_EQ(server.userAgent, std::string("ToothFairy/") + TOOTHFAIRY_VERSION + " (children's story game)");
    EXPECT_EQ(client.getPendingCount(), 0u);
}

// Eight ways to fail: an error status, a refused connection, two oversized bodies, a URL without a
// server, a file URL, a redirect to one, and one redirect too many. Each must still reach its
// handler, and they may finish in any order, hence byTag().
TEST_F(HttpClientTest, FailuresAreReportedWithAnErrorText) {
    int closedPort = portNobodyListensOn();
    get(server.url("/missing"), "404");
    get("http://127.0.0.1:" + std::to_string(closedPort) + "/x", "refused");
    get(server.url("/huge"), "huge");
    get(server.url("/huge-chunked"), "huge-chunked");
    get("/port/api/appList?type=1", "no server set");
    get("file:///etc/passwd", "file");
    get(server.url("/to-file"), "redirect to file");
    get(server.url("/redirect/6"), "six redirects");
    ASSERT_TRUE(handled(8));
    for (const auto& s : seen) {
        EXPECT_FALSE(s.ok) << s.tag;
        EXPECT_FALSE(s.error.empty()) << s.tag;
    }
    EXPECT_EQ(byTag("404").status, 404);
    EXPECT_EQ(byTag("404").error, "HTTP status 404");
    // An error status keeps the body the server sent, while the oversized answers below must hand
    // over none of theirs.
    EXPECT_EQ(byTag("404").body, "not here");
    EXPECT_EQ(byTag("refused").status, 0);
    // The first letter is left out here and in the similar checks below, so the match does not
    // depend on its case.
    EXPECT_NE(byTag("refused").error.find("onnect"), std::string::npos) << byTag("refused").error;
    for (const char* tag : {"huge", "huge-chunked"}) {
        EXPECT_NE(byTag(tag).error.find("larger than the limit of 8388608 bytes"), std::string::npos) << tag;
        EXPECT_TRUE(byTag(tag).body.empty()) << tag;
    }
    EXPECT_NE(byTag("file").error.find("rotocol"), std::string::npos) << byTag("file").error;
    EXPECT_NE(byTag("six redirects").error.find("edirect"), std::string::npos) << byTag("six redirects").error;
}

TEST_F(HttpClientTest, ATransferThatTakesTooLongTimesOut) {
    // The second limit has to run out well before the 10 s for which /slow can hold its answer;
    // otherwise "late" would arrive as a success.
    client.setTimeouts(2000, 300);  // the real limits are 10 s and 30 s
    get(server.url("/slow"), "timeout");
    ASSERT_TRUE(handled(1));
    EXPECT_FALSE(seen[0].ok);
    EXPECT_NE(seen[0].error.find("imed out"), std::string::npos) << seen[0].error;
    EXPECT_TRUE(seen[0].body.empty());
}

// /redirect/5 takes exactly five hops, 5 to 4 and so on down to 0. The failure test above asks for
// six, so the two together pin the limit from both sides.
TEST_F(HttpClientTest, RedirectsAreFollowedUpToFive) {
    get(server.url("/redirect/5"), "five");
    ASSERT_TRUE(handled(1));
    EXPECT_TRUE(seen[0].ok) << seen[0].error;
    EXPECT_EQ(seen[0].body, "arrived");
}

TEST_F(HttpClientTest, EachTagReachesItsOwnHandler) {
    std::map<std::string, std::string> got;
    for (std::string name : {"tuichu", "xin", "huobao"})
        client.send(HttpRequest::create(server.url("/echo/" + name), "http_" + name + "_app",
                                        [&got, name](HttpClient*, HttpResponse* r) {
                                            EXPECT_EQ(r->getHttpRequest()->getTag(), "http_" + name + "_app");
                                            got[name].assign(r->getResponseData().begin(), r->getResponseData().end());
                                        }));
    // These handlers fill got and not seen, so handled() cannot count them. The map grows by one
    // for each name, and three entries mean that all have answered.
    for (int i = 0; i < 3000 && got.size() < 3; ++i) {
        frames(1);
        client.waitForResponse(20);
    }
    EXPECT_EQ(got["tuichu"], "body of tuichu");
    EXPECT_EQ(got["xin"], "body of xin");
    EXPECT_EQ(got["huobao"], "body of huobao");
}

TEST_F(HttpClientTest, HandlersRunOnTheMainThreadAtTheStartOfAFrame) {
    // Each frame's scheduled callback notes the frame; a handler must come before it.
    std::vector<std::string> order;
    // Together with the handler below this builds one list of events, such as "response 7"
    // followed by "update 7", from which the order within a frame can be read.
    director()->getScheduler()->schedule(
        [&](float) { order.push_back("update " + std::to_string(director()->getFrameCount())); }, scene.get(),
        "tick", 0, Scheduler::kRepeatForever, 0, false);
    client.send(HttpRequest::create(server.url("/echo/a"), "a", [&](HttpClient*, HttpResponse*) {
        order.push_back("response " + std::to_string(director()->getFrameCount()));
        // A handler may send the next request at once.
        get(server.url("/echo/b"), "b");
    }));
    ASSERT_TRUE(client.waitForResponse(10000));  // ready, but not handed over between frames
    EXPECT_TRUE(order.empty());
    // The handler for "a" writes only to order, so the first entry in seen comes from "b", the
    // request sent from inside that handler.
    ASSERT_TRUE(handled(1));
    ASSERT_EQ(seen[0].tag, "b");
    EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
    auto response = std::find_if(order.begin(), order.end(), [](auto& s) { return s.rfind("response", 0) == 0; });
    ASSERT_NE(response, order.end());
    // Drops the nine characters of "response ", so "response 7" leaves "7".
    std::string frame = response->substr(9);
    ASSERT_NE(response + 1, order.end());
    EXPECT_EQ(*(response + 1), "update " + frame);
    // If the entry before the response were this frame's update, the handler would have run after
    // the scheduled callbacks. With no entry before it there is nothing to compare.
    if (response != order.begin()) {
        EXPECT_NE(*(response - 1), "update " + frame);
    }
}

TEST_F(HttpClientTest, NoHandlerRunsAfterShutdown) {
    bool called = false;
    auto mark = [&](HttpClient*, HttpResponse*) { called = true; };
    client.send(HttpRequest::create(server.url("/echo/done"), "ready", mark));
    client.send(HttpRequest::create(server.url("/slow"), "in flight", mark));
    // /slow is still held, so the response this waits for is that of the first request. No frame
    // is stepped, and its handler has not run yet.
    ASSERT_TRUE(client.waitForResponse(10000));
    client.shutdown();  // one response waiting for its frame, one transfer running
    // Lets the held answer go out after the shutdown, so the frames that follow would show a
    // handler that still reacts to it.
    server.release();
    frames(10);
    EXPECT_FALSE(called);
    EXPECT_EQ(client.getPendingCount(), 0u);
    client.send(HttpRequest::create(server.url("/echo/late"), "late", mark));
    frames(10);
    EXPECT_FALSE(called);
}

// At the end of a run every request not answered yet hears it once, on this thread, as failed:
// one answered but not yet handed over, one in flight, one not yet started. Nothing after.
TEST_F(HttpClientTest, EndingARunTellsEveryWaitingHandlerOnce) {
    client.send(HttpRequest::create(server.url("/echo/done"), "ready", record()));
    // Waiting before the other two are sent makes sure that this one is answered but, with no
    // frame stepped, not handed over.
    ASSERT_TRUE(client.waitForResponse(10000));
    get(server.url("/slow"), "in flight");
    get(server.url("/echo/queued"), "queued");
    client.shutdown(true);
    server.release();
    // No frame has run since shutdown(true), so the three handlers must have been called before it
    // returned.
    ASSERT_EQ(seen.size(), 3u);
    for (const char* tag : {"ready", "in flight", "queued"}) {
        const Seen& s = byTag(tag);
        EXPECT_FALSE(s.ok) << tag;
        EXPECT_EQ(s.error, HttpClient::kCancelledText) << tag;
        EXPECT_EQ(s.thread, std::this_thread::get_id()) << tag;
    }
    frames(10);
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
