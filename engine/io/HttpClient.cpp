/*
 * Runs HTTP GET requests on one worker thread through a curl multi handle and answers them on the
 * main thread. send() queues a request in incoming_, the worker turns it into a Transfer,
 * finishTransfer() puts the response in ready_, and deliver(), hooked into the game clock's frame,
 * runs the handler. mutex_ guards these queues, the pending count, the limits and stopping_.
 * Reference counts are not atomic, so the worker moves references and leaves their release to the
 * main thread. shutdown() must join the worker before it frees the multi handle.
 */
#include "engine/io/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/GameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Records.h"
#include "engine/core/Singletons.h"

namespace engine {

namespace {
HttpClient* g_instance = nullptr;

std::string tooBigText(size_t cap) {
    return "response body is larger than the limit of " + std::to_string(cap) + " bytes";
}
}  // namespace

// One request in progress, owned by the worker. Curl keeps raw pointers to it and to its error
// buffer, so it must not change address; that is why workerLoop() holds it through a unique_ptr.
struct HttpClient::Transfer {
    RefPtr<HttpRequest> request;
    CURL* easy = nullptr;
    std::vector<char> body;
    size_t cap = 0;
    bool tooBig = false;
    char errorText[CURL_ERROR_SIZE] = {};

    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // body never grows past cap, so the subtraction cannot wrap. With a cap of 100 and 90
        // bytes held, a block of 10 is taken and one of 11 is refused.
        if (n > t->cap - t->body.size()) {
            t->tooBig = true;
            return 0;  // aborts the transfer
        }
        t->body.insert(t->body.end(), data, data + n);
        return n;
    }
};

// The pointer is tested and set without a lock, so this belongs on the main thread.
HttpClient* HttpClient::getInstance() {
    if (!g_instance) {
        g_instance = new HttpClient();
        singletons::created(&endInstance);
    }
    return g_instance;
}

void HttpClient::destroyInstance() {
    singletons::dropped(&endInstance);
    // The destructor calls shutdown() without tellHandlers, so unanswered requests are dropped
    // silently.
    delete g_instance;
    g_instance = nullptr;
}

void HttpClient::endInstance() {
    singletons::dropped(&endInstance);
    HttpClient* client = g_instance;
    if (!client) return;
    // Still the instance while the handlers run: what they send now is dropped (logged).
    client->shutdown(true);
    g_instance = nullptr;
    // shutdown() has already run, so the call from the destructor returns at once.
    delete client;
}

HttpClient::HttpClient() {
    static std::once_flag curlReady;
    // Global curl setup has to come before other curl calls and is done once per process, even if
    // several clients are created.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    hookId_ = GameClock::getInstance()->addFrameHook([this] { deliver(); });
    probeId_ = records::addPendingRequestsProbe([this] { return static_cast<int>(getPendingCount()); });
    // Started last, because workerLoop() uses multi_ straight away.
    worker_ = std::thread([this] { workerLoop(); });
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setTimeouts(long connectMs, long totalMs) {
    // New limits reach the requests the worker picks up afterwards; transfers already begun keep
    // theirs.
    std::lock_guard<std::mutex> lock(mutex_);
    connectTimeoutMs_ = connectMs;
    totalTimeoutMs_ = totalMs;
}

void HttpClient::setMaxBodyBytes(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    maxBodyBytes_ = bytes;
}

size_t HttpClient::getPendingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) {
            ENGINE_LOG_WARN("http: client shut down; request '%s' dropped", request->getTag().c_str());
            return;
        }
        incoming_.emplace_back(request);
        ++pending_;
    }
    records::requestSent(request->getUrl());
    // Without the wakeup the worker could sleep on in curl_multi_poll() for up to a second before
    // it saw the request. This is the multi call that curl allows from another thread.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::shutdown(bool tellHandlers) {
    std::vector<RefPtr<HttpRequest>> unanswered;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the first call does the work, so the destructor may follow an explicit shutdown().
        if (stopping_) return;
        stopping_ = true;
        for (auto& r : incoming_) unanswered.push_back(std::move(r));
        for (auto& r : ready_) unanswered.push_back(r->request_);
        incoming_.clear();
        ready_.clear();
        pending_ = 0;
    }
    readyCv_.notify_all();
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // mutex_ must be free here: the worker locks it on its way out, and joining under the lock
    // would deadlock.
    worker_.join();
    // The worker is gone: its leftovers may be touched here.
    for (auto& r : cancelledRequests_) unanswered.push_back(std::move(r));
    for (auto& r : orphans_) unanswered.push_back(r->request_);
    orphans_.clear();
    cancelledRequests_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
    // The hook and the probe capture `this`, so they have to go before the object does.
    GameClock::getInstance()->removeFrameHook(hookId_);
    records::removePendingRequestsProbe(probeId_);
    if (!tellHandlers) return;
    for (auto& request : unanswered) {
        if (!request || !request->getHandler()) continue;
        // A new response already has succeed_ false and status_ 0, so only the request and the
        // error text need filling in.
        RefPtr<HttpResponse> response(new HttpResponse());
        response->request_ = request;
        response->error_ = kCancelledText;
        request->getHandler()(this, response.get());
    }
}

