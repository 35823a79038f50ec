#pragma once
// What the recommendation pop-ups share: app names cut for their small labels, and the draw
// of list indices without repetition.
#include <cstddef>
#include <string>
#include <vector>

namespace game::promotion {

// Longest label, in bytes, under a recommended app.
constexpr size_t kShownNameBytes = 18;

// The name itself when it fits in `maxBytes`; otherwise its longest start of whole UTF-8
// characters within them, so a label never ends in half a character.
std::string cutAppName(const std::string& name, size_t maxBytes = kShownNameBytes);

// 0, 1, ..., n - 1.
std::vector<int> allIndices(size_t n);

// A random value of `remaining` (r mod its size), moved to the end of `chosen`; -1 when
// nothing remains.
int drawWithoutRepetition(std::vector<int>& remaining, std::vector<int>& chosen);

}  // namespace game::promotion
