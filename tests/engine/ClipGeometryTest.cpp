// Geometry is cut to the target and the clip before it is filled: what stays looks as before,
// what lies outside costs nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "DrawingSupport.h"
#include "engine/scene/ClipGeometry.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {
Vertex vtx(float x, float y, float u, float v, Color4B c = Color4B(255, 255, 255, 255)) { return {{x, y}, {u, v}, c}; }
}  // namespace

TEST(ClipGeometry, TriangleKeepsTheAreaInsideAndInterpolatesAlongTheCut) {
    // A right triangle with its legs on the axes: u runs with x, v with y, red fades with x.
    Vertex a = vtx(0, 0, 0, 0, {0, 0, 0, 255}), b = vtx(100, 0, 1, 0, {200, 0, 0, 255}), c = vtx(0, 100, 0, 1, {0, 0, 0, 255});
    struct Case { Rect rect; float area; };
    for (Case k : {Case{{0, 0, 100, 100}, 5000}, Case{{0, 0, 50, 100}, 3750}, Case{{50, 50, 50, 50}, 0},
                   Case{{-20, -20, 40, 40}, 400}, Case{{200, 0, 10, 10}, 0}, Case{{10, 10, 10, 10}, 100}}) {
        SCOPED_TRACE(testing::Message() << k.rect.minX() << "," << k.rect.minY() << " " << k.rect.size.width);
        std::vector<Vertex> out;
        float kept = clipTriangle(a, b, c, k.rect, out);
        EXPECT_NEAR(kept, k.area, 0.5f);
        EXPECT_EQ(out.size() % 3, 0u);
        for (const Vertex& v : out) {
            EXPECT_GE(v.position.x, k.rect.minX() - 1e-3f);
            EXPECT_LE(v.position.x, k.rect.maxX() + 1e-3f);
            EXPECT_GE(v.position.y, k.rect.minY() - 1e-3f);
            EXPECT_LE(v.position.y, k.rect.maxY() + 1e-3f);
            EXPECT_NEAR(v.uv.x, v.position.x / 100, 1e-4f);  // the picture does not slide
            EXPECT_NEAR(v.uv.y, v.position.y / 100, 1e-4f);
            EXPECT_NEAR(v.color.r, v.position.x * 2, 1.0f);
        }
    }
}

TEST(ClipGeometry, AxisAlignedQuadsStayQuadsMirroredOrNot) {
    // bottom-left, bottom-right, top-left, top-right; v runs down the picture as y goes up.
    Vertex plain[4] = {vtx(-50, 0, 0, 1), vtx(50, 0, 1, 1), vtx(-50, 100, 0, 0), vtx(50, 100, 1, 0)};
    Vertex mirrored[4] = {vtx(50, 0, 0, 1), vtx(-50, 0, 1, 1), vtx(50, 100, 0, 0), vtx(-50, 100, 1, 0)};
    Vertex turned[4] = {vtx(0, 0, 0, 0), vtx(10, 0, 0, 1), vtx(0, 10, 1, 0), vtx(10, 10, 1, 1)};
    EXPECT_TRUE(isAxisAlignedQuad(plain));
    EXPECT_TRUE(isAxisAlignedQuad(mirrored));
    EXPECT_FALSE(isAxisAlignedQuad(turned));  // stored a quarter turn in its atlas
    Rect frame(0, 0, 100, 50);
    Vertex out[4];
    ASSERT_TRUE(clipAxisAlignedQuad(plain, frame, out));
    EXPECT_EQ(out[0].position, Vec2(0, 0));
    EXPECT_EQ(out[3].position, Vec2(50, 50));
    EXPECT_NEAR(out[0].uv.x, 0.5f, 1e-5f);
    EXPECT_NEAR(out[3].uv.y, 0.5f, 1e-5f);
    ASSERT_TRUE(clipAxisAlignedQuad(mirrored, frame, out));
    EXPECT_EQ(out[0].position, Vec2(50, 0));  // still the picture's left edge, on the right
    EXPECT_NEAR(out[0].uv.x, 0.0f, 1e-5f);
    EXPECT_NEAR(out[1].uv.x, 0.5f, 1e-5f);
    EXPECT_FALSE(clipAxisAlignedQuad(plain, Rect(60, 0, 10, 10), out));
}

