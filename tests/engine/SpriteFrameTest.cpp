// Sprite frames, frame animation and the purge of unused cached pictures.
#include <gtest/gtest.h>

#include "DrawingSupport.h"
#include "engine/action/Action.h"
#include "engine/io/Image.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {
void step(int frames) {
    for (int i = 0; i < frames; ++i) Director::getInstance()->stepFrame(1.0 / 60);
}
}  // namespace

TEST_F(DrawingTest, SpriteFromAnImageInMemoryAndChangedAtRunTime) {
    std::vector<uint8_t> px(8 * 4 * 4, 255);  // 8x4 white
    RefPtr<Image> image(new Image(8, 4, px));
    auto s = Sprite::createWithImage(image);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
    s->setPosition(50, 50);
    s->setScale(5);
    scene->addChild(s);
    EXPECT_TRUE(near(drawAndProbe(50, 50), {255, 255, 255, 255}));
    s->setTexture(solid(2, 2, {0, 0, 255, 255}));
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    EXPECT_TRUE(near(drawAndProbe(50, 50), {0, 0, 255, 255}));
    EXPECT_TRUE(near(probe(50, 58), kBlack, 0));  // the new picture is smaller
    RefPtr<Image> broken(new Image(3, 3, std::vector<uint8_t>(5)));
    EXPECT_FALSE(Sprite::createWithImage(broken));
    EXPECT_FALSE(Sprite::createWithImage(nullptr));
}

TEST_F(DrawingTest, RotatedAndTrimmedFramesDrawUpright) {
    // An atlas holding a 10x20 picture (top half red, bottom half green) turned a quarter
    // clockwise into a 20x10 region: red on the right.
    auto atlas = texture(30, 10, [](int x, int) {
        if (x < 10) return Color4B(255, 255, 255, 255);
        return x >= 20 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
    });
    // Trimmed from a 20x20 picture, moved 5 right of its centre.
    auto frame = SpriteFrame::create(atlas, Rect(10, 0, 10, 20), true, Vec2(5, 0), Size(20, 20));
    auto s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(20, 20));
    s->setAnchorPoint({0, 0});
    s->setPosition(40, 40);
    s->setScale(2);  // 40x40 box from (40,40); the trimmed part is x 60..80, y 40..80
    scene->addChild(s);
    backend->draw();
    EXPECT_TRUE(near(probe(70, 70), {255, 0, 0, 255}));
    EXPECT_TRUE(near(probe(70, 50), {0, 255, 0, 255}));
    EXPECT_TRUE(near(probe(55, 60), kBlack, 0));  // trimmed away
    EXPECT_TRUE(near(probe(85, 60), kBlack, 0));
}

TEST_F(DrawingTest, FrameAnimationStepsOnGameTimeAndRestoresThePicture) {
    auto a = SpriteFrame::create(solid(4, 4, {255, 0, 0, 255}));
    auto b = SpriteFrame::create(solid(4, 4, {0, 255, 0, 255}));
    auto c = SpriteFrame::create(solid(4, 4, {0, 0, 255, 255}));
    auto start = SpriteFrame::create(solid(4, 4, {255, 255, 255, 255}));
    auto s = Sprite::createWithSpriteFrame(start);
    s->setScale(10);
    s->setPosition(50, 50);
    scene->addChild(s);
    auto anim = Animation::create({a, b, c}, 0.3f);
    auto action = RepeatForever::create(Animate::create(anim));
    s->runAction(action);
    step(1);
    EXPECT_TRUE(s->isFrameDisplayed(a));
    step(17);  // 0.3 s in: the second picture
    EXPECT_TRUE(s->isFrameDisplayed(b));
    step(18);
    EXPECT_TRUE(s->isFrameDisplayed(c));
    step(18);  // 0.9 s: round again
    EXPECT_TRUE(s->isFrameDisplayed(a));
    EXPECT_TRUE(near(drawAndProbe(50, 50), {255, 0, 0, 255}));
    step(20);
    s->stopAction(action);
    EXPECT_TRUE(s->isFrameDisplayed(start));
    EXPECT_TRUE(near(drawAndProbe(50, 50), {255, 255, 255, 255}));

    // A single run ends on its own after its duration and also gives the picture back.
    s->runAction(Animate::create(Animation::create({a, b}, 0.5f)));
    step(59);
    EXPECT_TRUE(s->isFrameDisplayed(b));
    step(1);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(s->isFrameDisplayed(start));
}

TEST_F(DrawingTest, PurgeDropsOnlyUnusedTexturesAndFrames) {
    auto* textures = TextureCache::getInstance();
    auto* frames = SpriteFrameCache::getInstance();
    textures->removeAllTextures();
    frames->removeSpriteFrames();
    std::vector<uint8_t> px(4 * 4 * 4, 200);
    Image img(4, 4, px);
    Texture2D* kept = textures->addImage(img, "icon:kept");
    Texture2D* viaFrame = textures->addImage(img, "icon:frame");
    textures->addImage(img, "icon:dropped");
    EXPECT_EQ(textures->addImage(img, "icon:kept"), kept);  // cached under its key
    auto sprite = Sprite::createWithTexture(kept);
    frames->addSpriteFrame(SpriteFrame::create(viaFrame), "unused_frame");
    frames->addSpriteFrame(SpriteFrame::create(kept), "used_frame");
    auto holder = Sprite::createWithSpriteFrameName("used_frame");
    ASSERT_TRUE(holder);

    director()->purgeCachedData();
    EXPECT_EQ(textures->getTextureForKey("icon:kept"), kept);
    EXPECT_EQ(textures->getTextureForKey("icon:frame"), nullptr);  // its only frame went first
    EXPECT_EQ(textures->getTextureForKey("icon:dropped"), nullptr);
    EXPECT_TRUE(frames->hasSpriteFrame("used_frame"));
    EXPECT_FALSE(frames->hasSpriteFrame("unused_frame"));
    EXPECT_FALSE(Sprite::createWithSpriteFrameName("unused_frame"));
    EXPECT_FALSE(Sprite::create("no/such/picture.png"));
}
