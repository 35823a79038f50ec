#pragma once
// The yardstick for the engine's drawing cost: the same quads drawn by a hand-written loop
// straight on SDL_RenderGeometry (one call a frame, no scene graph). Built into the
// benchmark only, never into the engine.
#include <cstdint>
#include <memory>
#include <vector>

namespace enginebench {

struct BaselineQuad {
    float x, y;          // centre, window pixels, y up
    float rotation;      // degrees, clockwise
    float scale;
    uint8_t r, g, b, a;  // tint and opacity
};

class SdlGeometryBaseline {
public:
    // An offscreen software frame like the headless backend's, and one RGBA texture.
    SdlGeometryBaseline(int width, int height, int texWidth, int texHeight, const std::vector<uint8_t>& rgba);
    ~SdlGeometryBaseline();
    bool isReady() const;
    // Clears, draws every quad, and waits for the software renderer to finish.
    void drawFrame(const std::vector<BaselineQuad>& quads);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace enginebench
