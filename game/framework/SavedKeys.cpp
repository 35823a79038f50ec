/*
 * Reads single settings from the key-value store and replaces a missing or unusable value with the
 * caller's default. Only the unusable case is logged, since a missing key is normal on a first
 * run.
 */
#include "game/framework/SavedKeys.h"

#include "engine/core/Log.h"
#include "engine/io/KeyValueStore.h"

namespace game::savedkeys {

namespace {
using engine::StoreValue;

// A saved text is not printed, only the fact that it is one.
void logIgnored(const std::string& key, const StoreValue& v) {
    std::string shown = v.type == StoreValue::Type::String ? "a text" : std::to_string(v.number);
    ENGINE_LOG_WARN("saved value of '%s' (%s) is out of its range; the default is used", key.c_str(),
                    shown.c_str());
}
}  // namespace

bool readBool(const std::string& key, bool fallback) {
    auto v = engine::KeyValueStore::getInstance()->getValue(key);
    if (!v) return fallback;
    if (v->type == StoreValue::Type::String || v->number < 0 || v->number > 1) {
        logIgnored(key, *v);
        return fallback;
    }
    return v->number == 1;
}

// Both bounds are inclusive: with 0 to 12, a saved 12 is returned and 13 gives the fallback. The
// check precedes the cast, so the number fits.
int32_t readInt(const std::string& key, int32_t fallback, int32_t min, int32_t max) {
    auto v = engine::KeyValueStore::getInstance()->getValue(key);
    if (!v) return fallback;
    if (v->type == StoreValue::Type::String || v->number < min || v->number > max) {
        logIgnored(key, *v);
        return fallback;
    }
    return static_cast<int32_t>(v->number);
}

bool getYinSiAgree() { return readBool(kYinSiAgree, false); }

void setYinSiAgree(bool agreed) { engine::KeyValueStore::getInstance()->setBool(kYinSiAgree, agreed); }

}  // namespace game::savedkeys
