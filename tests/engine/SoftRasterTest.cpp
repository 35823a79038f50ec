// The headless frame's rasteriser on its own: fill rule, exact copies, blending, hostile
// geometry, and pixels that do not depend on how many threads fill them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/backend/soft/SoftRaster.h"

using namespace engine::backend::soft;

namespace {

// Red sits in the lowest byte and alpha in the highest, so rgba(1, 2, 3, 4) is 0x04030201. Nothing
// is masked: a value above 255 would spill into the next channel.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }
// The inverse of rgba: k is 0 for red, 1 for green, 2 for blue and 3 for alpha.
uint32_t chan(uint32_t p, int k) { return (p >> (8 * k)) & 0xffu; }

// The tint is white unless a test overwrites it, so texel colours come through unchanged and `a`
// alone sets the opacity.
Corner corner(float x, float y, float u = 0, float v = 0, uint8_t a = 255) { return Corner{x, y, 255, 255, 255, a, u, v}; }

// Pixels are written straight into the picture. A test that relies on what the rasteriser records
// about a picture calls markShown itself afterwards.
Picture solid(int w, int h, uint32_t c) {
    Picture p(w, h);
    std::fill(p.pixels.begin(), p.pixels.end(), c);
    return p;
}

// Pixel by pixel, a small pattern with every texel different.
Picture pattern(int w, int h) {
    // 37 and 53 are odd, so their multiples modulo 256 do not repeat before 256 steps: red alone
    // names the column (x = 7 gives 259 & 255 = 3) and green the row. A texel taken from the wrong
    // place therefore shows as a wrong colour.
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels[static_cast<size_t>(y * w + x)] = rgba((x * 37) & 255, (y * 53) & 255, (x * y) & 255, 255);
    return p;
}

// The last two values are edges, not sizes, and lie just outside the area: {8, 8, 24, 24} covers
// columns and rows 8 to 23.
ClipRect all(const Picture& p) { return ClipRect{0, 0, p.width, p.height}; }

}  // namespace

// Triangles that tile an area must fill each pixel once: half-transparent white over black
// gives the same grey everywhere, with no darker gap or brighter seam where they meet.
TEST(SoftRaster, TrianglesSharingEdgesFillEachPixelOnce) {
    struct Case {
        const char* name;
        // Every three indices name one triangle by its places in `corners`.
        std::vector<Corner> corners;
        std::vector<int> indices;
    };
    const float c = 32, r = 20;
    std::vector<Corner> fan{corner(c, c, 0, 0, 128)};
    std::vector<int> fanIdx;
    // Eight rim corners at steps of a seventh of a turn (0.8975979 radians): the last comes round
    // to the first and closes the fan. The 0.3 turns the fan so that its spokes do not all follow
    // pixel rows or columns.
    for (int k = 0; k <= 7; ++k) {
        float a = static_cast<float>(k) * 0.8975979f + 0.3f;
        fan.push_back(corner(c + r * std::cos(a), c + r * std::sin(a), 0, 0, 128));
        // The centre is corner 0, so rim point k is corner k + 1. The triangle joins the centre,
        // the previous rim point and this one; the first rim point has no previous one.
        if (k > 0) fanIdx.insert(fanIdx.end(), {0, k, k + 1});
    }
    // Both triangles of a quad share the edge between corners 1 and 2. In the first quad that edge
    // is the line x + y = 48, which runs exactly through pixel centres such as (20.5, 27.5), so
    // the fill rule must give those pixels to one triangle and not to both. On half pixels the
    // outer edges pass through centres as well.
    const std::vector<Case> cases = {
        {"quad on whole pixels", {corner(8, 8, 0, 0, 128), corner(40, 8, 0, 0, 128), corner(8, 40, 0, 0, 128), corner(40, 40, 0, 0, 128)},
         {0, 1, 2, 2, 1, 3}},
        {"quad on half pixels", {corner(8.5f, 8.5f, 0, 0, 128), corner(40.5f, 8.5f, 0, 0, 128), corner(8.5f, 40.5f, 0, 0, 128), corner(40.5f, 40.5f, 0, 0, 128)},
         {0, 1, 2, 2, 1, 3}},
        {"turned quad", {corner(32, 4, 0, 0, 128), corner(60, 32, 0, 0, 128), corner(4, 32, 0, 0, 128), corner(32, 60, 0, 0, 128)},
         {0, 1, 2, 2, 1, 3}},
        {"fan round a centre", fan, fanIdx},
    };
    const Picture white = solid(4, 4, rgba(255, 255, 255, 255));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Picture frame = solid(64, 64, rgba(0, 0, 0, 255));
        fillTriangles(frame, all(frame), &white, Blend::Over, k.corners.data(), static_cast<int>(k.corners.size()),
                      k.indices.data(), static_cast<int>(k.indices.size()));
        int filled = 0;
        for (uint32_t p : frame.pixels) {
            if (chan(p, 0) == 0) continue;
            ++filled;
            // One coat of white at alpha 128 over black gives 128; a second coat would give about
            // 192. The tolerance of 1 is for rounding.
            ASSERT_NEAR(static_cast<int>(chan(p, 0)), 128, 1) << "a pixel filled twice or partly";
            ASSERT_EQ(chan(p, 3), 255u);
        }
        // The loop skips black pixels, so a draw that filled nothing would pass it. The shapes
        // cover roughly 1000 to 1570 pixels, well above this floor.
        EXPECT_GT(filled, 500);
    }
}

