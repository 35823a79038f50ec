#pragma once
// Grid effects: actions that cut a GridNode into tiles and animate them.
#include "engine/action/Action.h"

namespace engine {

class GridNode;

// Tiles vanish one diagonal after another, from the bottom-left corner towards the
// top-right one; each shrinks and fades over a part of the duration, and by the end every
// tile is gone. On a node that is not a GridNode it only takes its time.
class TiledFadeOut : public ActionInterval {
public:
    static RefPtr<TiledFadeOut> create(double duration, int cols, int rows) {
        return makeRef<TiledFadeOut>(duration, cols, rows);
    }
    TiledFadeOut(double duration, int cols, int rows) : ActionInterval(duration), cols_(cols), rows_(rows) {}

    void startWithTarget(Node* target) override;
    void update(float t) override;

    // What a tile has left at time t (0..1): 1 whole, 0 gone.
    static float tileAmount(int col, int row, int cols, int rows, float t);

private:
    GridNode* grid_ = nullptr;
    int cols_, rows_;
};

}  // namespace engine
