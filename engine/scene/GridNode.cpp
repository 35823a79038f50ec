/*
 * Draws its children straight through while no grid is set; with one, visit() renders them into a
 * texture and draws that back as one quad per visible tile. amounts_ holds one value per tile, row
 * by row from the bottom, and setGrid sizes it, so it must come before setTileAmount. The texture
 * and the vertex and index lists are kept between frames for reuse.
 */
#include "engine/scene/GridNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

void GridNode::setGrid(int cols, int rows) {
    if (cols < 1 || rows < 1) {
        removeGrid();
        return;
    }
    cols_ = cols;
    rows_ = rows;
    // Setting a grid again, even of the same size, makes every tile whole.
    amounts_.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 1.0f);
}

void GridNode::removeGrid() {
    cols_ = rows_ = 0;
    amounts_.clear();
    target_ = nullptr;
}

void GridNode::setTileAmount(int col, int row, float amount) {
    // Without a grid cols_ and rows_ are 0, so this also turns away every call made then.
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return;
    // In a grid 4 columns wide, tile (2, 1) is at index 6.
    amounts_[static_cast<size_t>(row) * cols_ + col] = std::clamp(amount, 0.0f, 1.0f);
}

float GridNode::getTileAmount(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return 0;
    return amounts_[static_cast<size_t>(row) * cols_ + col];
}

int GridNode::getVisibleTileCount() const {
    return static_cast<int>(std::count_if(amounts_.begin(), amounts_.end(), [](float a) { return a > 0; }));
}

void GridNode::visit(Renderer& renderer, const DrawState& parent) {
    if (!hasGrid()) {
        Node::visit(renderer, parent);
        return;
    }
    // With all tiles gone, neither the children nor the offscreen pass is drawn.
    if (!isVisible() || getVisibleTileCount() == 0) return;
    Size size = renderer.getTargetSize();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    if (w <= 0 || h <= 0) return;
    // Made anew only when the size of the renderer's target changes.
    if (!target_ || target_->getPixelsWide() != w || target_->getPixelsHigh() != h)
        target_ = Texture2D::createRenderTarget(w, h);
    if (!target_) return;

    // Cleared to transparent, so that what lies behind this node shows where the children draw
    // nothing.
    renderer.pushTarget(target_, Color4B(0, 0, 0, 0));
    Node::visit(renderer, parent);
    renderer.popTarget();

    float tw = size.width / cols_, th = size.height / rows_;
    vertices_.clear();
    indices_.clear();
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < cols_; ++col) {
            float a = amounts_[static_cast<size_t>(row) * cols_ + col];
            if (a <= 0) continue;
            // Whole pixels at the edges, so that whole tiles meet without seams.
            float x0 = std::round(col * tw), y0 = std::round(row * th);
            // Neighbours round the same product: 1080 pixels in 7 columns put the edge between
            // tiles 0 and 1 at 154 for both.
            float x1 = std::round((col + 1) * tw), y1 = std::round((row + 1) * th);
            float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
            // Half sizes scaled by the amount: a tile from 0 to 100 at 0.5 has its centre at 50
            // and hx 25, so it covers 25 to 75, with alpha 128.
            float hx = (x1 - x0) * 0.5f * a, hy = (y1 - y0) * 0.5f * a;
            // The whole tile's picture, squeezed into the shrunken tile.
            Color4B col4(255, 255, 255, static_cast<uint8_t>(std::lround(255 * a)));
            auto base = static_cast<uint16_t>(vertices_.size());
            // y counts from the bottom but v from the top, hence 1 - y: the window's bottom edge
            // reads v = 1.
            vertices_.push_back({{cx - hx, cy - hy}, {x0 / size.width, 1 - y0 / size.height}, col4});
            vertices_.push_back({{cx + hx, cy - hy}, {x1 / size.width, 1 - y0 / size.height}, col4});
            vertices_.push_back({{cx - hx, cy + hy}, {x0 / size.width, 1 - y1 / size.height}, col4});
            vertices_.push_back({{cx + hx, cy + hy}, {x1 / size.width, 1 - y1 / size.height}, col4});
            for (uint16_t k : {0, 1, 2, 2, 1, 3}) indices_.push_back(static_cast<uint16_t>(base + k));
            // Indices are 16 bits wide, so the batch is drawn before another quad could pass their
            // range: at 65532 vertices, or 16383 tiles.
            if (vertices_.size() + 4 > 0xffff) {
                renderer.drawTriangles(target_, vertices_.data(), vertices_.size(), indices_.data(), indices_.size(),
                                       BlendMode::Normal);
                vertices_.clear();
                indices_.clear();
            }
        }
    // Draws the last batch, which is empty when the final tile has just triggered a draw.
    if (!vertices_.empty())
        renderer.drawTriangles(target_, vertices_.data(), vertices_.size(), indices_.data(), indices_.size(),
                               BlendMode::Normal);
}

}  // namespace engine
