#pragma once
// What the recommendation pop-ups share: app names cut for their small labels, and the draw
// of list indices without repetition.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Image;
class Label;
template <class T>
class RefPtr;
}  // namespace engine

namespace game::promotion {

// Longest label, in bytes, under a recommended app.
constexpr size_t kShownNameBytes = 18;

// The name itself when it fits in `maxBytes`; otherwise its longest start of whole UTF-8
// characters within them, so a label never ends in half a character.
std::string cutAppName(const std::string& name, size_t maxBytes = kShownNameBytes);

// Shows `name` in `label` within its area and on at most two lines: at its own font size when it fits, else at a smaller
// one (down to kSmallestNameSize), else cut after a whole character with an ellipsis. Asked
// again for the same name it gives the same result.
constexpr float kSmallestNameSize = 11;
constexpr size_t kMostNameLines = 2;
void fitName(engine::Label* label, const std::string& name);

// Corners of an icon made clear outside a rounded square (corner radius `radius` of its
// shorter side), so that none shows beyond the rounded frame it is drawn in.
constexpr float kIconCornerRadius = 0.23f;
engine::RefPtr<engine::Image> roundCorners(engine::Image* icon, float radius = kIconCornerRadius);

// 0, 1, ..., n - 1.
std::vector<int> allIndices(size_t n);

// A random value of `remaining` (r mod its size), moved to the end of `chosen`; -1 when
// nothing remains.
int drawWithoutRepetition(std::vector<int>& remaining, std::vector<int>& chosen);

}  // namespace game::promotion
