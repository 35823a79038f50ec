#include "game/privacy/YinSiZhengCeManager.h"

#include <rapidjson/document.h>

#include "engine/core/Log.h"
#include "engine/io/HttpClient.h"
#include "engine/io/Settings.h"

namespace game {

void YinSiZhengCeManager::addYinSiHttp() {
    if (requestPending_) return;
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
        return;
    }
    engine::HttpRequest* request = response->getHttpRequest();
    if (!request || request->getTag() != kRequestTag) return;

    const auto& body = response->getResponseData();
    rapidjson::Document doc;
    doc.Parse(body.data(), body.size());
    // Anything but {"data": {"p_content": "<text>"}} leaves the text as it was.
    if (doc.HasParseError() || !doc.IsObject()) {
        ENGINE_LOG_WARN("http yinsizhengce: body is not a JSON object");
        return;
    }
    auto data = doc.FindMember("data");
    if (data == doc.MemberEnd() || !data->value.IsObject()) {
        ENGINE_LOG_WARN("http yinsizhengce: no \"data\" object");
        return;
    }
    auto content = data->value.FindMember("p_content");
    if (content == data->value.MemberEnd() || !content->value.IsString()) {
        ENGINE_LOG_WARN("http yinsizhengce: no \"p_content\" string");
        return;
    }
    std::string text(content->value.GetString(), content->value.GetStringLength());
    ENGINE_LOG_DEBUG("http yinsizhengce neirong:%s", text.c_str());
    decodeNeiRong(text);
}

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
    if (separator.empty()) return {text};
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    if (pieces.empty()) pieces.push_back(text);
    return pieces;
}

std::string YinSiZhengCeManager::decodeNeiRongQu(const std::string& line) {
    std::string out = line;
    for (size_t open = out.find('<'); open != std::string::npos; open = out.find('<')) {
        size_t close = out.find('>', open);
        if (close == std::string::npos) break;
        out.erase(open, close - open + 1);
    }
    for (size_t amp = out.find('&'); amp != std::string::npos; amp = out.find('&', amp + 1)) {
        size_t semi = out.find(';', amp);
        if (semi == std::string::npos) break;
        out = out.substr(0, amp) + ' ' + out.substr(semi + 1);
    }
    return out;
}

}  // namespace game
