#pragma once
// The privacy policy text: asked for from the app server, reduced from its HTML-like form to
// plain lines, and kept in memory for the run. At most one request is in flight, and after a
// failed one the next waits a while (game time, doubling up to half a minute), so that a dead
// server is asked a few times a minute however often the viewer polls.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/BrixSingleton.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

namespace game {

class YinSiZhengCeManager : public BrixManagerSingleton<YinSiZhengCeManager> {
public:
    static constexpr const char* kRequestTag = "http_yinsizhengce";
    static constexpr const char* kRequestPath = "/port/api/protocal?p_type=1";
    static constexpr double kFirstRetrySeconds = 5;
    static constexpr double kLongestRetrySeconds = 30;
    // A longer text is refused: decoding and laying out megabytes would stall the frames for
    // seconds (the real policy is about 6 KiB).
    static constexpr size_t kMaxContentBytes = 64u << 10;
    // An answer longer than this is refused before it is read: room for such a text with every
    // character written as an escape, and reading megabytes of JSON would stall a frame.
    static constexpr size_t kMaxBodyBytes = 512u << 10;

    // Sends the request unless one is pending or the wait after a failure is not over.
    void addYinSiHttp();
    void onResponseCallback(engine::HttpClient* client, engine::HttpResponse* response);
    // The body of a successful answer: decoded and kept when it is {"data": {"p_content":
    // "<text>"}} with a text of at most kMaxContentBytes; anything else is logged and leaves
    // the text as it was (false).
    bool onResponseBody(std::string_view body);

    // HTML-like content to plain text: one line per paragraph piece, each ended by "\n".
    void decodeNeiRong(const std::string& content);
    // Cuts `text` at every `separator`; empty pieces between separators stay, an empty rest
    // after the last one does not; no piece at all gives the whole text.
    static std::vector<std::string> decodeNeiRongQie(const std::string& text, const std::string& separator);
    // Drops every <...> and turns every &...; into one space; an unclosed "<" or "&" stays.
    static std::string decodeNeiRongQu(const std::string& line);

    // Empty until a response has decoded.
    virtual std::string getYinSiNeiRong() const { return neiRong_; }
    virtual void setYinSiNeiRong(const std::string& text) { neiRong_ = text; }

    bool getRequestPending() const { return requestPending_; }
    // Game time before which addYinSiHttp sends nothing (0 after a success).
    double getRetryNotBefore() const { return retryNotBefore_; }

    virtual ~YinSiZhengCeManager() = default;

private:
    friend class BrixManagerSingleton<YinSiZhengCeManager>;
    YinSiZhengCeManager() = default;

    void onFailure();

    bool requestPending_ = false;
    std::string neiRong_;
    double retryNotBefore_ = 0;
    double nextRetryDelay_ = kFirstRetrySeconds;
};

}  // namespace game
