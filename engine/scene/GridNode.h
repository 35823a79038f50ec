#pragma once
// A node whose children can be shown cut into a grid of tiles. While a grid is set, the
// children are drawn into a window-sized render target and the target is drawn back tile by
// tile; each tile has an amount from 1 (whole) down to 0 (gone): a tile shrinks about its
// centre and fades with its amount. Grid effect actions (TiledFadeOut) drive the amounts.
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

class GridNode : public Node {
public:
    static RefPtr<GridNode> create() { return createNode<GridNode>(); }

    // Cuts the window into cols x rows tiles, all whole. Sizes below 1 remove the grid.
    void setGrid(int cols, int rows);
    // Back to drawing the children directly.
    void removeGrid();
    bool hasGrid() const { return cols_ > 0; }
    int getGridCols() const { return cols_; }
    int getGridRows() const { return rows_; }

    // Tile (col, row), counted from the bottom-left corner. Out of range: ignored / 0.
    void setTileAmount(int col, int row, float amount);
    float getTileAmount(int col, int row) const;
    // Tiles with an amount above zero.
    int getVisibleTileCount() const;

    void visit(Renderer& renderer, const DrawState& parent) override;

private:
    int cols_ = 0, rows_ = 0;
    std::vector<float> amounts_;
    RefPtr<Texture2D> target_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};

}  // namespace engine