bool HttpClient::waitForResponse(long maxMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Shutdown ends the wait too, but the result depends on ready_ alone. No handler runs here;
    // that is left to deliver().
    readyCv_.wait_for(lock, std::chrono::milliseconds(maxMs), [this] { return !ready_.empty() || stopping_; });
    return !ready_.empty();
}

void HttpClient::deliver() {
    std::deque<RefPtr<HttpResponse>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the whole queue lets handlers run without the lock, so they can call send(),
        // which locks mutex_. Responses that arrive meanwhile wait for the next frame.
        batch.swap(ready_);
    }
    for (auto& response : batch) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Must come before the decrement: shutdown() has set pending_ to 0, and an unsigned
            // count would wrap.
            if (stopping_) return;  // a handler shut the client down
            --pending_;
        }
        const auto& handler = response->getHttpRequest()->getHandler();
        if (handler) handler(this, response.get());
    }
}

// Runs on the worker for every transfer that ends or cannot start. The easy handle must still be
// alive, since the status is read from it.
void HttpClient::finishTransfer(Transfer* t, int code) {
    RefPtr<HttpResponse> response(new HttpResponse());
    // Moved, never copied: reference counts are not atomic, so this thread must not touch
    // the count of a request the main thread also holds.
    response->request_ = std::move(t->request);
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    response->status_ = status;
    // Tested first because a refusal in onData reaches curl as a plain write error. The second
    // code comes from curl's own size limit.
    if (t->tooBig || code == CURLE_FILESIZE_EXCEEDED) {
        response->error_ = tooBigText(t->cap);
    } else if (code != CURLE_OK) {
        // The buffer, zeroed at the start, holds curl's detailed message if there is one;
        // otherwise the generic text for the code is used.
        response->error_ = t->errorText[0] ? t->errorText : curl_easy_strerror(static_cast<CURLcode>(code));
    } else if (status < 200 || status > 299) {
        response->error_ = "HTTP status " + std::to_string(status);
    } else {
        response->succeed_ = true;
    }
    // A complete answer keeps its body even with an error status (an error page); a broken
    // transfer has only a fragment, which is dropped.
    if (code == CURLE_OK) response->body_ = std::move(t->body);
    std::lock_guard<std::mutex> lock(mutex_);
    // shutdown() has already emptied ready_ by now, so a response put there would not be
    // collected.
    if (stopping_) {
        orphans_.push_back(std::move(response));  // released on the main thread
        return;
    }
    ready_.push_back(std::move(response));
    readyCv_.notify_all();
}

void HttpClient::workerLoop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<RefPtr<HttpRequest>> fresh;
        long connectMs, totalMs;
        size_t cap;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) break;
            fresh.swap(incoming_);
            connectMs = connectTimeoutMs_;
            totalMs = totalTimeoutMs_;
            cap = maxBodyBytes_;
        }
        for (auto& request : fresh) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(request);  // moved, never copied (see finishTransfer)
            t->cap = cap;
            t->easy = curl_easy_init();
            CURL* e = t->easy;
            curl_easy_setopt(e, CURLOPT_URL, t->request->getUrl().c_str());
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onData);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
            // Keeps curl from using signals for its timeouts, which do not work reliably with
            // several threads.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalMs);
            // Lets curl refuse a body whose declared length is over the cap; onData counts the
            // bytes that really arrive, for answers that declare none.
            curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
            // URLs come from the server (icon links): nothing but http and https, ever.
#if LIBCURL_VERSION_NUM >= 0x075500
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
            curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            // The value 2 requires the certificate to name the host being contacted.
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
            if (curl_multi_add_handle(multi, e) != CURLM_OK) {
                std::snprintf(t->errorText, sizeof t->errorText, "cannot start the transfer");
                // The request is answered as failed rather than lost, and before the cleanup,
                // because finishTransfer() reads the handle.
                finishTransfer(t.get(), CURLE_FAILED_INIT);
                curl_easy_cleanup(e);
                continue;
            }
            active.push_back(std::move(t));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Handle and result are copied out first: the message is no longer valid after
            // curl_multi_remove_handle().
            CURL* e = msg->easy_handle;
            int code = msg->data.result;
            for (auto it = active.begin(); it != active.end(); ++it) {
                if ((*it)->easy != e) continue;
                finishTransfer(it->get(), code);
                curl_multi_remove_handle(multi, e);
                curl_easy_cleanup(e);
                active.erase(it);
                break;
            }
        }
        // Sleeps until a socket is ready, a timer is due or send()/shutdown() wakes it.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    std::vector<RefPtr<HttpRequest>> cancelled;
    for (auto& t : active) {
        // Each handle has to leave the multi handle before it is freed, and all of them before
        // shutdown() frees the multi handle itself.
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        cancelled.push_back(std::move(t->request));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& r : cancelled) cancelledRequests_.push_back(std::move(r));  // released on the main thread
}

}  // namespace engine
