#pragma once
// Named facts the game registers for the driver to ask about ("scene": the current scene
// number), so that the driver's conditions need no game code. A fact is a value set now
// and then, or a function asked each time. Main thread only.
#include <functional>
#include <optional>
#include <string>

namespace engine::facts {

void setInt(const std::string& name, long long value);
void setString(const std::string& name, const std::string& value);
void provideInt(const std::string& name, std::function<long long()> source);
void provideString(const std::string& name, std::function<std::string()> source);
void remove(const std::string& name);
void clear();

bool has(const std::string& name);
// nullopt when unknown or not an integer fact.
std::optional<long long> getInt(const std::string& name);
// Integer facts are given in decimal; nullopt when unknown.
std::optional<std::string> getString(const std::string& name);

// How the driver reads the key-value store: a key's value as text ("true"/"false", a decimal
// integer, or the text itself); nullopt when the key is not stored. The store installs it.
using StoreReader = std::function<std::optional<std::string>(const std::string& key)>;
void setStoreReader(StoreReader reader);
bool hasStoreReader();
std::optional<std::string> readStore(const std::string& key);

}  // namespace engine::facts
