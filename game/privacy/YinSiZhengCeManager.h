#pragma once
// The privacy policy text: asked for from the app server, reduced from its HTML-like form to
// plain lines, and kept in memory for the run. At most one request is in flight.
#include <string>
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

    // Sends the request unless one is pending.
    void addYinSiHttp();
    void onResponseCallback(engine::HttpClient* client, engine::HttpResponse* response);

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

    virtual ~YinSiZhengCeManager() = default;

private:
    friend class BrixManagerSingleton<YinSiZhengCeManager>;
    YinSiZhengCeManager() = default;

    bool requestPending_ = false;
    std::string neiRong_;
};

}  // namespace game
