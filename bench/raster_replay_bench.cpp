// The game's own frames replayed as the game drew them: each `measure`'s sequence of frames
// (recorded with `--record-draws`, see scripts/raster-bench.sh), played in order from the
// state it started in, through our rasteriser as the game drives it (the DrawDevice of
// makeSoftDevice on one thread and on four, keeping between frames what it keeps; and on one
// thread with nothing kept, the raw rasteriser), through pixman doing each frame's work
// (Debian's libpixman-1, a yardstick here only), and at the memory floor (every pixel the
// frames' draws fill written once and a texel read for it, with memcpy). Before timing, every
// replayed frame is checked against its recorded hash and the last against the recorded
// frame, on one thread and on four. Prints a table of ms a frame at the end
// (docs/performance.md).
//
//   raster_replay_bench --draws=DIR [--load=K] [--dump=OUT] [benchmark flags]
//
// DIR also comes from RASTER_DRAWS; --load keeps K more threads spinning meanwhile, to see
// whether four threads still beat one on a busy machine; --dump writes each sequence's last
// frame as ours and as pixman drew it (OUT/NAME.ours.png, NAME.pixman.png), to see that both
// did the same work.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/DrawRecording.h"
#include "engine/backend/soft/DrawList.h"
#include "engine/platform/Platform.h"

namespace {

using engine::backend::DrawReplay;
using engine::backend::soft::Blend;
using engine::backend::soft::ClipRect;
using engine::backend::soft::Corner;
using engine::backend::soft::DrawList;

uint32_t premultiplied(uint32_t v) {
    uint32_t a = v >> 24;
    auto ch = [&](int s) { return ((((v >> s) & 255u) * a + 127) / 255) << s; };
    return ch(0) | ch(8) | ch(16) | (a << 24);
}

// pixman has the most fast paths for a8r8g8b8 (blue in the lowest byte; the show frame takes
// 3.5 ms there and 6.2 ms in a8b8g8r8, our own order), so it is given its pictures that way.
constexpr pixman_format_code_t kPixmanFormat = PIXMAN_a8r8g8b8;
uint32_t swapRedBlue(uint32_t v) { return (v & 0xff00ff00u) | ((v & 255u) << 16) | ((v >> 16) & 255u); }
uint32_t toPixman(uint32_t v) { return swapRedBlue(premultiplied(v)); }

pixman_color_t pixmanColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // pixman's colours are premultiplied, 16 bits a channel.
    auto p = [&](uint8_t c) { return static_cast<uint16_t>((c * a + 127) / 255 * 257); };
    return pixman_color_t{p(r), p(g), p(b), static_cast<uint16_t>(a * 257)};
}

