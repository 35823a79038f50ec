#include "game/framework/LanguageManager.h"

#include "engine/io/PropertyList.h"
#include "game/stage/BrixSDKManager.h"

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
        BrixSDKManager::getLanguage();
        return;
    }
    language_ = language;
    onReadLanguage();
}

void LanguageManager::onReadLanguage() {
    engine::Value root = engine::readPropertyList(getFileName(language_));
    table_ = root.asArray();
}

}  // namespace game
