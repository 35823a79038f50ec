// Pixel probes of the render backend and the drawing nodes on a 100x100 headless frame.
#include <gtest/gtest.h>


#include "DrawingSupport.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {
// Left half white, right half mid grey, so orientation and tint both show.
RefPtr<Texture2D> halves(int w, int h) {
    return DrawingTest::texture(w, h, [w](int x, int) {
        return x < w / 2 ? Color4B(255, 255, 255, 255) : Color4B(128, 128, 128, 255);
    });
}
}  // namespace

TEST_F(DrawingTest, RotatedScaledTintedHalfTransparentSprite) {
    // 20x10 picture, scaled 2: 40x20; turned 90 degrees clockwise about (50,50) it stands
    // 20 wide and 40 high, its left half on top.
    auto s = Sprite::createWithTexture(halves(20, 10));
    s->setPosition(50, 50);
    s->setScale(2);
    s->setRotation(90);
    s->setColor({255, 0, 0});
    s->setOpacity(128);
    scene->addChild(s);
    backend->draw();
    EXPECT_TRUE(near(probe(50, 62), {128, 0, 0, 255}));  // white half, red tint, half over black
    EXPECT_TRUE(near(probe(50, 38), {64, 0, 0, 255}));   // grey half
    EXPECT_TRUE(near(probe(42, 68), {128, 0, 0, 255}));  // near a corner, still inside
    EXPECT_TRUE(near(probe(65, 50), kBlack, 0));         // inside only if unrotated
    EXPECT_TRUE(near(probe(50, 75), kBlack, 0));
    EXPECT_TRUE(near(probe(35, 50), kBlack, 0));
}

TEST_F(DrawingTest, FlipsByNegativeScaleAndFlags) {
    struct Case { float scaleX; bool flipX; bool whiteOnLeft; };
    for (Case c : {Case{1, false, true}, Case{-1, false, false}, Case{1, true, false}, Case{-1, true, true}}) {
        scene->removeAllChildren();
        auto s = Sprite::createWithTexture(halves(40, 20));
        s->setPosition(50, 50);
        s->setScaleX(c.scaleX);
        s->setFlippedX(c.flipX);
        scene->addChild(s);
        backend->draw();
        Color4B left = probe(40, 50), right = probe(60, 50);
        SCOPED_TRACE(testing::Message() << "scaleX " << c.scaleX << " flipX " << c.flipX);
        EXPECT_TRUE(near(c.whiteOnLeft ? left : right, {255, 255, 255, 255}));
        EXPECT_TRUE(near(c.whiteOnLeft ? right : left, {128, 128, 128, 255}));
    }
}

TEST_F(DrawingTest, ChildrenDrawInZOrderAndNegativeZBelowParent) {
    // The parent's own picture is blue in its texture (a node colour would tint the children).
    auto parent = Sprite::createWithTexture(solid(60, 60, {0, 0, 255, 255}));
    parent->setAnchorPoint({0, 0});
    parent->setPosition(20, 20);
    scene->addChild(parent);
    auto below = LayerColor::create({0, 255, 0, 255}, 80, 80);  // green, behind the parent
    below->setPosition(-10, -10);
    parent->addChild(below, -1);
    auto top = LayerColor::create({255, 0, 0, 255}, 20, 20);  // red, added first but z 2
    parent->addChild(top, 2);
    auto middle = LayerColor::create({255, 255, 0, 255}, 40, 40);  // yellow, z 1
    parent->addChild(middle, 1);
    backend->draw();
    EXPECT_TRUE(near(probe(15, 15), {0, 255, 0, 255}));    // only the negative-z child reaches here
    EXPECT_TRUE(near(probe(70, 70), {0, 0, 255, 255}));    // parent over its negative child
    EXPECT_TRUE(near(probe(50, 50), {255, 255, 0, 255}));  // z 1 over the parent
    EXPECT_TRUE(near(probe(30, 30), {255, 0, 0, 255}));    // z 2 over z 1, whatever the order of adding
}

TEST_F(DrawingTest, OpacityAndColourCascadeToTheSubtree) {
    auto parent = Node::create();
    parent->setOpacity(128);
    parent->setColor({255, 0, 255});
    scene->addChild(parent);
    auto child = LayerColor::create({255, 255, 255, 128}, 100, 100);
    parent->addChild(child);
    // white x magenta, alpha 128 x 128 / 255 = 64, over black
    EXPECT_TRUE(near(drawAndProbe(50, 50), {64, 0, 64, 255}));
    parent->setVisible(false);
    EXPECT_TRUE(near(drawAndProbe(50, 50), kBlack, 0));
}

