// Draws that repeat are resampled once and copied after: the pixels must be those of the
// draw itself, frame after frame, on any number of threads, and never stale once the picture
// changed.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/backend/soft/ResampleCache.h"

using namespace engine::backend::soft;

namespace {

// The frame size shared by the tests. Its 216,000 pixels are also the budget given to the cache in
// the first two tests, enough for one draw that covers the whole frame.
constexpr int kW = 540, kH = 400;
// Two triangles that share the edge between corners 1 and 2. The quads drawn with it must list
// their corners as top left, top right, bottom left, bottom right.
const int kQuadOrder[6] = {0, 1, 2, 2, 1, 3};

// Green and blue stay at 255, so a tint is told by red and alpha alone; the defaults give a plain
// white, opaque corner.
Corner corner(float x, float y, float u, float v, uint8_t r = 255, uint8_t a = 255) {
    return Corner{x, y, r, 255, 255, a, u, v};
}

// Every texel different, with clear texels and every kind of alpha among them.
Picture texture(int w, int h, bool opaque, unsigned seed) {
    // A fixed seed makes the same picture on every run, so a failure can be repeated.
    std::mt19937 rng(seed);
    Picture p(w, h);
    for (uint32_t& t : p.pixels) {
        // Listing 0 twice makes at least two texels in seven fully clear on average, while 1, 128
        // and 254 are values where a rounding difference in a blend can show. The colour bits stay
        // random even under alpha 0.
        const uint32_t kinds[7] = {0, 0, 1, 128, 254, 255, static_cast<uint32_t>(rng() & 255u)};
        const uint32_t a = opaque ? 255u : kinds[rng() % 7];
        t = (rng() & 0xffffffu) | (a << 24);
    }
    markShown(p, 0, h);
    return p;
}

// Seeded alike on each call, so the expected and the drawn frame start from equal pixels. Noise
// rather than one flat colour lets a blend with the wrong pixel, or a pixel left undrawn, show up
// in the comparison.
Picture backdrop() {
    Picture p(kW, kH);
    std::mt19937 rng(7);
    for (uint32_t& v : p.pixels) v = rng() | 0xff000000u;
    return p;
}

// What the frame device does with one draw.
void drawThrough(ResampleCache& cache, Bands& bands, Picture& frame, const Picture& tex, Blend blend, ClipRect clip,
                 const std::vector<Corner>& c, const std::vector<int>& idx, bool& copied) {
    // Asked once, before the bands start, because the threads share the one plan. It is acted on
    // in one of three ways: without from, the draw goes straight to the frame; with from and fill,
    // the kept picture is made and then copied; with from alone, it is just copied.
    const ResampleCache::Plan plan =
        cache.plan(tex, blend, clip, c.data(), static_cast<int>(c.size()), idx.data(), static_cast<int>(idx.size()));
    copied = plan.from != nullptr;
    bands.run(frame.height, [&](Rows rows) {
        if (!plan.from) {
            fillTriangles(frame, clip, &tex, blend, c.data(), static_cast<int>(c.size()), idx.data(),
                          static_cast<int>(idx.size()), rows);
            return;
        }
        // Filled with Blend::Copy whatever blend the draw has, so what is kept does not depend on
        // the frame under it; the real blend comes with the copy below. Within a band the fill
        // must come first, since the copy needs the rows it has just written.
        if (plan.fill)
            fillTriangles(*plan.fill, clip, &tex, Blend::Copy, c.data(), static_cast<int>(c.size()), idx.data(),
                          static_cast<int>(idx.size()), rows);
        copyTriangles(frame, clip, *plan.from, blend, c.data(), static_cast<int>(c.size()), idx.data(),
                      static_cast<int>(idx.size()), rows);
    });
    // Told after the run, when the bands have written their rows. Ending the frame here as well
    // makes one call of this helper count as a whole frame with a single draw.
    cache.filled();
    cache.endFrame();
}

}  // namespace

