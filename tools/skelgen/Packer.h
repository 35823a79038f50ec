#pragma once
// Packs rectangles into one atlas: shelves of rows, tallest first, a gap between pictures so that
// filtering never bleeds a neighbour in. The atlas sides are powers of two.
#include <vector>

namespace tools {

struct PackItem {
    int width = 0, height = 0;
    int x = 0, y = 0;  // placed, from the atlas's top-left
};

struct PackResult {
    bool ok = false;
    int width = 0, height = 0;
};

PackResult pack(std::vector<PackItem>& items, int padding, int maxSide);

}  // namespace tools