TEST(SoftRaster, AnUprightPictureAtItsOwnSizeIsCopiedTexelForTexel) {
    Picture tex = pattern(16, 12);
    markShown(tex, 0, tex.height);
    for (bool flipped : {false, true})
    for (Blend blend : {Blend::Copy, Blend::Over}) {  // opaque texels: over is a copy
        SCOPED_TRACE(flipped ? "mirrored" : "as it is");
        Picture frame = solid(40, 40, rgba(0, 0, 0, 255));
        const float u0 = flipped ? 1.f : 0.f, u1 = flipped ? 0.f : 1.f;
        // The quad is 16 by 12 pixels on whole coordinates, the picture's own size, so each pixel
        // centre falls on one texel centre. Any offset or scale here would end the exact match.
        const Corner q[4] = {corner(5, 7, u0, 0), corner(21, 7, u1, 0), corner(5, 19, u0, 1), corner(21, 19, u1, 1)};
        const int idx[6] = {0, 1, 2, 2, 1, 3};
        fillTriangles(frame, all(frame), &tex, blend, q, 4, idx, 6);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                // With u running from 1 to 0 the columns come out reversed: x = 0 shows texel 15.
                int tx = flipped ? 15 - x : x;
                ASSERT_EQ(frame.pixels[static_cast<size_t>((y + 7) * 40 + x + 5)], tex.pixels[static_cast<size_t>(y * 16 + tx)])
                    << x << "," << y;
            }
        EXPECT_EQ(frame.pixels[static_cast<size_t>(6 * 40 + 5)], rgba(0, 0, 0, 255));   // the row above
        EXPECT_EQ(frame.pixels[static_cast<size_t>(7 * 40 + 21)], rgba(0, 0, 0, 255));  // past the right edge
    }
}