// A sprite moved partly out of the frame shows exactly the pixels it showed inside it, moved
// along, and the renderer fills only what shows.
TEST_F(DrawingTest, SpritesCutAtTheFrameEdgeLookTheSameAndFillOnlyWhatShows) {
    // A gradient picture (red along x, green along y) with a half-transparent band.
    auto picture = texture(32, 32, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 90, y > 24 ? 128 : 255);
    });
    struct Case { float scale; float rotation; bool flip; bool turned; Vec2 shift; };
    const Case cases[] = {
        {1.0f, 0, false, false, {-60, 0}},   {2.0f, 0, false, false, {-45, -40}}, {1.5f, 0, true, false, {40, 0}},
        {1.3f, 30, false, false, {-50, 30}}, {1.0f, 0, false, true, {0, -60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " rotation " << c.rotation << " flip " << c.flip
                                        << " turned " << c.turned);
        scene->removeAllChildren();
        auto s = Sprite::createWithTexture(picture, Rect(0, 0, 32, 32), c.turned);
        s->setScale(c.scale);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flip);
        s->setPosition(50, 50);
        scene->addChild(s);
        backend->draw();
        std::vector<uint8_t> inside = backend->pixels();
        DrawStats whole = director()->getRenderer()->getDrawStats();
        s->setPosition(Vec2(50, 50) + c.shift);
        backend->draw();
        std::vector<uint8_t> cut = backend->pixels();
        DrawStats part = director()->getRenderer()->getDrawStats();

        EXPECT_NEAR(part.submittedPixels, whole.submittedPixels, 1.0);
        EXPECT_LT(part.drawnPixels, whole.drawnPixels * 0.8);
        EXPECT_NEAR(part.drawnPixels, part.visiblePixels, 0.5);
        int dx = static_cast<int>(c.shift.x), dy = static_cast<int>(c.shift.y), compared = 0, wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                int ox = x - dx, oy = y + dy;  // pixel rows run from the top
                if (ox < 0 || oy < 0 || ox >= kW || oy >= kH) continue;
                size_t i = (static_cast<size_t>(y) * kW + x) * 4, j = (static_cast<size_t>(oy) * kW + ox) * 4;
                ++compared;
                for (int k = 0; k < 3; ++k)
                    if (std::abs(cut[i + k] - inside[j + k]) > 12) {
                        ++wrong;
                        break;
                    }
            }
        EXPECT_GT(compared, 0);
        EXPECT_LE(wrong, compared / 200) << wrong << " of " << compared << " pixels differ";
    }
}

TEST_F(DrawingTest, NothingOutsideTheFrameOrTheClipReachesTheRasteriser) {
    auto s = Sprite::createWithTexture(solid(20, 20, {255, 255, 255, 255}));
    s->setPosition(150, 50);
    scene->addChild(s);
    backend->draw();
    DrawStats out = director()->getRenderer()->getDrawStats();
    EXPECT_EQ(out.batches, 0u);
    EXPECT_NEAR(out.submittedPixels, 400, 0.5);
    EXPECT_EQ(out.drawnPixels, 0);

    // Inside the frame but half outside a clip.
    s->setPosition(50, 50);
    Renderer* r = director()->getRenderer();
    r->beginFrame(kBlack);
    r->pushClip(Rect(0, 0, 50, 100));
    scene->visit(*r, DrawState{});
    r->popClip();
    r->endFrame();
    DrawStats clipped = r->getDrawStats();
    EXPECT_NEAR(clipped.drawnPixels, 200, 0.5);
    EXPECT_TRUE(near(backend->pixelAt(45, 50), {255, 255, 255, 255}));
    EXPECT_TRUE(near(backend->pixelAt(55, 50), kBlack, 0));
}