TEST_F(DrawingTest, ConsecutiveDrawsOfOneTextureAreOneBatch) {
    auto a = solid(4, 4, {255, 255, 255, 255});
    auto b = solid(4, 4, {255, 0, 0, 255});
    for (int i = 0; i < 10; ++i) {
        auto s = Sprite::createWithTexture(a);
        s->setPosition(static_cast<float>(5 + i * 9), 50);
        s->setRotation(static_cast<float>(i * 10));
        scene->addChild(s);
    }
    backend->draw();
    EXPECT_EQ(director()->getRenderer()->getBatchCount(), 1u);
    EXPECT_TRUE(near(probe(5, 50), {255, 255, 255, 255}));
    EXPECT_TRUE(near(probe(86, 50), {255, 255, 255, 255}));

    // Alternating textures keep scene order: every change of texture is a new batch.
    scene->removeAllChildren();
    for (int i = 0; i < 6; ++i) {
        auto s = Sprite::createWithTexture(i % 2 ? b : a);
        s->setScale(20);
        s->setPosition(50, 50);
        scene->addChild(s);
    }
    backend->draw();
    EXPECT_EQ(director()->getRenderer()->getBatchCount(), 6u);
    EXPECT_TRUE(near(probe(50, 50), {255, 0, 0, 255}));  // the last one drawn is on top
}

TEST_F(DrawingTest, AdditiveBlendAddsLight) {
    auto tex = solid(8, 8, {100, 50, 10, 255});
    for (BlendMode mode : {BlendMode::Additive, BlendMode::Additive}) {
        auto s = Sprite::createWithTexture(tex);
        s->setScale(10);
        s->setPosition(50, 50);
        s->setBlendMode(mode);
        scene->addChild(s);
    }
    auto bg = LayerColor::create({20, 20, 20, 255});
    scene->addChild(bg, -1);
    EXPECT_TRUE(near(drawAndProbe(50, 50), {220, 120, 40, 255}));
    // Normal blending of the same pictures just covers.
    for (auto& c : scene->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(c.get())) s->setBlendMode(BlendMode::Normal);
    EXPECT_TRUE(near(drawAndProbe(50, 50), {100, 50, 10, 255}));

    // Untextured fills add light too.
    scene->removeAllChildren();
    Renderer* r = director()->getRenderer();
    Vertex quad[4] = {{{0, 0}, {0, 0}, {100, 50, 10, 255}},
                      {{100, 0}, {0, 0}, {100, 50, 10, 255}},
                      {{0, 100}, {0, 0}, {100, 50, 10, 255}},
                      {{100, 100}, {0, 0}, {100, 50, 10, 255}}};
    r->beginFrame({20, 20, 20, 255});
    r->drawQuad(nullptr, quad, BlendMode::Additive);
    r->drawQuad(nullptr, quad, BlendMode::Additive);
    r->endFrame();
    int w = 0, h = 0;
    auto px = r->readPixels(w, h);
    size_t at = (static_cast<size_t>(h - 50) * w + 50) * 4;
    EXPECT_TRUE(near({px[at], px[at + 1], px[at + 2], px[at + 3]}, {220, 120, 40, 255}));
}

TEST_F(DrawingTest, ClipRectanglesNestAndAnEmptyClipDrawsNothing) {
    Renderer* r = director()->getRenderer();
    Vertex full[4] = {{{0, 0}, {0, 0}, {255, 255, 255, 255}},
                      {{100, 0}, {0, 0}, {255, 255, 255, 255}},
                      {{0, 100}, {0, 0}, {255, 255, 255, 255}},
                      {{100, 100}, {0, 0}, {255, 255, 255, 255}}};
    r->beginFrame(kBlack);
    r->pushClip(Rect(10, 10, 50, 30));  // x 10..60, y 10..40
    r->pushClip(Rect(40, 0, 60, 100));  // intersected: x 40..60, y 10..40
    r->drawQuad(nullptr, full);
    r->popClip();
    r->pushClip(Rect(80, 80, 0, 10));  // nothing left inside
    r->drawQuad(nullptr, full);
    r->popClip();
    r->popClip();
    r->pushClip(Rect(0, 90, 10, 10));
    r->drawQuad(nullptr, full);
    r->popClip();
    r->endFrame();
    EXPECT_TRUE(near(probe(50, 25), {255, 255, 255, 255}));
    EXPECT_TRUE(near(probe(30, 25), kBlack, 0));  // inside the outer clip only
    EXPECT_TRUE(near(probe(50, 45), kBlack, 0));
    EXPECT_TRUE(near(probe(85, 85), kBlack, 0));  // the empty clip let nothing through
    EXPECT_TRUE(near(probe(5, 95), {255, 255, 255, 255}));  // y up: the top-left corner
    EXPECT_TRUE(near(probe(5, 5), kBlack, 0));
}