TEST(SoftRaster, BlendModesAndTintGiveTheColoursTheyPromise) {
    struct Case {
        const char* name;
        Blend blend;
        // `under` is the target's pixel before the draw.
        uint32_t texel, under;
        uint8_t tint[4];
        uint32_t expected;
    };
    // Tint is applied before blending. In "tint multiplies colour and alpha", blue goes 200 * 128
    // / 255, about 100, and is then weighed by alpha 128 to about 50. Copy does not weigh colour
    // by alpha, so "opacity alone" keeps 200, 100, 50 and changes just the alpha. Over a clear
    // target, the colour stored is already weighed: 200 becomes 100 beside alpha 128.
    const Case cases[] = {
        {"copy replaces, alpha too", Blend::Copy, rgba(200, 100, 50, 80), rgba(10, 20, 30, 255), {255, 255, 255, 255}, rgba(200, 100, 50, 80)},
        {"over, opaque", Blend::Over, rgba(200, 100, 50, 255), rgba(10, 20, 30, 255), {255, 255, 255, 255}, rgba(200, 100, 50, 255)},
        {"over, half", Blend::Over, rgba(200, 100, 50, 128), rgba(0, 0, 0, 255), {255, 255, 255, 255}, rgba(100, 50, 25, 255)},
        {"over, clear changes nothing", Blend::Over, rgba(200, 100, 50, 0), rgba(10, 20, 30, 40), {255, 255, 255, 255}, rgba(10, 20, 30, 40)},
        {"over a clear target keeps the source alpha", Blend::Over, rgba(200, 100, 50, 128), rgba(0, 0, 0, 0), {255, 255, 255, 255}, rgba(100, 50, 25, 128)},
        {"additive saturates, alpha underneath stays", Blend::Additive, rgba(200, 200, 200, 255), rgba(100, 10, 0, 77), {255, 255, 255, 255}, rgba(255, 210, 200, 77)},
        {"additive weighs by alpha", Blend::Additive, rgba(200, 100, 0, 128), rgba(0, 0, 0, 255), {255, 255, 255, 255}, rgba(100, 50, 0, 255)},
        {"tint multiplies colour and alpha", Blend::Over, rgba(200, 200, 200, 255), rgba(0, 0, 0, 255), {255, 0, 128, 128}, rgba(100, 0, 50, 255)},
        {"opacity alone", Blend::Copy, rgba(200, 100, 50, 255), rgba(0, 0, 0, 255), {255, 255, 255, 51}, rgba(200, 100, 50, 51)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Picture tex = solid(2, 2, k.texel);
        Picture frame = solid(8, 8, k.under);
        Corner q[4] = {corner(0, 0, 0, 0), corner(8, 0, 1, 0), corner(0, 8, 0, 1), corner(8, 8, 1, 1)};
        for (Corner& c : q) c.r = k.tint[0], c.g = k.tint[1], c.b = k.tint[2], c.a = k.tint[3];
        const int idx[6] = {0, 1, 2, 2, 1, 3};
        fillTriangles(frame, all(frame), &tex, k.blend, q, 4, idx, 6);
        // Column 4, row 3 has its centre at (4.5, 3.5), on the diagonal x + y = 8 that the two
        // triangles share, so a pixel blended twice would also show here.
        const uint32_t got = frame.pixels[3 * 8 + 4];
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(static_cast<int>(chan(got, ch)), static_cast<int>(chan(k.expected, ch)), 1) << "channel " << ch;
    }
}

// Corner colours that vary along a row follow the row evenly, also where the picture's edge
// texels are clamped at the ends of the row (they were stepped twice after a clamped end).
TEST(SoftRaster, VaryingCornerColoursStepEvenlyAlongARow) {
    Picture tex(16, 4);
    std::fill(tex.pixels.begin(), tex.pixels.end(), rgba(255, 255, 255, 255));
    tex.pixels[5] = rgba(254, 255, 255, 255);  // not one colour: sampled, not filled
    markShown(tex, 0, tex.height);
    for (Blend blend : {Blend::Copy, Blend::Over}) {
        Picture frame = solid(200, 8, rgba(0, 0, 0, 255));
        // Scaled up and reaching past the texels on both sides, red rising from 0 to 255.
        Corner q[4] = {corner(0, 0, -0.05f, 0), corner(200, 0, 1.05f, 0), corner(0, 8, -0.05f, 1), corner(200, 8, 1.05f, 1)};
        // Only the left corners lose their red; the right ones keep 255, and green and blue stay
        // level.
        q[0].r = q[2].r = 0;
        const int idx[6] = {0, 1, 2, 2, 1, 3};
        fillTriangles(frame, all(frame), &tex, blend, q, 4, idx, 6);
        // The texture spans 1.1 of its width over 200 pixels, so about nine pixels at either end
        // lie beyond it. Steps of 7 sample those ends (0, 7 and 196) as well as the middle.
        for (int x = 0; x < 200; x += 7) {
            // The colour is taken at the pixel's centre: x = 98 gives 255 * 98.5 / 200 = 125.6, so
            // 126.
            const int want = static_cast<int>(std::lround(255.0 * (x + 0.5) / 200.0));
            EXPECT_NEAR(static_cast<int>(chan(frame.pixels[static_cast<size_t>(4 * 200 + x)], 0)), want, 2) << "x " << x;
        }
    }
}

TEST(SoftRaster, HostileGeometryStaysInsideTheTargetAndTheClip) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<Corner>> cases = {
        {corner(nan, 3, 0, 0), corner(30, 3, 1, 0), corner(3, 30, 0, 1)},
        {corner(-inf, -inf, 0, 0), corner(inf, 3, 1, 0), corner(3, inf, 0, 1)},
        {corner(-1e30f, -1e30f, 0, 0), corner(1e30f, 5, 1, 0), corner(5, 1e30f, 0, 1)},
        {corner(2, 2, -1e9f, -1e9f), corner(30, 2, 1e9f, 0), corner(2, 30, 0, 1e9f)},  // texture far off
        {corner(2, 2, nan, 0), corner(30, 2, 1, nan), corner(2, 30, inf, 1)},
        {corner(10, 10, 0, 0), corner(10.0000001f, 10, 1, 0), corner(10, 10.0000001f, 0, 1)},  // a speck
        {corner(1, 1, 0, 0), corner(31, 31, 1, 1), corner(16, 16, 0.5f, 0.5f)},                // a line
    };
    const Picture tex = pattern(5, 3);
    // An unusual colour in every channel, alpha included, so that a stray write of any kind is
    // likely to differ from it.
    const uint32_t under = rgba(1, 2, 3, 4);
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(k);
        for (Blend b : {Blend::Copy, Blend::Over, Blend::Additive}) {
            Picture frame = solid(32, 32, under);
            const ClipRect clip{8, 8, 24, 24};
            const int idx[9] = {0, 1, 2, 2, 1, 7, -4, 0, 1};  // out-of-range corners are skipped
            fillTriangles(frame, clip, &tex, b, cases[k].data(), 3, idx, 9);
            // Without a picture the triangle is filled from its corner colours, which the same
            // hostile positions must not lead astray either.
            fillTriangles(frame, clip, nullptr, b, cases[k].data(), 3, idx, 9);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // Inside the clip any result is accepted, since such corners have no one right
                    // picture. What is tested is that nothing outside changes.
                    if (x >= 8 && y >= 8 && x < 24 && y < 24) continue;
                    ASSERT_EQ(frame.pixels[static_cast<size_t>(y * 32 + x)], under) << x << "," << y;
                }
        }
    }
    // A clip outside the picture, or turned inside out, fills nothing.
    Picture frame = solid(16, 16, under);
    // This triangle covers the whole 16 by 16 frame, so the clip alone keeps the two fills out.
    const Corner q[3] = {corner(-100, -100), corner(100, -100), corner(0, 100)};
    const int idx[3] = {0, 1, 2};
    fillTriangles(frame, ClipRect{20, 20, 40, 40}, &tex, Blend::Copy, q, 3, idx, 3);
    fillTriangles(frame, ClipRect{12, 12, 4, 4}, &tex, Blend::Copy, q, 3, idx, 3);
    // Columns -5 to 30 cross the picture, but the rows begin at 17, below its last row, 15.
    fillRect(frame, ClipRect{-5, 17, 30, 40}, rgba(9, 9, 9, 9));
    for (uint32_t p : frame.pixels) ASSERT_EQ(p, under);
}

