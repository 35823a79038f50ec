/*
 * Cuts textured, coloured geometry to a rectangle. coverageOf sorts geometry by its bounding box,
 * so that only the partial case needs cutting. A quad that passes isAxisAlignedQuad can go through
 * clipAxisAlignedQuad and stay four vertices; other shapes go through clipTriangle, which runs one
 * clipEdge pass per side of the rectangle and appends a fan. Nothing is kept between calls.
 */
#include "engine/scene/ClipGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// b - a is computed as int, so falling channels work: mix(200, 100, 0.25) gives 175. The clamp
// catches a t that rounding pushed slightly outside 0 to 1.
uint8_t mix(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::clamp(std::lround(a + (b - a) * t), 0L, 255L));
}

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex v;
    v.position = a.position + (b.position - a.position) * t;
    v.uv = a.uv + (b.uv - a.uv) * t;
    v.color = Color4B(mix(a.color.r, b.color.r, t), mix(a.color.g, b.color.g, t), mix(a.color.b, b.color.b, t),
                      mix(a.color.a, b.color.a, t));
    return v;
}

// One Sutherland-Hodgman pass: keeps the side of the line where `inside` holds.
template <class Inside, class Cross>
void clipEdge(const std::vector<Vertex>& in, std::vector<Vertex>& out, Inside inside, Cross cross) {
    // The output is emptied first, so in and out must be two different vectors.
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        const Vertex& cur = in[i];
        // The vertex before the first is the last one, which closes the polygon.
        const Vertex& prev = in[(i + in.size() - 1) % in.size()];
        bool ci = inside(cur), pi = inside(prev);
        // The crossing goes in before the current vertex to keep the winding order. It is computed
        // only when the two ends lie on different sides, so their coordinates differ and the
        // division in cross is never by zero.
        if (ci != pi) out.push_back(lerp(prev, cur, cross(prev, cur)));
        if (ci) out.push_back(cur);
    }
}

bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

}  // namespace

float triangleArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

Coverage coverageOf(const Vertex* v, size_t count, const Rect& r) {
    if (count == 0) return Coverage::Outside;
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    // Touching counts as outside: against a rectangle ending at x = 100, geometry spanning 100 to
    // 120 covers nothing. This test comes first, so a flat shape lying on the border is Outside,
    // not Inside.
    if (x1 <= r.minX() || x0 >= r.maxX() || y1 <= r.minY() || y0 >= r.maxY()) return Coverage::Outside;
    if (x0 >= r.minX() && x1 <= r.maxX() && y0 >= r.minY() && y1 <= r.maxY()) return Coverage::Inside;
    return Coverage::Partial;
}

bool isAxisAlignedQuad(const Vertex q[4]) {
    const Vertex &bl = q[0], &br = q[1], &tl = q[2], &tr = q[3];
    bool rows = near(bl.position.y, br.position.y) && near(tl.position.y, tr.position.y) &&
                near(bl.position.x, tl.position.x) && near(br.position.x, tr.position.x);
    if (!rows) return false;
    // The texture runs along the same axes (a picture stored turned in its atlas does not).
    if (!near(bl.uv.y, br.uv.y) || !near(tl.uv.y, tr.uv.y) || !near(bl.uv.x, tl.uv.x) || !near(br.uv.x, tr.uv.x))
        return false;
    // One colour for all corners is required because the quad cutter copies the bottom-left colour
    // to its whole result.
    return bl.color == br.color && bl.color == tl.color && bl.color == tr.color;
}

bool clipAxisAlignedQuad(const Vertex q[4], const Rect& r, Vertex out[4]) {
    const Vertex &bl = q[0], &tr = q[3];
    float qx0 = bl.position.x, qx1 = tr.position.x, qy0 = bl.position.y, qy1 = tr.position.y;
    float w = qx1 - qx0, h = qy1 - qy0;
    // A quad with almost no width or height has nothing to fill, and w and h are divisors below.
    if (near(w, 0) || near(h, 0)) return false;
    // Mirrored quads (flipped sprites, negative scales) keep their corner order.
    float lo = std::min(qx0, qx1), hi = std::max(qx0, qx1), bo = std::min(qy0, qy1), to = std::max(qy0, qy1);
    float cx0 = std::max(lo, r.minX()), cx1 = std::min(hi, r.maxX());
    float cy0 = std::max(bo, r.minY()), cy1 = std::min(to, r.maxY());
    if (cx1 <= cx0 || cy1 <= cy0) return false;
    // Finds the texture coordinates from the position within the uncut quad. With x from 0 to 200
    // and u from 0 to 1, a cut at x = 50 gives s = 0.25 and u = 0.25. Mirrored, from 200 to 0, w
    // is -200 and the same cut gives s = 0.75.
    auto at = [&](float x, float y) {
        float s = (x - qx0) / w, t = (y - qy0) / h;
        Vertex v;
        v.position = Vec2(x, y);
        v.uv = Vec2(bl.uv.x + (tr.uv.x - bl.uv.x) * s, bl.uv.y + (tr.uv.y - bl.uv.y) * t);
        v.color = bl.color;
        return v;
    };
    // cx0 and cx1 are sorted by size; this puts them back in the quad's own direction, so a
    // mirrored quad stays mirrored.
    float x0 = qx0 < qx1 ? cx0 : cx1, x1 = qx0 < qx1 ? cx1 : cx0;
    float y0 = qy0 < qy1 ? cy0 : cy1, y1 = qy0 < qy1 ? cy1 : cy0;
    out[0] = at(x0, y0);
    out[1] = at(x1, y0);
    out[2] = at(x0, y1);
    out[3] = at(x1, y1);
    return true;
}

float clipTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Rect& r, std::vector<Vertex>& out) {
    std::vector<Vertex> poly{a, b, c}, next;
    // Cutting a convex polygon with one line adds at most one vertex, so three corners and four
    // passes give at most seven and the vectors need not grow.
    poly.reserve(9);
    next.reserve(9);
    const float x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
    // The passes swap the two vectors in turn; after the fourth the result is back in poly.
    clipEdge(poly, next, [&](const Vertex& v) { return v.position.x >= x0; },
             [&](const Vertex& p, const Vertex& q) { return (x0 - p.position.x) / (q.position.x - p.position.x); });
    clipEdge(next, poly, [&](const Vertex& v) { return v.position.x <= x1; },
             [&](const Vertex& p, const Vertex& q) { return (x1 - p.position.x) / (q.position.x - p.position.x); });
    clipEdge(poly, next, [&](const Vertex& v) { return v.position.y >= y0; },
             [&](const Vertex& p, const Vertex& q) { return (y0 - p.position.y) / (q.position.y - p.position.y); });
    clipEdge(next, poly, [&](const Vertex& v) { return v.position.y <= y1; },
             [&](const Vertex& p, const Vertex& q) { return (y1 - p.position.y) / (q.position.y - p.position.y); });
    float area = 0;
    // A convex polygon can be split as a fan from its first vertex. With fewer than three vertices
    // left the loop does not run and the area is 0.
    for (size_t i = 2; i < poly.size(); ++i) {
        float part = triangleArea(poly[0].position, poly[i - 1].position, poly[i].position);
        // A corner lying exactly on a cut line can appear twice, as crossing and as corner, which
        // makes a piece without area.
        if (part <= 0) continue;
        out.push_back(poly[0]);
        out.push_back(poly[i - 1]);
        out.push_back(poly[i]);
        area += part;
    }
    return area;
}

}  // namespace engine
