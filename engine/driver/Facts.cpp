/*
 * Keeps a table of named facts, each stored as a function that is called when the fact is asked
 * for, and beside it one reader for the key-value store. Fixed values are wrapped in functions
 * too, so lookups have a single path.
 */
#include "engine/driver/Facts.h"

#include <map>
#include <variant>

namespace engine::facts {

namespace {
using Source = std::variant<std::function<long long()>, std::function<std::string()>>;

struct State {
    // Integer and string facts share one name space: registering a name again replaces the earlier
    // fact, even one of the other type.
    std::map<std::string, Source> facts;
    StoreReader store;
};

State& state() {
    static State* s = new State();
    return *s;
}
}  // namespace

void setInt(const std::string& name, long long value) {
    provideInt(name, [value] { return value; });
}

void setString(const std::string& name, const std::string& value) {
    provideString(name, [value] { return value; });
}

void provideInt(const std::string& name, std::function<long long()> source) {
    // An empty function is ignored and leaves an earlier fact of that name in place, so a stored
    // source can always be called.
    if (source) state().facts[name] = std::move(source);
}

void provideString(const std::string& name, std::function<std::string()> source) {
    if (source) state().facts[name] = std::move(source);
}

void remove(const std::string& name) { state().facts.erase(name); }
void clear() { state().facts.clear(); }
bool has(const std::string& name) { return state().facts.count(name) != 0; }

std::optional<long long> getInt(const std::string& name) {
    auto it = state().facts.find(name);
    if (it == state().facts.end()) return std::nullopt;
    // The function runs from inside the map, so a source must not remove or replace its own fact.
    if (auto* f = std::get_if<std::function<long long()>>(&it->second)) return (*f)();
    return std::nullopt;
}

std::optional<std::string> getString(const std::string& name) {
    auto it = state().facts.find(name);
    if (it == state().facts.end()) return std::nullopt;
    if (auto* f = std::get_if<std::function<long long()>>(&it->second)) return std::to_string((*f)());
    return std::get<std::function<std::string()>>(it->second)();
}

void setStoreReader(StoreReader reader) { state().store = std::move(reader); }
bool hasStoreReader() { return static_cast<bool>(state().store); }

std::optional<std::string> readStore(const std::string& key) {
    auto& r = state().store;
    // No reader and no stored value both give nullopt; hasStoreReader() tells them apart.
    if (!r) return std::nullopt;
    return r(key);
}

}  // namespace engine::facts
