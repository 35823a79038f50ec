/*
 * Packs rectangles into a power-of-two sheet by trying each width from 16 up to the limit and
 * keeping the smallest area. Each try overwrites the item positions, so the best width is laid out
 * once more at the end.
 */
#include "Packer.h"

#include <algorithm>
#include <numeric>

namespace tools {

namespace {
int nextPow2(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Places the items in shelves at width `side`; returns the height used, or -1 if one is too wide.
int shelve(std::vector<PackItem>& items, const std::vector<size_t>& order, int side, int padding) {
    int x = padding, y = padding, shelfHeight = 0;
    for (size_t i : order) {
        PackItem& it = items[i];
        if (it.width + 2 * padding > side) return -1;
        // The shelf is full: the next one starts below its tallest item.
        if (x + it.width + padding > side) {
            y += shelfHeight + padding;
            x = padding;
            shelfHeight = 0;
        }
        it.x = x;
        it.y = y;
        x += it.width + padding;
        shelfHeight = std::max(shelfHeight, it.height);
    }
    return y + shelfHeight + padding;
}
}  // namespace

PackResult pack(std::vector<PackItem>& items, int padding, int maxSide) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first wastes less shelf height; the stable sort keeps equal heights in input order,
    // so results repeat.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].height > items[b].height; });
    PackResult best;
    long bestArea = 0;
    for (int side = 16; side <= maxSide; side *= 2) {
        int used = shelve(items, order, side, padding);
        if (used < 0) continue;
        int h = nextPow2(used);
        if (h > maxSide) continue;
        long area = static_cast<long>(side) * h;
        // On equal area the narrower sheet stays: two 10x8 items with padding 2 fit 16x32 and
        // 32x16, and 16x32 is kept.
        if (!best.ok || area < bestArea) {
            best = {true, side, h};
            bestArea = area;
        }
    }
    if (best.ok) shelve(items, order, best.width, padding);
    return best;
}

}  // namespace tools