ClipRect intersect(ClipRect a, ClipRect b) {
    return ClipRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool sameCorner(const Corner& a, const Corner& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameColour(const Corner& a, const Corner& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Two triangles of a draw that form a parallelogram with one affine texture mapping: r and s
// the corners apart, p and q the shared ones.
struct Quad {
    Corner r, p, q, s;
};

std::optional<Quad> quadOf(const Corner* c, const int* i) {
    int shared[2][2], n = 0;
    for (int a = 0; a < 3; ++a)
        for (int b = 3; b < 6; ++b)
            if ((i[a] == i[b] || sameCorner(c[i[a]], c[i[b]])) && n < 2) {
                shared[n][0] = a;
                shared[n][1] = b;
                ++n;
            }
    if (n != 2) return std::nullopt;
    int ra = 3 - shared[0][0] - shared[1][0], sb = 12 - shared[0][1] - shared[1][1];
    Quad q{c[i[ra]], c[i[shared[0][0]]], c[i[shared[1][0]]], c[i[sb]]};
    auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    auto nearUv = [](float a, float b) { return std::fabs(a - b) < 1e-4f; };
    if (!near(q.r.x + q.s.x, q.p.x + q.q.x) || !near(q.r.y + q.s.y, q.p.y + q.q.y) ||
        !nearUv(q.r.u + q.s.u, q.p.u + q.q.u) || !nearUv(q.r.v + q.s.v, q.p.v + q.q.v))
        return std::nullopt;
    return q;
}

// ---- pixman doing the frames' work, every frame of the sequence in order

struct PixmanFrame {
    struct Op {
        enum class Kind { Fill, Composite, Triangles, Shape, Update } kind = Kind::Composite;
        pixman_op_t op = PIXMAN_OP_OVER;
        int dest = -1;  // -1: the output
        pixman_image_t* src = nullptr;
        pixman_image_t* mask = nullptr;
        pixman_color_t colour{};
        int x = 0, y = 0, w = 0, h = 0;
        std::vector<pixman_triangle_t> triangles;
        ClipRect clip;
        const uint32_t* pixels = nullptr;  // Update
        bool pictureIsMask = false;  // the picture is the mask, a solid colour the source
        // Shape: the triangle's coverage (a8, the op's box) and the tint it is scaled by.
        pixman_image_t* coverage = nullptr;
        pixman_image_t* tint = nullptr;
        // The tinted picture of the box (tintFirst), made when the op's box is known.
        bool temp = false;
        pixman_image_t* tinted = nullptr;
    };
    struct Image {
        std::vector<uint32_t> bits;
        pixman_image_t* image = nullptr;
        int w = 0, h = 0;
    };
    std::vector<Image> images;  // the textures, then the output
    std::vector<std::vector<uint32_t>> start;  // the textures' pixels as the sequence started
    std::deque<std::vector<uint32_t>> updates;  // what Update calls write, in pixman's order
    std::vector<Op> ops;
    int notReplayable = 0;  // draws pixman cannot do the same way
    std::map<std::string, int> why;  // ... by reason
    int tintedFirst = 0;  // colour-tinted pieces of coloured pictures, tinted into a picture of their box first

    // A colour tint of a coloured picture is no single pixman operation: the picture is tinted
    // into a picture of the piece's box (SRC through a component-alpha solid), then that is drawn.
    void tintFirst(Op& o, const Corner& k) {
        pixman_color_t m = pixmanColour(k.r, k.g, k.b, k.a);
        o.tint = pixman_image_create_solid_fill(&m);
        pixman_image_set_component_alpha(o.tint, 1);
        o.temp = true;
        ++tintedFirst;
    }

    static bool isOpaque(const Image& t, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((t.bits[static_cast<size_t>(y) * t.w + x] >> 24) != 255) return false;
        return true;
    }
    static bool isWhite(const Image& t, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t v = t.bits[static_cast<size_t>(y) * t.w + x], a = v >> 24;
                if ((v & 255) != a || ((v >> 8) & 255) != a || ((v >> 16) & 255) != a) return false;
            }
        return true;
    }

    PixmanFrame() = default;
    PixmanFrame(const PixmanFrame&) = delete;
    ~PixmanFrame() {
        for (Op& o : ops)
            for (pixman_image_t* i : {o.src, o.mask, o.coverage, o.tint, o.tinted})
                if (i) pixman_image_unref(i);
        for (Image& i : images)
            if (i.image) pixman_image_unref(i.image);
    }
    Image& dest(int d) { return images[d < 0 ? images.size() - 1 : static_cast<size_t>(d)]; }

    explicit PixmanFrame(const DrawList& l) {
        for (const DrawList::Texture& t : l.textures) {
            Image im;
            im.w = t.picture.width;
            im.h = t.picture.height;
            im.bits.assign(static_cast<size_t>(im.w) * im.h, 0);  // made later: filled by its calls
            for (size_t k = 0; k < t.picture.pixels.size(); ++k) im.bits[k] = toPixman(t.picture.pixels[k]);
            images.push_back(std::move(im));
        }
        for (size_t k = 0; k < images.size(); ++k) start.push_back(images[k].bits);
        Image out;
        out.w = l.width;
        out.h = l.height;
        out.bits.assign(static_cast<size_t>(l.width) * l.height, 0);
        images.push_back(std::move(out));
        for (Image& im : images)
            im.image = pixman_image_create_bits(kPixmanFormat, im.w, im.h, im.bits.data(), im.w * 4);

        int target = -1;
        bool clipped = false;
        ClipRect clip;
        for (const DrawList::Call& c : l.calls) {
            const Image& d = dest(target);
            const ClipRect bounds{0, 0, d.w, d.h};
            switch (c.op) {
                case DrawList::Op::Clear: {
                    Op o;
                    o.kind = Op::Kind::Fill;
                    o.op = PIXMAN_OP_SRC;
                    o.dest = target;
                    o.colour = pixmanColour(c.colour & 255, (c.colour >> 8) & 255, (c.colour >> 16) & 255, c.colour >> 24);
                    o.w = d.w;
                    o.h = d.h;
                    ops.push_back(o);
                    break;
                }
                case DrawList::Op::SetClip:
                    clipped = c.clipped;
                    clip = c.rect;
                    break;
                case DrawList::Op::SetTarget:
                    if (c.texture < 0 || l.textures[static_cast<size_t>(c.texture)].target) {
                        target = c.texture;
                        clipped = false;
                    }
                    break;
                case DrawList::Op::Update: {
                    Op o;
                    o.kind = Op::Kind::Update;
                    o.dest = c.texture;
                    o.x = c.rect.x0;
                    o.y = c.rect.y0;
                    o.w = c.rect.x1 - c.rect.x0;
                    o.h = c.rect.y1 - c.rect.y0;
                    updates.emplace_back(l.updates.begin() + c.first, l.updates.begin() + c.first + c.count);
                    for (uint32_t& v : updates.back()) v = toPixman(v);
                    o.pixels = updates.back().data();
                    ops.push_back(o);
                    // The draws after it are told apart (white, opaque) by what it writes.
                    write(o);
                    break;
                }
                case DrawList::Op::Draw:
                    if (c.texture >= 0 && c.texture == target) break;  // the device draws nothing
                    if (const char* no = addDraw(l, c, target, intersect(clipped ? clip : bounds, bounds))) {
                        ++notReplayable;
                        ++why[no];
                    }
                    break;
                case DrawList::Op::Create: {
                    // The device clears a picture made to be drawn into.
                    if (!l.textures[static_cast<size_t>(c.texture)].target) break;
                    Op o;
                    o.kind = Op::Kind::Fill;
                    o.op = PIXMAN_OP_SRC;
                    o.dest = c.texture;
                    o.w = images[static_cast<size_t>(c.texture)].w;
                    o.h = images[static_cast<size_t>(c.texture)].h;
                    ops.push_back(o);
                    break;
                }
                case DrawList::Op::Destroy:
                case DrawList::Op::LowMemory:
                case DrawList::Op::Flush: break;
            }
        }
        makeTintedBoxes();
        restart();
    }

    // The pictures as the sequence started.
    void restart() {
        // Copied into place: pixman's images point into the bits.
        for (size_t k = 0; k + 1 < images.size(); ++k) std::copy(start[k].begin(), start[k].end(), images[k].bits.begin());
    }

    void write(const Op& o) {
        Image& d = dest(o.dest);
        for (int y = 0; y < o.h; ++y)
            std::memcpy(d.bits.data() + static_cast<size_t>(o.y + y) * d.w + o.x, o.pixels + static_cast<size_t>(y) * o.w,
                        static_cast<size_t>(o.w) * 4);
    }

    // Each op that tints first gets its box's picture.
    void makeTintedBoxes() {
        for (Op& o : ops)
            if (o.temp && !o.tinted) o.tinted = pixman_image_create_bits(kPixmanFormat, o.w, o.h, nullptr, 0);
    }

    static pixman_op_t opOf(Blend b) {
        switch (b) {
            case Blend::Copy: return PIXMAN_OP_SRC;
            case Blend::Additive: return PIXMAN_OP_ADD;
            case Blend::Over: break;
        }
        return PIXMAN_OP_OVER;
    }

    // One textured triangle as pixman draws any shape: its coverage rasterised into an a8 mask
    // (cleared each time), scaled by the tint, and the picture composited through it with the
    // triangle's own affine mapping.
    const char* addTriangle(Image& tex, const Corner* t, Blend blend, int target, ClipRect clip) {
        const double tw = tex.w, th = tex.h;
        const double e1x = t[1].x - t[0].x, e1y = t[1].y - t[0].y, e2x = t[2].x - t[0].x, e2y = t[2].y - t[0].y;
        const double t1x = (t[1].u - t[0].u) * tw, t1y = (t[1].v - t[0].v) * th, t2x = (t[2].u - t[0].u) * tw,
                     t2y = (t[2].v - t[0].v) * th;
        const double det = e1x * e2y - e2x * e1y;
        if (!std::isfinite(det)) return "corners not finite";
        if (std::fabs(det) < 1e-9) return nullptr;  // fills nothing
        const double m00 = (t1x * e2y - t2x * e1y) / det, m01 = (t2x * e1x - t1x * e2x) / det;
        const double m10 = (t1y * e2y - t2y * e1y) / det, m11 = (t2y * e1x - t1y * e2x) / det;
        double x0 = std::min({t[0].x, t[1].x, t[2].x}), x1 = std::max({t[0].x, t[1].x, t[2].x});
        double y0 = std::min({t[0].y, t[1].y, t[2].y}), y1 = std::max({t[0].y, t[1].y, t[2].y});
        ClipRect box = intersect(ClipRect{int(std::floor(std::max(x0, -1e6))), int(std::floor(std::max(y0, -1e6))),
                                          int(std::ceil(std::min(x1, 1e6))), int(std::ceil(std::min(y1, 1e6)))},
                                 clip);
        if (box.x1 <= box.x0 || box.y1 <= box.y0) return nullptr;
        Op o;
        o.kind = Op::Kind::Shape;
        o.op = opOf(blend);
        o.dest = target;
        o.x = box.x0, o.y = box.y0, o.w = box.x1 - box.x0, o.h = box.y1 - box.y0;
        o.src = pixman_image_create_bits(kPixmanFormat, tex.w, tex.h, tex.bits.data(), tex.w * 4);
        pixman_f_transform_t f;
        f.m[0][0] = m00, f.m[0][1] = m01, f.m[0][2] = t[0].u * tw - (m00 * t[0].x + m01 * t[0].y);
        f.m[1][0] = m10, f.m[1][1] = m11, f.m[1][2] = t[0].v * th - (m10 * t[0].x + m11 * t[0].y);
        f.m[2][0] = 0, f.m[2][1] = 0, f.m[2][2] = 1;
        pixman_transform_t tf;
        pixman_transform_from_pixman_f_transform(&tf, &f);
        pixman_image_set_transform(o.src, &tf);
        pixman_image_set_filter(o.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_repeat(o.src, PIXMAN_REPEAT_PAD);
        auto pt = [&](const Corner& k) {
            return pixman_point_fixed_t{pixman_double_to_fixed(k.x - box.x0), pixman_double_to_fixed(k.y - box.y0)};
        };
        o.triangles.push_back(pixman_triangle_t{pt(t[0]), pt(t[1]), pt(t[2])});
        o.coverage = pixman_image_create_bits(PIXMAN_a8, o.w, o.h, nullptr, 0);
        const Corner& k = t[0];
        if (k.r != 255 || k.g != 255 || k.b != 255) {
            tintFirst(o, k);
        } else if (k.a != 255) {
            pixman_color_t m = pixmanColour(255, 255, 255, k.a);
            o.tint = pixman_image_create_solid_fill(&m);
        }
        ops.push_back(o);
        return nullptr;
    }

    // Why pixman cannot do this draw the same way; null when it can.
    const char* addDraw(const DrawList& l, const DrawList::Call& c, int target, ClipRect clip) {
        const Corner* corners = l.corners.data() + c.first;
        const int* idx = l.indices.data() + c.firstIndex;
        if (c.texture < 0) {
            // Untextured: one colour as triangles.
            for (uint32_t k = 1; k < c.count; ++k)
                if (!sameColour(corners[k], corners[0])) return "untextured, corners of different colours";
            if (c.indexCount % 3) return "a partial triangle";
            Op o;
            o.kind = Op::Kind::Triangles;
            o.op = opOf(c.blend);
            o.dest = target;
            o.clip = clip;
            const pixman_color_t colour = pixmanColour(corners[0].r, corners[0].g, corners[0].b, corners[0].a);
            o.src = pixman_image_create_solid_fill(&colour);
            for (uint32_t k = 0; k + 2 < c.indexCount; k += 3) {
                auto pt = [&](int i) {
                    return pixman_point_fixed_t{pixman_double_to_fixed(corners[i].x), pixman_double_to_fixed(corners[i].y)};
                };
                o.triangles.push_back(pixman_triangle_t{pt(idx[k]), pt(idx[k + 1]), pt(idx[k + 2])});
            }
            ops.push_back(std::move(o));
            return nullptr;
        }
        // Quads where two triangles make one, single triangles where not (a turned picture sent
        // as a fan, particles cut at the frame's edge, meshes), in the draw's order.
        if (c.indexCount % 3) return "a partial triangle";
        struct Piece {
            std::optional<Quad> quad;
            Corner t[3];
        };
        std::vector<Piece> pieces;
        for (uint32_t k = 0; k < c.indexCount;) {
            Piece piece;
            if (k + 6 <= c.indexCount) piece.quad = quadOf(corners, idx + k);
            if (piece.quad) {
                const Quad& q = *piece.quad;
                if (!sameColour(q.r, q.p) || !sameColour(q.r, q.q) || !sameColour(q.r, q.s))
                    return "corners of different colours";
                k += 6;
            } else {
                for (int v = 0; v < 3; ++v) piece.t[v] = corners[idx[k + v]];
                if (!sameColour(piece.t[0], piece.t[1]) || !sameColour(piece.t[0], piece.t[2]))
                    return "corners of different colours";
                if (c.blend == Blend::Copy) return "a copy cut into triangles";  // SRC would clear round it
                k += 3;
            }
            pieces.push_back(piece);
        }
        Image& tex = images[static_cast<size_t>(c.texture)];
        for (const Piece& piece : pieces) {
            if (!piece.quad) {
                if (const char* no = addTriangle(tex, piece.t, c.blend, target, clip)) return no;
                continue;
            }
            const Quad& q = *piece.quad;
            const double tw = tex.w, th = tex.h;
            const double e1x = q.p.x - q.r.x, e1y = q.p.y - q.r.y, e2x = q.q.x - q.r.x, e2y = q.q.y - q.r.y;
            const double t1x = (q.p.u - q.r.u) * tw, t1y = (q.p.v - q.r.v) * th, t2x = (q.q.u - q.r.u) * tw,
                         t2y = (q.q.v - q.r.v) * th;
            const double det = e1x * e2y - e2x * e1y;
            if (std::fabs(det) < 1e-9) continue;  // fills nothing
            const double m00 = (t1x * e2y - t2x * e1y) / det, m01 = (t2x * e1x - t1x * e2x) / det;
            const double m10 = (t1y * e2y - t2y * e1y) / det, m11 = (t2y * e1x - t1y * e2x) / det;
            const bool upright = std::fabs(m01) < 1e-6 && std::fabs(m10) < 1e-6;
            // The texels the quad maps, as a picture of their own so that nothing beyond them is read.
            double u0 = 1e30, u1 = -1e30, v0 = 1e30, v1 = -1e30, x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
            for (const Corner* k : {&q.r, &q.p, &q.q, &q.s}) {
                u0 = std::min(u0, k->u * tw), u1 = std::max(u1, k->u * tw);
                v0 = std::min(v0, k->v * th), v1 = std::max(v1, k->v * th);
                x0 = std::min(x0, double(k->x)), x1 = std::max(x1, double(k->x));
                y0 = std::min(y0, double(k->y)), y1 = std::max(y1, double(k->y));
            }
            if (!std::isfinite(x0 + x1 + y0 + y1 + u0 + u1 + v0 + v1)) return "corners not finite";
            const int sx0 = std::clamp(int(std::floor(u0 + 1e-3)), 0, tex.w), sx1 = std::clamp(int(std::ceil(u1 - 1e-3)), 0, tex.w);
            const int sy0 = std::clamp(int(std::floor(v0 + 1e-3)), 0, tex.h), sy1 = std::clamp(int(std::ceil(v1 - 1e-3)), 0, tex.h);
            ClipRect box{int(std::ceil(std::max(x0, -1e6) - 0.5)), int(std::ceil(std::max(y0, -1e6) - 0.5)),
                         int(std::ceil(std::min(x1, 1e6) - 0.5)), int(std::ceil(std::min(y1, 1e6) - 0.5))};
            box = intersect(box, clip);
            if (sx1 <= sx0 || sy1 <= sy0 || box.x1 <= box.x0 || box.y1 <= box.y0) continue;
            Op o;
            o.op = opOf(c.blend);
            // A turned copy as SRC would clear the box around it; of an opaque picture at full
            // alpha it is OVER.
            if (!upright && c.blend == Blend::Copy) {
                if (q.r.a != 255 || !isOpaque(tex, sx0, sy0, sx1, sy1)) return "a turned copy of clear texels";
                o.op = PIXMAN_OP_OVER;
            }
            o.dest = target;
            o.src = pixman_image_create_bits(kPixmanFormat, sx1 - sx0, sy1 - sy0,
                                             tex.bits.data() + static_cast<size_t>(sy0) * tex.w + sx0, tex.w * 4);
            pixman_f_transform_t f;
            f.m[0][0] = m00, f.m[0][1] = m01, f.m[0][2] = q.r.u * tw - sx0 - (m00 * q.r.x + m01 * q.r.y);
            f.m[1][0] = m10, f.m[1][1] = m11, f.m[1][2] = q.r.v * th - sy0 - (m10 * q.r.x + m11 * q.r.y);
            f.m[2][0] = 0, f.m[2][1] = 0, f.m[2][2] = 1;
            pixman_transform_t t;
            pixman_transform_from_pixman_f_transform(&t, &f);
            pixman_image_set_transform(o.src, &t);
            pixman_image_set_filter(o.src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(o.src, upright ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
            const Corner& k = q.r;
            if (k.r == 255 && k.g == 255 && k.b == 255) {
                if (k.a != 255) {
                    pixman_color_t m = pixmanColour(255, 255, 255, k.a);
                    o.mask = pixman_image_create_solid_fill(&m);
                }
            } else if (isWhite(tex, sx0, sy0, sx1, sy1)) {
                // A white picture tinted (glyphs): the colour through the picture as a mask, as
                // pixman draws text.
                pixman_color_t colour = pixmanColour(k.r, k.g, k.b, k.a);
                o.mask = o.src;
                o.src = pixman_image_create_solid_fill(&colour);
                o.pictureIsMask = true;
            }
            o.x = box.x0, o.y = box.y0, o.w = box.x1 - box.x0, o.h = box.y1 - box.y0;
            if (!o.mask && !o.pictureIsMask && (k.r != 255 || k.g != 255 || k.b != 255)) tintFirst(o, k);
            ops.push_back(o);
        }
        return nullptr;
    }

    void run() {
        for (Op& o : ops) {
            Image& d = dest(o.dest);
            switch (o.kind) {
                case Op::Kind::Fill: {
                    pixman_box32_t box{0, 0, o.w, o.h};
                    pixman_image_fill_boxes(o.op, d.image, &o.colour, 1, &box);
                    break;
                }
                case Op::Kind::Composite:
                    if (o.tinted) {
                        pixman_image_composite32(PIXMAN_OP_SRC, o.src, o.tint, o.tinted, o.x, o.y, 0, 0, 0, 0, o.w, o.h);
                        pixman_image_composite32(o.op, o.tinted, nullptr, d.image, 0, 0, 0, 0, o.x, o.y, o.w, o.h);
                    } else if (o.pictureIsMask)
                        pixman_image_composite32(o.op, o.src, o.mask, d.image, 0, 0, o.x, o.y, o.x, o.y, o.w, o.h);
                    else
                        pixman_image_composite32(o.op, o.src, o.mask, d.image, o.x, o.y, 0, 0, o.x, o.y, o.w, o.h);
                    break;
                case Op::Kind::Triangles: {
                    pixman_region32_t r;
                    pixman_region32_init_rect(&r, o.clip.x0, o.clip.y0, std::max(0, o.clip.x1 - o.clip.x0),
                                              std::max(0, o.clip.y1 - o.clip.y0));
                    pixman_image_set_clip_region32(d.image, &r);
                    pixman_composite_triangles(o.op, o.src, d.image, PIXMAN_a8, 0, 0, 0, 0,
                                               static_cast<int>(o.triangles.size()), o.triangles.data());
                    pixman_image_set_clip_region32(d.image, nullptr);
                    pixman_region32_fini(&r);
                    break;
                }
                case Op::Kind::Shape: {
                    const pixman_color_t clear{0, 0, 0, 0};
                    const pixman_box32_t all{0, 0, o.w, o.h};
                    pixman_image_fill_boxes(PIXMAN_OP_SRC, o.coverage, &clear, 1, &all);
                    pixman_add_triangles(o.coverage, 0, 0, static_cast<int>(o.triangles.size()), o.triangles.data());
                    if (o.tinted) {
                        pixman_image_composite32(PIXMAN_OP_SRC, o.src, o.tint, o.tinted, o.x, o.y, 0, 0, 0, 0, o.w, o.h);
                        pixman_image_composite32(o.op, o.tinted, o.coverage, d.image, 0, 0, 0, 0, o.x, o.y, o.w, o.h);
                        break;
                    }
                    if (o.tint)
                        pixman_image_composite32(PIXMAN_OP_IN, o.tint, nullptr, o.coverage, 0, 0, 0, 0, 0, 0, o.w, o.h);
                    pixman_image_composite32(o.op, o.src, o.coverage, d.image, o.x, o.y, 0, 0, o.x, o.y, o.w, o.h);
                    break;
                }
                case Op::Kind::Update: write(o); break;
            }
        }
    }
};

// ---- the memory floor: the frames' filled spans, each pixel written once from a source

struct FloorFrame {
    struct Span {
        int dest;  // index into dests
        size_t at, n;
        bool read;  // a texel read for each pixel (textured draws)
    };
    std::vector<std::vector<uint32_t>> dests;  // the output, then each target
    std::vector<uint32_t> source;
    std::vector<Span> spans;
    size_t pixels = 0;

    explicit FloorFrame(const DrawList& l) {
        std::map<int, int> destOf{{-1, 0}};
        std::vector<std::pair<int, int>> sizes{{l.width, l.height}};
        for (size_t t = 0; t < l.textures.size(); ++t)
            if (l.textures[t].target) {
                destOf[static_cast<int>(t)] = static_cast<int>(sizes.size());
                sizes.push_back({l.textures[t].picture.width, l.textures[t].picture.height});
            }
        size_t largest = 0;
        for (auto [w, h] : sizes) {
            dests.emplace_back(static_cast<size_t>(w) * h, 0u);
            largest = std::max(largest, static_cast<size_t>(w) * h);
        }
        source.assign(largest, 0x80808080u);
        int target = -1;
        bool clipped = false;
        ClipRect clip;
        for (const DrawList::Call& c : l.calls) {
            const int d = destOf[target];
            const auto [w, h] = sizes[static_cast<size_t>(d)];
            const ClipRect bounds{0, 0, w, h};
            switch (c.op) {
                case DrawList::Op::Clear: spans.push_back(Span{d, 0, static_cast<size_t>(w) * h, false}); break;
                case DrawList::Op::SetClip:
                    clipped = c.clipped;
                    clip = c.rect;
                    break;
                case DrawList::Op::SetTarget:
                    if (c.texture < 0 || destOf.count(c.texture)) {
                        target = c.texture;
                        clipped = false;
                    }
                    break;
                case DrawList::Op::Update:  // pictures, not the frame
                case DrawList::Op::Destroy:
                case DrawList::Op::LowMemory:
                case DrawList::Op::Flush: break;
                case DrawList::Op::Create:
                    // A picture to draw into starts cleared.
                    if (destOf.count(c.texture)) {
                        const auto [tw, th] = sizes[static_cast<size_t>(destOf[c.texture])];
                        spans.push_back(Span{destOf[c.texture], 0, static_cast<size_t>(tw) * th, false});
                    }
                    break;
                case DrawList::Op::Draw: {
                    if (c.texture >= 0 && c.texture == target) break;
                    addDraw(l, c, d, w, intersect(clipped ? clip : bounds, bounds));
                    break;
                }
            }
        }
        for (const Span& s : spans) pixels += s.n;
    }

    // The pixels whose centres each triangle covers, row by row; a draw's spans that meet
    // (the two halves of a quad) become one.
    void addDraw(const DrawList& l, const DrawList::Call& c, int d, int w, ClipRect clip) {
        const Corner* k = l.corners.data() + c.first;
        const int* idx = l.indices.data() + c.firstIndex;
        struct RowSpan {
            int y, x0, x1;
        };
        std::vector<RowSpan> rows;
        for (uint32_t t = 0; t + 2 < c.indexCount; t += 3) {
            const Corner* v[3] = {&k[idx[t]], &k[idx[t + 1]], &k[idx[t + 2]]};
            float ymin = std::min({v[0]->y, v[1]->y, v[2]->y}), ymax = std::max({v[0]->y, v[1]->y, v[2]->y});
            if (!std::isfinite(ymin) || !std::isfinite(ymax)) continue;
            const int ya = std::max(clip.y0, int(std::ceil(std::max(ymin, -1e6f) - 0.5f)));
            const int yb = std::min(clip.y1, int(std::ceil(std::min(ymax, 1e6f) - 0.5f)));
            for (int y = ya; y < yb; ++y) {
                const float yc = y + 0.5f;
                float xl = 1e30f, xr = -1e30f;
                for (int e = 0; e < 3; ++e) {
                    const Corner *a = v[e], *b = v[(e + 1) % 3];
                    if ((a->y <= yc && yc < b->y) || (b->y <= yc && yc < a->y)) {
                        float x = a->x + (yc - a->y) * (b->x - a->x) / (b->y - a->y);
                        xl = std::min(xl, x), xr = std::max(xr, x);
                    }
                }
                if (!(xl <= xr)) continue;
                int x0 = std::max(clip.x0, int(std::ceil(std::max(xl, -1e6f) - 0.5f)));
                int x1 = std::min(clip.x1, int(std::ceil(std::min(xr, 1e6f) - 0.5f)));
                if (x0 < x1) rows.push_back(RowSpan{y, x0, x1});
            }
        }
        std::sort(rows.begin(), rows.end(), [](const RowSpan& a, const RowSpan& b) {
            return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
        });
        for (size_t i = 0; i < rows.size();) {
            RowSpan s = rows[i++];
            while (i < rows.size() && rows[i].y == s.y && rows[i].x0 == s.x1) s.x1 = rows[i++].x1;
            spans.push_back(Span{d, static_cast<size_t>(s.y) * w + s.x0, static_cast<size_t>(s.x1 - s.x0), c.texture >= 0});
        }
    }

    void run() {
        for (const Span& s : spans) {
            uint32_t* to = dests[static_cast<size_t>(s.dest)].data() + s.at;
            if (s.read)
                std::memcpy(to, source.data() + s.at, s.n * 4);
            else
                std::memset(to, 0x40, s.n * 4);
        }
    }
};

// ---- the sequences and their benchmarks

struct Sequence {
    std::string name;
    DrawList list;
    std::unique_ptr<PixmanFrame> pixman;
    std::unique_ptr<FloorFrame> floor;
    int draws = 0;  // over the whole sequence
    // Where a replay first differs from the game ("frame 3 on 4 threads"); empty when none.
    std::string notIdentical;
    double pixmanDiffers = 0;  // share of the last frame's pixels where pixman's is visibly not ours
    double frames() const { return static_cast<double>(list.frames.size()); }
};

std::vector<std::unique_ptr<Sequence>>& sequences() {
    static std::vector<std::unique_ptr<Sequence>> all;
    return all;
}

// Pixels where pixman's (premultiplied) frame and ours differ by more than a few levels.
double shareDiffering(const std::vector<uint32_t>& ours, const std::vector<uint32_t>& pix) {
    size_t off = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const uint32_t a = premultiplied(ours[i]), b = swapRedBlue(pix[i]);
        for (int s = 0; s < 32; s += 8)
            if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > 8) {
                ++off;
                break;
            }
    }
    return ours.empty() ? 0 : double(off) / double(ours.size());
}

std::vector<uint8_t> rgbaBytes(const std::vector<uint32_t>& px, bool pixman) {
    std::vector<uint8_t> out(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t v = pixman ? swapRedBlue(px[i]) : px[i], a = v >> 24;
        const bool unpremultiply = pixman;
        for (int k = 0; k < 3; ++k) {
            uint32_t c = (v >> (8 * k)) & 255;
            out[i * 4 + k] = static_cast<uint8_t>(unpremultiply && a ? std::min(255u, (c * 255 + a / 2) / a) : c);
        }
        out[i * 4 + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

void loadSequences(const std::string& dir, const std::string& dump) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".draws") files.push_back(e.path());
    // In the order they were recorded: the script's order.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        auto ta = std::filesystem::last_write_time(a), tb = std::filesystem::last_write_time(b);
        return ta != tb ? ta < tb : a < b;
    });
    for (const auto& f : files) {
        auto seq = std::make_unique<Sequence>();
        seq->name = f.stem().string();
        std::string error;
        if (!engine::backend::soft::readDrawList(f.string(), seq->list, error)) {
            std::fprintf(stderr, "skipped: %s\n", error.c_str());
            continue;
        }
        for (const auto& c : seq->list.calls) seq->draws += c.op == DrawList::Op::Draw;
        seq->pixman = std::make_unique<PixmanFrame>(seq->list);
        seq->floor = std::make_unique<FloorFrame>(seq->list);
        // Every frame against its recorded hash and the last in full, on both thread counts.
        std::vector<uint32_t> ours;
        for (int threads : {1, 4}) {
            DrawReplay replay(seq->list, threads);
            const long at = replay.ready() ? replay.check() : 0;
            if (at >= 0 && seq->notIdentical.empty()) {
                seq->notIdentical = "frame " + std::to_string(at + 1) + " of " +
                                    std::to_string(seq->list.frames.size()) + " on " + std::to_string(threads) +
                                    (threads == 1 ? " thread" : " threads");
                std::printf("%s: replay NOT identical: %s\n", seq->name.c_str(), seq->notIdentical.c_str());
            }
            while (replay.playFrame()) {
            }
            ours = replay.output();
        }
        if (seq->pixman->notReplayable == 0) {
            seq->pixman->run();
            seq->pixmanDiffers = shareDiffering(ours, seq->pixman->images.back().bits);
        }
        if (!dump.empty()) {
            const int w = seq->list.width, h = seq->list.height;
            engine::backend::writePng(dump + "/" + seq->name + ".ours.png", w, h, rgbaBytes(ours, false));
            if (seq->pixman->notReplayable == 0)
                engine::backend::writePng(dump + "/" + seq->name + ".pixman.png", w, h,
                                          rgbaBytes(seq->pixman->images.back().bits, true));
        }
        sequences().push_back(std::move(seq));
    }
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Each iteration is the whole sequence from its start: a fresh device and the pictures as the
// sequence started, made before the clock starts. The table divides by the frames.
void benchOurs(benchmark::State& state, Sequence* s, int threads, bool keep = true) {
    DrawReplay replay(s->list, threads, keep);
    if (!replay.ready()) {
        state.SkipWithError(replay.error().c_str());
        return;
    }
    for (auto _ : state) {
        replay.restart();
        const auto t0 = Clock::now();
        while (replay.playFrame()) {
        }
        state.SetIterationTime(seconds(Clock::now() - t0));
    }
    state.counters["frames"] = s->frames();
}

// Each iteration from the pictures as the sequence started, put back before the clock starts.
void benchPixman(benchmark::State& state, Sequence* s) {
    for (auto _ : state) {
        s->pixman->restart();
        const auto t0 = Clock::now();
        s->pixman->run();
        benchmark::ClobberMemory();
        state.SetIterationTime(seconds(Clock::now() - t0));
    }
    state.counters["frames"] = s->frames();
}

void benchFloor(benchmark::State& state, Sequence* s) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s->floor->run();
        benchmark::ClobberMemory();
        state.SetIterationTime(seconds(Clock::now() - t0));
    }
    state.counters["pixels"] = static_cast<double>(s->floor->pixels);
    state.counters["frames"] = s->frames();
}

// Keeps the benchmark's own report and notes each run's time (ms a sequence; the median when
// repetitions are asked for).
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string& name = r.run_name.function_name;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            if (!median && medians_.count(name)) continue;
            if (median) medians_.insert(name);
            ms[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit) * 1e3;
        }
    }

