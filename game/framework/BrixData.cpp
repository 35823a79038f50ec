/*
 * Cuts a delimited string into its non-empty pieces; an empty separator gives the whole text as
 * one piece.
 */
#include "game/framework/BrixData.h"

namespace game {

std::vector<std::string> BrixData::getStringVector(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    if (separator.empty()) {
        if (!text.empty()) out.push_back(text);
        return out;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        // After the last piece this lands past text.size(), which ends the loop.
        start = end + separator.size();
    }
    return out;
}

}  // namespace game