TEST_F(DrawingTest, RenderTargetKeepsOrientationWhenDrawnBack) {
    Renderer* r = director()->getRenderer();
    auto target = Texture2D::createRenderTarget(50, 50);
    ASSERT_TRUE(target);
    Color4B red{255, 0, 0, 255};
    // Red over the bottom half of the target.
    Vertex bottom[4] = {{{0, 0}, {0, 0}, red}, {{50, 0}, {0, 0}, red}, {{0, 25}, {0, 0}, red}, {{50, 25}, {0, 0}, red}};
    r->beginFrame(kBlack);
    r->pushTarget(target, {0, 0, 255, 255});
    EXPECT_EQ(r->getTargetSize(), Size(50, 50));
    r->drawQuad(nullptr, bottom);
    r->popTarget();
    // The target drawn over the whole frame as a picture.
    Color4B w{255, 255, 255, 255};
    Vertex quad[4] = {{{0, 0}, {0, 1}, w}, {{100, 0}, {1, 1}, w}, {{0, 100}, {0, 0}, w}, {{100, 100}, {1, 0}, w}};
    r->drawQuad(target, quad);
    r->endFrame();
    EXPECT_TRUE(near(probe(50, 20), red));
    EXPECT_TRUE(near(probe(50, 80), {0, 0, 255, 255}));
}

TEST_F(DrawingTest, TexturesSurviveAChangeOfRenderer) {
    // The cache outlives backends (tests, a recreated window): the picture is uploaded again.
    auto tex = solid(4, 4, {0, 200, 0, 255});
    auto s = Sprite::createWithTexture(tex);
    s->setScale(10);
    s->setPosition(50, 50);
    scene->addChild(s);
    EXPECT_TRUE(near(drawAndProbe(50, 50), {0, 200, 0, 255}));
    backend.reset();
    backend = std::make_unique<HeadlessBackend>(Size(kW, kH));
    EXPECT_TRUE(near(drawAndProbe(50, 50), {0, 200, 0, 255}));
    // New pixels reach the backend too.
    std::vector<uint8_t> blue(4 * 4 * 4);
    for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    ASSERT_TRUE(tex->updatePixels(blue));
    EXPECT_TRUE(near(drawAndProbe(50, 50), {0, 0, 255, 255}));
}

TEST_F(DrawingTest, ScreenshotIsADecodablePngOfTheFrameSize) {
    auto layer = LayerColor::create({10, 200, 30, 255}, 50, 100);
    scene->addChild(layer);
    backend->frame();
    std::string path = ::testing::TempDir() + "drawing_shot.png";
    ASSERT_TRUE(backend->saveScreenshot(path));
    auto image = enginetest::decodeFile(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), kW);
    EXPECT_EQ(image->getHeight(), kH);
    const auto& px = image->getPixels();
    EXPECT_TRUE(near({px[0], px[1], px[2], px[3]}, {10, 200, 30, 255}, 0));  // top-left: the layer
    size_t right = (kW - 1) * 4;
    EXPECT_TRUE(near({px[right], px[right + 1], px[right + 2], px[right + 3]}, kBlack, 0));
    EXPECT_FALSE(backend->saveScreenshot("/nonexistent-dir/x.png"));
}

// The frame's clear is left out only when an opaque picture fills every pixel whole: one that
// reaches just the centres of the edge pixels hides what was drawn before it but leaves its last
// column and row to the clear, not to the frame before.
TEST_F(DrawingTest, TheClearIsLeftOutOnlyUnderAPictureOverEveryWholePixel) {
    const Color4B white(255, 255, 255, 255), red(200, 30, 40, 255), black(0, 0, 0, 255);
    auto whole = Sprite::createWithTexture(solid(kW, kH, white));
    whole->setAnchorPoint(Vec2(0, 0));
    scene->addChild(whole);
    EXPECT_EQ(drawAndProbe(kW - 1, 0), white);

    whole->removeFromParent();
    auto under = Sprite::createWithTexture(solid(10, 10, Color4B(0, 255, 0, 255)));
    under->setPosition(kW - 1, 50);  // hidden by the picture drawn after it
    scene->addChild(under);
    auto nearly = Sprite::createWithTexture(solid(kW - 1, kH - 1, red));
    nearly->setAnchorPoint(Vec2(0, 0));
    nearly->setPosition(0.5f, 0.5f);
    scene->addChild(nearly);
    backend->draw();
    EXPECT_EQ(probe(50, 50), red);
    EXPECT_EQ(probe(kW - 1, 50), black) << "the last column shows the clear";
    EXPECT_EQ(probe(50, 0), black) << "so does the bottom row";

    nearly->removeFromParent();
    under->removeFromParent();
    auto again = Sprite::createWithTexture(solid(kW, kH, red));
    again->setAnchorPoint(Vec2(0, 0));
    scene->addChild(again);
    backend->draw();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{kW - 1, kH - 1}, std::pair{kW - 1, 0}}) EXPECT_EQ(probe(x, y), red);
}