private:
    std::set<std::string> medians_;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string figure(double v, const char* format) {
    if (v < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// A row for every sequence whose one- and four-thread runs were not filtered out; "-" for what
// was. Every figure is ms a frame: the sequence's time over its frames.
void printTable(const TableReporter& rep, int load) {
    std::printf("\nReplayed sequences (ms a frame, the mean over each sequence's frames played in order; %d "
                "spinning threads beside)\n\n",
                load);
    std::printf("| sequence | frames | draws a frame | ours, 1 thread | ours, 4 | pixman | memory floor | ours / pixman | "
                "ours / floor | 1 thread / 4 | ours, 1 thread, nothing kept | its / pixman | its / floor |\n"
                "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::vector<double> toFloor;
    std::vector<double> freshToFloor;
    int rows = 0, replayed = 0, withinPixman = 0, fourSlower = 0, freshWithin = 0, different = 0;
    double worstFresh = 0;
    double worstPixman = 0, least4 = 1e9, most4 = 0;
    std::vector<const Sequence*> shown;
    for (const auto& f : sequences()) {
        const std::string base = "replay/" + f->name;
        auto at = [&](const std::string& n) {
            auto it = rep.ms.find(base + n);
            return it == rep.ms.end() ? -1.0 : it->second / f->frames();
        };
        const double o1 = at("/ours_1"), o4 = at("/ours_4"), px = at("/pixman"), fl = at("/floor"),
                     fresh = at("/ours_1_nothing_kept");
        if (o1 < 0 || o4 < 0) continue;
        shown.push_back(f.get());
        ++rows;
        different += !f->notIdentical.empty();
        least4 = std::min(least4, o1 / o4);
        most4 = std::max(most4, o1 / o4);
        fourSlower += o4 > o1;
        if (fl > 0) toFloor.push_back(o1 / fl);
        if (fl > 0 && fresh > 0) freshToFloor.push_back(fresh / fl);
        std::string pixman = figure(px, "%.3f"), ratio = px > 0 ? figure(o1 / px, "%.2f") : "-";
        if (f->pixman->notReplayable > 0) {
            pixman = "not replayable (" + std::to_string(f->pixman->notReplayable) + " draws)";
        } else if (px > 0) {
            ++replayed;
            withinPixman += o1 <= px;
            worstPixman = std::max(worstPixman, o1 / px);
            if (fresh > 0) {
                freshWithin += fresh <= px;
                worstFresh = std::max(worstFresh, fresh / px);
            }
        }
        const std::string name = f->notIdentical.empty() ? f->name : f->name + " (replay NOT identical: " + f->notIdentical + ")";
        std::printf("| %s | %.0f | %.1f | %.3f | %.3f | %s | %s | %s | %s | %.2f | %s | %s | %s |\n", name.c_str(),
                    f->frames(), f->draws / f->frames(), o1, o4, pixman.c_str(), figure(fl, "%.3f").c_str(),
                    ratio.c_str(), fl > 0 ? figure(o1 / fl, "%.1f").c_str() : "-", o1 / o4,
                    figure(fresh, "%.3f").c_str(),
                    fresh > 0 && px > 0 && f->pixman->notReplayable == 0 ? figure(fresh / px, "%.2f").c_str() : "-",
                    fresh > 0 && fl > 0 ? figure(fresh / fl, "%.1f").c_str() : "-");
    }
    std::printf("\n%d sequences", rows);
    if (rows == 0) {
        std::printf("\n");
        return;
    }
    if (different > 0) std::printf(" (%d replay NOT identical)", different);
    std::printf("; 1 thread / 4 threads %.2f-%.2f, four threads slower on %d", least4, most4, fourSlower);
    if (!toFloor.empty()) std::printf("; as the game gets it: ours / floor median %.1f (goal at most 2.5)", median(toFloor));
    if (replayed > 0)
        std::printf(", ours within pixman on %d of the %d sequences pixman replays (worst %.2f, goal at most 1.0)",
                    withinPixman, replayed, worstPixman);
    if (!freshToFloor.empty())
        std::printf("; with nothing kept between frames: within pixman on %d (worst %.2f), floor median %.1f",
                    freshWithin, worstFresh, median(freshToFloor));
    double differs = 0;
    for (const Sequence* f : shown) differs = std::max(differs, f->pixmanDiffers);
    std::printf("; pixman's last frames off ours by more than 8 levels on at most %.2f %% of pixels\n", differs * 100);
    for (const Sequence* f : shown) {
        if (f->pixman->notReplayable == 0) continue;
        std::printf("not replayable by pixman: %s:", f->name.c_str());
        for (const auto& [why, n] : f->pixman->why) std::printf(" %d %s;", n, why.c_str());
        std::printf("\n");
    }
    for (const Sequence* f : shown)
        if (f->pixman->tintedFirst > 0)
            std::printf("note: %s: %.0f colour-tinted pieces of coloured pictures a frame, tinted first (two composites)\n",
                        f->name.c_str(), f->pixman->tintedFirst / f->frames());
    for (const Sequence* f : shown)
        if (f->pixmanDiffers > 0.01)
            std::printf("note: pixman's last frame of %s differs from ours by more than 8 levels on %.1f %% of pixels\n",
                        f->name.c_str(), f->pixmanDiffers * 100);
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = std::getenv("RASTER_DRAWS") ? std::getenv("RASTER_DRAWS") : "", dump;
    int load = std::getenv("RASTER_LOAD") ? std::atoi(std::getenv("RASTER_LOAD")) : 0;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--draws=", 0) == 0) dir = a.substr(8);
        else if (a.rfind("--load=", 0) == 0) load = std::atoi(a.c_str() + 7);
        else if (a.rfind("--dump=", 0) == 0) dump = a.substr(7);
        else rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (dir.empty()) {
        std::fprintf(stderr, "raster_replay_bench: say where the draw lists are (--draws=DIR or RASTER_DRAWS)\n");
        return 2;
    }
    if (!dump.empty()) std::filesystem::create_directories(dump);
    loadSequences(dir, dump);
    if (sequences().empty()) {
        std::fprintf(stderr, "raster_replay_bench: no readable .draws in %s\n", dir.c_str());
        return 1;
    }
    for (const auto& f : sequences()) {
        const std::string base = "replay/" + f->name;
        Sequence* fp = f.get();
        for (int t : {1, 4})
            benchmark::RegisterBenchmark((base + "/ours_" + std::to_string(t)).c_str(),
                                         [fp, t](benchmark::State& s) { benchOurs(s, fp, t); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        // The raw rasteriser: every frame starts with nothing kept from the one before.
        benchmark::RegisterBenchmark((base + "/ours_1_nothing_kept").c_str(),
                                     [fp](benchmark::State& s) { benchOurs(s, fp, 1, false); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        if (f->pixman->notReplayable == 0)
            benchmark::RegisterBenchmark((base + "/pixman").c_str(), [fp](benchmark::State& s) { benchPixman(s, fp); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((base + "/floor").c_str(), [fp](benchmark::State& s) { benchFloor(s, fp); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    std::atomic<bool> spinning{load > 0};
    std::vector<std::thread> spinners;
    for (int i = 0; i < load; ++i)
        spinners.emplace_back([&spinning] {
            volatile uint64_t x = 0;
            while (spinning.load(std::memory_order_relaxed)) x = x + 1;
        });
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    spinning = false;
    for (auto& t : spinners) t.join();
    printTable(reporter, load);
    benchmark::Shutdown();
    return 0;
}
