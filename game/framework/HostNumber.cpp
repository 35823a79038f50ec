/*
 * Parses a leading decimal number without throwing; blank text, missing digits, int overflow and
 * values outside the limits all give nullopt.
 */
#include "game/framework/HostNumber.h"

#include <charconv>

namespace game {

std::optional<int> readHostNumber(const std::string& text, int lowest, int highest) {
    size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) return std::nullopt;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over here.
    if (*first == '+') ++first;
    int value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    (void)end;  // what follows the number ("32px") is ignored
    if (error != std::errc() || value < lowest || value > highest) return std::nullopt;
    return value;
}

}  // namespace game
