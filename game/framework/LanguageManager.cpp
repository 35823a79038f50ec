#include "game/framework/LanguageManager.h"

#include <cstdlib>

#include "engine/bridge/JavaBridge.h"
#include "engine/io/PropertyList.h"

namespace game {

namespace {
const char* const kFileWords[] = {"",        "zhongwen", "yingyu", "alaboyu", "putaoyayu", "xibanyayu", "yuenanyu",
                                  "yinniyu", "eyu",      "fayu",   "hanyu",   "riyu",      "taiyu"};
}

std::string LanguageManager::getFileWord(int32_t language) {
    if (language < LANGUAGE_ZHONGWEN || language > LANGUAGE_TAIYU) return "";
    return kFileWords[language];
}

std::string LanguageManager::getFileName(int32_t language) {
    return "language/language_" + getFileWord(language) + ".xml";
}

void LanguageManager::setLanguage(int32_t language) {
    if (language == LANGUAGE_DEVICE) {
        askDeviceLanguage();
        return;
    }
    language_ = language;
    onReadLanguage();
}

void LanguageManager::askDeviceLanguage() {
    auto text = engine::bridge::callHostString("getLanguage");
    if (!text) return;
    int language = std::atoi(text->c_str());
    // 0 (or no number) would only ask the host again: the language stays as it is.
    if (language == LANGUAGE_DEVICE) return;
    setLanguage(language);
}

void LanguageManager::onReadLanguage() {
    engine::Value root = engine::readPropertyList(getFileName(language_));
    table_ = root.asArray();
}

}  // namespace game
