#pragma once
// The game's language number and the table of that language read from
// "language/language_<word>.xml". A saved 0 means "follow the device": the host is asked.
#include <cstdint>
#include <string>

#include "engine/io/Value.h"

#include "game/framework/BrixSingleton.h"

namespace game {

enum LANGUAGE_TYPE : int32_t {
    LANGUAGE_DEVICE = 0,
    LANGUAGE_ZHONGWEN = 1,
    LANGUAGE_YINGYU = 2,
    LANGUAGE_ALABOYU = 3,
    LANGUAGE_PUTAOYAYU = 4,
    LANGUAGE_XIBANYAYU = 5,
    LANGUAGE_YUENANYU = 6,
    LANGUAGE_YINNIYU = 7,
    LANGUAGE_EYU = 8,
    LANGUAGE_FAYU = 9,
    LANGUAGE_HANYU = 10,
    LANGUAGE_RIYU = 11,
    LANGUAGE_TAIYU = 12,
};

class LanguageManager : public BrixManagerSingleton<LanguageManager> {
public:
    // 0 asks the host for the device language (askDeviceLanguage); any other value becomes the
    // language and its table is loaded.
    void setLanguage(int32_t language);
    // The host's "getLanguage": a number of 1-12 becomes the language; no answer, 0 or anything
    // else leaves the language as it is.
    void askDeviceLanguage();
    void onReadLanguage();
    int32_t getLanguage() const { return language_; }
    // The elements of the current language's file, in file order (empty when it is missing).
    const engine::Value::Array& getLanguageTable() const { return table_; }

    // "zhongwen" ... "taiyu"; empty outside 1-12.
    static std::string getFileWord(int32_t language);
    static std::string getFileName(int32_t language);

private:
    friend class BrixManagerSingleton<LanguageManager>;
    LanguageManager() = default;

    int32_t language_ = LANGUAGE_ZHONGWEN;
    engine::Value::Array table_;
};

}  // namespace game