// A frame of many turned, scaled, tinted and blended triangles, filled on one thread and on
// several: the same pixels, to the bit.
TEST(SoftRaster, TheNumberOfThreadsDoesNotChangeAPixel) {
    std::mt19937 rng(7);
    // Positions reach past the 256 by 200 frame and texture coordinates past 0 to 1, so cut-off
    // triangles and clamped texels are among the draws.
    std::uniform_real_distribution<float> pos(-40, 300), uv(-0.2f, 1.2f);
    std::uniform_int_distribution<int> byte(0, 255), blend(0, 2);
    const Picture tex = pattern(37, 23);
    struct Draw {
        std::vector<Corner> corners;
        Blend blend;
        bool textured;
    };
    // The list is made once and shared by all renders, so they differ in the thread count and
    // nothing else.
    std::vector<Draw> draws;
    for (int n = 0; n < 300; ++n) {
        Draw d;
        d.blend = static_cast<Blend>(blend(rng));
        d.textured = n % 5 != 0;
        for (int k = 0; k < 3; ++k) {
            Corner c = corner(pos(rng), pos(rng), uv(rng), uv(rng));
            c.r = static_cast<uint8_t>(byte(rng));
            c.g = static_cast<uint8_t>(n % 2 ? c.r : byte(rng));
            c.b = static_cast<uint8_t>(byte(rng));
            c.a = static_cast<uint8_t>(byte(rng));
            d.corners.push_back(c);
        }
        draws.push_back(d);
    }
    auto render = [&](int threads) {
        Picture frame = solid(256, 200, rgba(20, 30, 40, 255));
        Bands bands(threads);
        // Each band goes through the whole list in order and fills just its own rows. Blending
        // depends on order, so sharing out the draws instead of the rows could change pixels.
        bands.run(frame.height, [&](Rows rows) {
            const int idx[3] = {0, 1, 2};
            for (const Draw& d : draws)
                fillTriangles(frame, ClipRect{3, 5, 250, 190}, d.textured ? &tex : nullptr, d.blend, d.corners.data(),
                              3, idx, 3, rows);
        });
        return frame.pixels;
    };
    const auto one = render(1);
    size_t changed = 0;
    for (uint32_t p : one) changed += p != rgba(20, 30, 40, 255);
    // Guards against frames that agree because little was drawn.
    EXPECT_GT(changed, one.size() / 2);
    for (int threads : {2, 3, 4}) EXPECT_TRUE(render(threads) == one) << threads << " threads";
}

