#pragma once
// Cutting triangles to a rectangle before they reach a rasteriser, so that nothing outside the
// target or the clip is filled for nothing. Texture coordinates and colours are interpolated
// along the cut edges, so what stays inside looks exactly as before.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Platform.h"

namespace engine {

// Pixel area of a triangle (either winding).
float triangleArea(const Vec2& a, const Vec2& b, const Vec2& c);

// Where a piece of geometry lies against a rectangle (by its bounding box).
enum class Coverage { Outside, Inside, Partial };
Coverage coverageOf(const Vertex* vertices, size_t count, const Rect& rect);

// The quad `q` (corners bottom-left, bottom-right, top-left, top-right, as Renderer::drawQuad
// takes them) if its edges run along the axes and its texture coordinates and colour are the
// same affine picture across it; such a quad is cut as a rectangle and stays a quad.
bool isAxisAlignedQuad(const Vertex q[4]);
// Cuts such a quad to `rect`; false when nothing of it is left.
bool clipAxisAlignedQuad(const Vertex q[4], const Rect& rect, Vertex out[4]);

// Cuts the triangle (a, b, c) to `rect` and appends what is left as a fan of triangles
// (vertices three at a time) to `out`. Returns the pixel area kept.
float clipTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Rect& rect, std::vector<Vertex>& out);

}  // namespace engine
