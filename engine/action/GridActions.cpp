#include "engine/action/GridActions.h"

#include <algorithm>

#include "engine/scene/GridNode.h"

namespace engine {

namespace {
// Part of the duration one tile takes to vanish; the diagonals start evenly spread over
// the rest, so neighbouring diagonals overlap and the edge moves smoothly.
constexpr float kTileShare = 0.3f;
}  // namespace

float TiledFadeOut::tileAmount(int col, int row, int cols, int rows, float t) {
    int diagonals = cols + rows - 2;
    float d = diagonals > 0 ? static_cast<float>(col + row) / diagonals : 0.0f;
    float start = d * (1.0f - kTileShare);
    return std::clamp(1.0f - (t - start) / kTileShare, 0.0f, 1.0f);
}

void TiledFadeOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    grid_ = dynamic_cast<GridNode*>(target);
    if (grid_) grid_->setGrid(cols_, rows_);
}

void TiledFadeOut::update(float t) {
    if (!grid_ || grid_ != target_) return;
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < cols_; ++col) grid_->setTileAmount(col, row, tileAmount(col, row, cols_, rows_, t));
}

}  // namespace engine