TEST(ResampleCache, ARepeatedDrawGivesTheSamePixelsAsDrawingItAgain) {
    const Picture opaque = texture(680, 500, true, 1), shaped = texture(480, 440, false, 2), small = texture(100, 100, true, 6);
    const ClipRect whole{0, 0, kW, kH};
    struct Case {
        const char* name;
        const Picture* tex;
        Blend blend;
        ClipRect clip;
        std::vector<Corner> corners;
        std::vector<int> indices;
        // Whether the cache should take the draw on. The narrower clip case spreads 0.8 of 680
        // texels, 544, over 540 pixels, so it has to be resampled and is kept; the one-texel case
        // puts 540 texels on 540 pixels and is not.
        bool cached;
    };
    const std::vector<Case> cases = {
        {"opaque backdrop scaled to cover", &opaque, Blend::Copy, whole,
         {corner(-20.3f, 0, 0, 0), corner(560.4f, 0, 1, 0), corner(-20.3f, 400, 0, 1), corner(560.4f, 400, 1, 1)},
         {0, 1, 2, 2, 1, 3}, true},
        {"backdrop under a narrower clip", &opaque, Blend::Copy, ClipRect{40, 30, 500, 370},
         {corner(0, 0, 0.1f, 0), corner(540, 0, 0.9f, 0), corner(0, 400, 0.1f, 1), corner(540, 400, 0.9f, 1)},
         {0, 1, 2, 2, 1, 3}, true},
        {"turned half-transparent picture, corners off the pixel grid", &shaped, Blend::Over, whole,
         {corner(139.05f, 369.48f, 0, 1), corner(231.1f, 394.14f, 1, 1), corner(229.49f, 31.97f, 0, 0),
          corner(321.53f, 56.64f, 1, 0)},
         {0, 1, 2, 2, 1, 3}, true},
        {"tinted and fading, blended", &shaped, Blend::Over, whole,
         {corner(10.5f, 10.5f, 0, 0, 200, 180), corner(400.5f, 10.5f, 1, 0, 200, 180), corner(10.5f, 390, 0, 1, 200, 180),
          corner(400.5f, 390, 1, 1, 200, 180)},
         {0, 1, 2, 2, 1, 3}, true},
        {"corner colours that vary", &shaped, Blend::Over, whole,
         {corner(0, 0, 0, 0, 0, 255), corner(500, 0, 1, 0, 255, 100), corner(0, 400, 0, 1, 90, 10),
          corner(500, 400, 1, 1, 255, 255)},
         {0, 1, 2, 2, 1, 3}, true},
        // Not worth keeping, or not one quad a pixel can be read back from once:
        {"one texel a pixel already", &opaque, Blend::Copy, whole,
         {corner(0, 0, 0, 0), corner(540, 0, 540.f / 680, 0), corner(0, 400, 0, 400.f / 500), corner(540, 400, 540.f / 680, 400.f / 500)},
         {0, 1, 2, 2, 1, 3}, false},
        {"too small", &shaped, Blend::Over, whole,
         {corner(10, 10, 0, 0), corner(100, 10, 1, 0), corner(10, 200, 0, 1), corner(100, 200, 1, 1)},
         {0, 1, 2, 2, 1, 3}, false},
        {"two overlapping quads in one draw", &shaped, Blend::Over, whole,
         {corner(0, 0, 0, 0), corner(400, 0, 1, 0), corner(0, 400, 0, 1), corner(400, 400, 1, 1), corner(100, 0, 0, 0),
          corner(500, 0, 1, 0), corner(100, 400, 0, 1), corner(500, 400, 1, 1)},
         {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}, false},
        {"drawn larger than the picture is", &small, Blend::Copy, whole,
         {corner(0, 0, 0, 0), corner(540, 0, 1, 0), corner(0, 400, 0, 1), corner(540, 400, 1, 1)},
         {0, 1, 2, 2, 1, 3}, true},
        {"added light", &shaped, Blend::Additive, whole,
         {corner(0, 0, 0, 0), corner(500, 0, 1, 0), corner(0, 400, 0, 1), corner(500, 400, 1, 1)},
         {0, 1, 2, 2, 1, 3}, false},
    };
    // One thread, then three, among which 400 rows do not divide evenly.
    for (int threads : {1, 3}) {
        Bands bands(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            Picture expected = backdrop();
            // The reference is drawn in one go, with neither cache nor bands.
            fillTriangles(expected, c.clip, c.tex, c.blend, c.corners.data(), static_cast<int>(c.corners.size()),
                          c.indices.data(), static_cast<int>(c.indices.size()));
            // A new cache for each case, so that frame 0 is the first time the draw is seen.
            ResampleCache cache(size_t{kW} * kH);
            for (int frame = 0; frame < 4; ++frame) {
                // Started afresh each frame: a blended draw on top of the last result would add up
                // and no longer match.
                Picture got = backdrop();
                bool copied = false;
                drawThrough(cache, bands, got, *c.tex, c.blend, c.clip, c.corners, c.indices, copied);
                // A mismatch ends the test at once instead of being reported again for the frames
                // and cases after it.
                ASSERT_EQ(got.pixels, expected.pixels) << "frame " << frame;
                // Kept from the second time it comes.
                EXPECT_EQ(copied, c.cached && frame > 0) << "frame " << frame;
            }
            // Four equal draws must leave one entry, not one per frame, and a draw that was turned
            // down must leave none.
            EXPECT_EQ(cache.drawsKept(), c.cached ? 1u : 0u);
        }
    }
}

