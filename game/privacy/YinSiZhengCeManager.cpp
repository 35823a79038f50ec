/*
 * Requests a text over HTTP and keeps it in memory as plain lines. addYinSiHttp sends the request;
 * the answer comes back in onResponseCallback, which passes the body to onResponseBody for the
 * size and JSON checks, and from there decodeNeiRong splits it, strips the markup and stores the
 * result. requestPending_ spans the time between sending and answering. retryNotBefore_ and
 * nextRetryDelay_ carry the wait from one failure to the next call of addYinSiHttp, and a decoded
 * answer resets both.
 */
#include "game/privacy/YinSiZhengCeManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Json.h"
#include "engine/io/Settings.h"
#include "engine/scene/Director.h"
#include "game/privacy/YinSiZhengCeKuangView.h"

namespace game {

void YinSiZhengCeManager::addYinSiHttp() {
    if (requestPending_) return;
    // After a first failure at time 100, retryNotBefore_ is 105 and nextRetryDelay_ is 10. At 102
    // the gap of 3 holds the request back; if the clock restarts at 0, the gap of 105 exceeds 10
    // and the request goes out.
    double now = engine::Director::getInstance()->getGameTime();
    // A clock that went back (a new director in tests) does not hold the request up.
    if (now < retryNotBefore_ && retryNotBefore_ - now <= nextRetryDelay_) return;
    // Nothing has been marked yet, so the first call after the server is configured can send at
    // once.
    if (!engine::Settings::getInstance()->serverConfigured()) return;
    requestPending_ = true;
    std::string url = engine::Settings::getInstance()->getServerUrl() + kRequestPath;
    // Through getInstance(): the handler may outlive a manager that tests drop between runs.
    auto request = engine::HttpRequest::create(url, kRequestTag, [](engine::HttpClient* c, engine::HttpResponse* r) {
        YinSiZhengCeManager::getInstance()->onResponseCallback(c, r);
    });
    engine::HttpClient::getInstance()->send(request.get());
}

void YinSiZhengCeManager::onResponseCallback(engine::HttpClient*, engine::HttpResponse* response) {
    requestPending_ = false;
    if (!response || !response->isSucceed()) {
        ENGINE_LOG_WARN("http fail: %s", response ? response->getErrorBuffer().c_str() : "no response");
        onFailure();
        return;
    }
    engine::HttpRequest* request = response->getHttpRequest();
    if (!request || request->getTag() != kRequestTag) return;
    const auto& body = response->getResponseData();
    if (onResponseBody(std::string_view(body.data(), body.size()))) {
        retryNotBefore_ = 0;
        nextRetryDelay_ = kFirstRetrySeconds;
        YinSiZhengCeKuangView::prefetchText(neiRong_);
    } else {
        onFailure();
    }
}

bool YinSiZhengCeManager::onResponseBody(std::string_view body) {
    if (body.size() > kMaxBodyBytes) {
        ENGINE_LOG_WARN("http yinsizhengce: the answer of %zu bytes is over the limit of %zu", body.size(),
                        kMaxBodyBytes);
        return false;
    }
    auto doc = engine::JsonDocument::parse(body);
    // Anything but {"data": {"p_content": "<text>"}} leaves the text as it was.
    if (!doc.ok()) {
        ENGINE_LOG_WARN("http yinsizhengce: body is not valid JSON (%s)", doc.error().c_str());
        return false;
    }
    auto content = doc.root().object("data").string("p_content");
    if (!content) {
        ENGINE_LOG_WARN("http yinsizhengce: no \"data\" object with a \"p_content\" string");
        return false;
    }
    if (content->size() > kMaxContentBytes) {
        ENGINE_LOG_WARN("http yinsizhengce: the text of %zu bytes is over the limit of %zu", content->size(),
                        kMaxContentBytes);
        return false;
    }
    std::string text(*content);
    ENGINE_LOG_DEBUG("http yinsizhengce neirong:%s", text.c_str());
    decodeNeiRong(text);
    return true;
}

// Uses the current delay, then doubles it for the next failure: failures in a row wait 5, 10, 20,
// 30, 30 s, since 20 * 2 = 40 is cut to 30.
void YinSiZhengCeManager::onFailure() {
    retryNotBefore_ = engine::Director::getInstance()->getGameTime() + nextRetryDelay_;
    ENGINE_LOG_INFO("http yinsizhengce: next request in %.0f s at the earliest", nextRetryDelay_);
    nextRetryDelay_ = std::min(nextRetryDelay_ * 2, kLongestRetrySeconds);
}

// "<p>a<br/>b</p><p>c</p>" is cut into "<p>a", "b" and "<p>c" and stored as "a\nb\nc\n", replacing
// the earlier text. Empty content still gives one empty piece, so the stored text is then "\n".
void YinSiZhengCeManager::decodeNeiRong(const std::string& content) {
    std::string result;
    for (const auto& paragraph : decodeNeiRongQie(content, "</p>"))
        for (const auto& line : decodeNeiRongQie(paragraph, "<br/>")) {
            result += decodeNeiRongQu(line);
            result += '\n';
        }
    setYinSiNeiRong(result);
}

std::vector<std::string> YinSiZhengCeManager::decodeNeiRongQie(const std::string& text, const std::string& separator) {
    // An empty separator is found at every position without moving start on, so the loop below
    // would never end.
    if (separator.empty()) return {text};
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    // Reached only for an empty text; any other leaves a piece before a separator or a rest after
    // it.
    if (pieces.empty()) pieces.push_back(text);
    return pieces;
}

// Tags go first, then entities: "<b>Hi</b>&nbsp;all" becomes "Hi&nbsp;all" and then "Hi all".
std::string YinSiZhengCeManager::decodeNeiRongQu(const std::string& line) {
    // Each pass copies forward once: removing the first "<...>" leaves no "<" before the
    // place where it was, so the search goes on from there.
    auto pass = [](const std::string& in, char open, char close, const char* replacement) {
        std::string out;
        out.reserve(in.size());
        size_t from = 0;
        while (from < in.size()) {
            size_t start = in.find(open, from);
            // The closing character is looked for after the opening one, so the stray ">" in
            // "a>b<i>c" stays and the result is "a>bc".
            size_t end = start == std::string::npos ? std::string::npos : in.find(close, start);
            if (end == std::string::npos) break;
            out.append(in, from, start - from);
            out += replacement;
            from = end + 1;
        }
        if (from < in.size()) out.append(in, from, std::string::npos);
        return out;
    };
    return pass(pass(line, '<', '>', ""), '&', ';', " ");
}

}  // namespace game
