/*
 * Helpers without state of their own: a name cut at a character boundary, a list of indices, and a
 * random draw that moves an index between two lists owned by the caller.
 */
#include "game/promotion/Recommendations.h"

#include "engine/core/Random.h"

namespace game::promotion {

std::string cutAppName(const std::string& name, size_t maxBytes) {
    if (name.size() <= maxBytes) return name;
    // The byte at cut is the first one left out. With three-byte characters and a limit of 4, byte
    // 4 is a continuation and byte 3 starts a character, so 3 bytes stay.
    size_t cut = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the character the cut falls in.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

std::vector<int> allIndices(size_t n) {
    std::vector<int> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<int>(i));
    return out;
}

int drawWithoutRepetition(std::vector<int>& remaining, std::vector<int>& chosen) {
    if (remaining.empty()) return -1;
    size_t k = static_cast<size_t>(engine::randomMod(static_cast<int>(remaining.size())));
    int value = remaining[k];
    remaining.erase(remaining.begin() + static_cast<long>(k));
    chosen.push_back(value);
    return value;
}

}  // namespace game::promotion