TEST(ResampleCache, NothingStaleAfterThePictureChangesOrGoes) {
    Bands bands(2);
    Picture tex = texture(600, 450, true, 3);
    const std::vector<Corner> quad = {corner(0, 0, 0, 0), corner(540, 0, 1, 0), corner(0, 400, 0, 1),
                                      corner(540, 400, 1, 1)};
    const std::vector<int> idx(kQuadOrder, kQuadOrder + 6);
    const ClipRect whole{0, 0, kW, kH};
    // Captures tex by reference, so it draws the picture as it is at the time of the call, with
    // any change made since.
    auto direct = [&] {
        Picture p = backdrop();
        fillTriangles(p, whole, &tex, Blend::Copy, quad.data(), 4, idx.data(), 6);
        return p;
    };
    ResampleCache cache(size_t{kW} * kH);
    bool copied = false;
    for (int frame = 0; frame < 3; ++frame) {
        Picture got = backdrop();
        drawThrough(cache, bands, got, tex, Blend::Copy, whole, quad, idx, copied);
    }
    // Without a kept copy at this point the checks for stale pixels would prove nothing.
    ASSERT_TRUE(copied);

    // New pixels in the same picture (an upload marks them): drawn from the picture again.
    std::fill(tex.pixels.begin(), tex.pixels.begin() + 3000, 0xff00ff00u);
    // The 3000 texels written are the first 5 rows of 600, but the whole height is marked.
    markShown(tex, 0, tex.height);
    Picture got = backdrop();
    drawThrough(cache, bands, got, tex, Blend::Copy, whole, quad, idx, copied);
    // After the change the draw counts as new: this frame is drawn directly and must show the new
    // texels. Copying has to be back by the end of the next two frames.
    EXPECT_FALSE(copied);
    EXPECT_EQ(got.pixels, direct().pixels);
    for (int frame = 0; frame < 2; ++frame) {
        got = backdrop();
        drawThrough(cache, bands, got, tex, Blend::Copy, whole, quad, idx, copied);
        EXPECT_EQ(got.pixels, direct().pixels);
    }
    EXPECT_TRUE(copied);

    // The picture goes: what was kept of it goes too (its block is used again); unused draws
    // age out after a while; short of memory, everything goes.
    const size_t held = cache.keptPixels();
    cache.forget(&tex);
    EXPECT_EQ(cache.drawsKept(), 0u);
    for (int frame = 0; frame < 3; ++frame) {
        got = backdrop();
        drawThrough(cache, bands, got, tex, Blend::Copy, whole, quad, idx, copied);
        EXPECT_EQ(got.pixels, direct().pixels);
    }
    EXPECT_EQ(cache.drawsKept(), 1u);
    EXPECT_EQ(cache.keptPixels(), held);
    // No draw comes in these 40 frames, so the entry goes unused and must be dropped by the end of
    // them.
    for (int frame = 0; frame < 40; ++frame) cache.endFrame();
    EXPECT_EQ(cache.drawsKept(), 0u);
    // Ageing is judged by the number of draws; that no pixels are held is required once clear()
    // has run.
    cache.clear();
    EXPECT_EQ(cache.keptPixels(), 0u);
}

TEST(ResampleCache, KeepsWithinItsBudget) {
    Bands bands(1);
    const Picture a = texture(420, 420, true, 4), b = texture(420, 420, true, 5);
    const std::vector<int> idx(kQuadOrder, kQuadOrder + 6);
    const ClipRect whole{0, 0, kW, kH};
    const std::vector<Corner> left = {corner(0, 0, 0, 0), corner(400, 0, 1, 0), corner(0, 400, 0, 1),
                                      corner(400, 400, 1, 1)};
    // Shifted by 140 so that it ends at the frame's right edge, 540, and overlaps the left quad
    // from 140 to 400. The order of the two draws therefore shows in the pixels.
    const std::vector<Corner> right = {corner(140, 0, 0, 0), corner(540, 0, 1, 0), corner(140, 400, 0, 1),
                                       corner(540, 400, 1, 1)};
    // Room for one of the two: the other is drawn as it comes, every frame, and stays right.
    ResampleCache cache(400 * 400 + 100);
    Picture expected = backdrop();
    fillTriangles(expected, whole, &a, Blend::Copy, left.data(), 4, idx.data(), 6);
    fillTriangles(expected, whole, &b, Blend::Copy, right.data(), 4, idx.data(), 6);
    int copies = 0;
    for (int frame = 0; frame < 4; ++frame) {
        Picture got = backdrop();
        bool first = false, second = false;
        // Both draws belong to one frame, so filled() and endFrame() come once, after the loop.
        // The tuples hold pointers so that the flags can be set through them.
        for (const auto& [tex, quad, copied] : {std::tuple{&a, &left, &first}, std::tuple{&b, &right, &second}}) {
            const ResampleCache::Plan plan = cache.plan(*tex, Blend::Copy, whole, quad->data(), 4, idx.data(), 6);
            *copied = plan.from != nullptr;
            if (plan.fill) fillTriangles(*plan.fill, whole, tex, Blend::Copy, quad->data(), 4, idx.data(), 6);
            if (plan.from) copyTriangles(got, whole, *plan.from, Blend::Copy, quad->data(), 4, idx.data(), 6);
            else fillTriangles(got, whole, tex, Blend::Copy, quad->data(), 4, idx.data(), 6);
        }
        cache.filled();
        cache.endFrame();
        ASSERT_EQ(got.pixels, expected.pixels) << "frame " << frame;
        EXPECT_LE(cache.keptPixels(), size_t{400 * 400 + 100});
        copies += first + second;
        // Two quads of 160,000 pixels need 320,000, and the budget is 160,100.
        EXPECT_FALSE(first && second);
    }
    // None in frame 0, where both draws are new, then one in each of frames 1 to 3.
    EXPECT_EQ(copies, 3);
}
