#pragma once
// Numbers the host sends as text.
#include <optional>
#include <string>

namespace game {

// The whole number a host's text starts with (after white space; a sign allowed, what follows
// ignored) when it lies in [lowest, highest]; nullopt for anything else.
std::optional<int> readHostNumber(const std::string& text, int lowest, int highest);

}  // namespace game
