/*
 * Turns a language number into a file name and keeps that file's elements as the current table. A
 * request for 0 goes to the host, whose answer comes back through setLanguage() as a number from 1
 * to 12, so the two methods call each other at most once per request.
 */
#include "game/framework/LanguageManager.h"

#include <optional>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"
#include "game/framework/HostNumber.h"

namespace game {

namespace {
// Indexed by LANGUAGE_TYPE, so the order must match the enum; the empty first entry only fills the
// place of LANGUAGE_DEVICE.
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
    // 0, no number or no language of the game would only ask the host again, or find no
    // texts: the language stays as it is.
    std::optional<int> language = readHostNumber(*text, LANGUAGE_DEVICE, LANGUAGE_TAIYU);
    if (!language) ENGINE_LOG_WARN("host: language \"%s\" is none of 1-%d; the language stays", text->c_str(), LANGUAGE_TAIYU);
    if (!language || *language == LANGUAGE_DEVICE) return;
    setLanguage(*language);
}

void LanguageManager::onReadLanguage() {
    engine::Value root = engine::readPropertyList(getFileName(language_));
    // Replaces the whole table, so references to elements of the previous language must not be
    // kept across a language change.
    table_ = root.asArray();
}

}  // namespace game