// What the rasteriser knows of a picture (one colour; clear margins) only saves work: the same
// draws with that knowledge forgotten give the same pixels.
TEST(SoftRaster, WhatItKnowsOfAPictureChangesNoPixel) {
    Picture one = solid(20, 20, rgba(10, 20, 30, 150));
    Picture framed = pattern(30, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
            if (x < 6 || x >= 25 || y < 3 || (y > 15 && x > 12))  // clear margins, ragged on one side
                framed.pixels[static_cast<size_t>(y * 30 + x)] &= 0xffffffu;
    // Must follow the edits above, because the records describe the pixels as they are at the
    // call.
    for (Picture* p : {&one, &framed}) markShown(*p, 0, p->height);
    // These checks make sure the knowledge is really there; without it both sides of the
    // comparison below would take the same path. In row 5 columns 0 to 5 are clear, so the first
    // shown is 6.
    ASSERT_TRUE(one.isOneColour);
    ASSERT_FALSE(framed.isOneColour);
    ASSERT_EQ(framed.shownFirst[5], 6);

    const Corner stretched[4] = {corner(-3, 2, 0, 0), corner(70, 2, 1, 0), corner(-3, 61, 0, 1), corner(70, 61, 1, 1)};
    const Corner turned[4] = {corner(32, -5, 0, 0), corner(70, 30, 1, 0), corner(-4, 30, 0, 1), corner(32, 70, 1, 1)};
    const int idx[6] = {0, 1, 2, 2, 1, 3};
    for (const Picture* known : {&one, &framed})
        for (const Corner* q : {stretched, turned})
            for (Blend b : {Blend::Over, Blend::Additive, Blend::Copy})
                for (uint8_t alpha : {uint8_t{255}, uint8_t{140}}) {
                    // A copy with equal pixels, so the records are the one difference between the
                    // two draws.
                    Picture plain = *known;
                    forgetShown(plain);
                    Corner c[4];
                    std::copy(q, q + 4, c);
                    for (Corner& k : c) k.g = 200, k.a = alpha;
                    auto draw = [&](const Picture& tex) {
                        // A varied background shows a pixel wrongly skipped or wrongly written.
                        // Under Copy even clear texels must land, as they replace what is there.
                        Picture frame = pattern(64, 64);
                        fillTriangles(frame, all(frame), &tex, b, c, 4, idx, 6);
                        return frame.pixels;
                    };
                    EXPECT_TRUE(draw(*known) == draw(plain))
                        << (known == &one ? "one colour" : "clear margins") << ", blend " << static_cast<int>(b)
                        << ", alpha " << int(alpha) << (q == turned ? ", turned" : ", stretched");
                }
}
