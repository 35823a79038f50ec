#pragma once
// Asynchronous HTTP GET. Transfers run on a worker thread and never block the frame loop;
// every response is handed to its request's handler on the main thread, in the frame step
// before actions and scheduled callbacks. A response succeeds when the transfer completed and
// the status is 2xx.
//
// Fixed rules: connect timeout 10 s, total timeout 30 s, bodies over 8 MiB fail, HTTPS with
// certificate and host verification, redirects followed up to 5 and only to http or https
// (other schemes are refused outright), a user agent naming the game. Shutting the client
// down cancels what is pending; no handler runs afterwards.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"

// The release, from the build (project VERSION).
#ifndef TOOTHFAIRY_VERSION
#define TOOTHFAIRY_VERSION "0.0.0"
#endif

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    using Handler = std::function<void(HttpClient*, HttpResponse*)>;

    static RefPtr<HttpRequest> create(std::string url, std::string tag, Handler handler) {
        return RefPtr<HttpRequest>(new HttpRequest(std::move(url), std::move(tag), std::move(handler)));
    }
    const std::string& getUrl() const { return url_; }
    const std::string& getTag() const { return tag_; }
    const Handler& getHandler() const { return handler_; }

private:
    HttpRequest(std::string url, std::string tag, Handler handler)
        : url_(std::move(url)), tag_(std::move(tag)), handler_(std::move(handler)) {}
    std::string url_, tag_;
    Handler handler_;
};

class HttpResponse : public Ref {
public:
    HttpRequest* getHttpRequest() const { return request_.get(); }
    bool isSucceed() const { return succeed_; }
    // 0 when no status arrived (refused, timed out, cancelled).
    long getResponseCode() const { return status_; }
    const std::vector<char>& getResponseData() const { return body_; }
    // Why it failed; empty on success.
    const std::string& getErrorBuffer() const { return error_; }

private:
    friend class HttpClient;
    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    long status_ = 0;
    std::vector<char> body_;
    std::string error_;
};

class HttpClient {
public:
    static constexpr long kConnectTimeoutMs = 10'000;
    static constexpr long kTotalTimeoutMs = 30'000;
    static constexpr size_t kMaxBodyBytes = 8u << 20;
    static constexpr long kMaxRedirects = 5;
    static constexpr const char* kUserAgent = "ToothFairy/" TOOTHFAIRY_VERSION " (children's story game)";

    // The game's client, created at first use and kept for the process.
    static HttpClient* getInstance();
    // Cancels and ends the game's client (at quit); getInstance() afterwards makes a new one.
    static void destroyInstance();
    // Ends the game's client at the end of a run: as destroyInstance(), but every request not
    // answered yet is first answered on this thread as failed (kCancelledText), so that what
    // waits for it hears of it. The client lists itself with the engine's singletons
    // (engine/core/Singletons.h) under this function.
    static void endInstance();
    static constexpr const char* kCancelledText = "cancelled: the run ended";

    HttpClient();
    // Same as shutdown().
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request. Safe to call from a handler. After shutdown it is dropped (logged).
    void send(HttpRequest* request);
    // Cancels every pending transfer and drops undelivered responses; no handler runs after,
    // except, with `tellHandlers`, once each with a failed response (kCancelledText) before
    // shutdown() returns.
    void shutdown(bool tellHandlers = false);

    // Shorter limits for tests; the defaults are the fixed rules above.
    void setTimeouts(long connectMs, long totalMs);
    void setMaxBodyBytes(size_t bytes);

    // Requests sent whose handler has not run yet.
    size_t getPendingCount() const;
    // Blocks until a response is ready for delivery or maxMs has passed. For headless runs and
    // tests that must wait for the network between fixed steps; the window loop never calls it.
    bool waitForResponse(long maxMs);

private:
    struct Transfer;
    void workerLoop();
    void deliver();
    void finishTransfer(Transfer* t, int curlCode);

    mutable std::mutex mutex_;
    std::condition_variable readyCv_;
    std::deque<RefPtr<HttpRequest>> incoming_;
    std::deque<RefPtr<HttpResponse>> ready_;
    // What the worker leaves at shutdown, for the main thread to release.
    std::vector<RefPtr<HttpResponse>> orphans_;
    std::vector<RefPtr<HttpRequest>> cancelledRequests_;
    size_t pending_ = 0;  // sent, not yet delivered
    bool stopping_ = false;
    long connectTimeoutMs_ = kConnectTimeoutMs;
    long totalTimeoutMs_ = kTotalTimeoutMs;
    size_t maxBodyBytes_ = kMaxBodyBytes;
    void* multi_ = nullptr;  // CURLM*
    int hookId_ = 0;
    int probeId_ = 0;  // in-flight count for the driver (engine/core/Records.h)
    std::thread worker_;
};

}  // namespace engine
