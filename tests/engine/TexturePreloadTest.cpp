// Pictures decoded ahead on the texture cache's worker: cached before they are asked for, the
// same texture whichever way they arrive, missing and broken files, purges, and quitting while
// the worker is busy.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/io/ImageDecodeQueue.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "tests/engine/DrawingSupport.h"
#include "tests/engine/ServicesSupport.h"
#include "tests/engine/TestSupport.h"

using namespace engine;

namespace {

constexpr long kWaitMs = 20'000;  // only a hang reaches this

class TexturePreloadTest : public enginetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        savedRoot = files()->getResourceRoot();
        files()->setResourceRoot(res.path());
        cache()->removeAllTextures();
        cache()->setUnusedKeepBytes(0);
    }
    void TearDown() override {
        cache()->finishPreloading(kWaitMs);
        cache()->removeAllTextures();
        files()->setResourceRoot(savedRoot);
        SceneTest::TearDown();
    }
    static FileUtils* files() { return FileUtils::getInstance(); }
    static TextureCache* cache() { return TextureCache::getInstance(); }

    // A w x h picture whose every pixel tells where it is and which picture it belongs to.
    std::string picture(const std::string& name, int w, int h, uint8_t seed) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + seed);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        std::filesystem::create_directories(std::filesystem::path(res / name).parent_path());
        EXPECT_TRUE(backend::writePng(res / name, w, h, rgba));
        return name;
    }
    // What decoding the file here gives.
    std::vector<uint8_t> decodedHere(const std::string& name) {
        RefPtr<Image> image = Image::loadFile(files()->fullPathForFilename(name));
        return image ? image->getPixels() : std::vector<uint8_t>();
    }

    enginetest::TempDir res;
    std::string savedRoot;
};

TEST_F(TexturePreloadTest, PicturesAreCachedAtTheStartOfAFrameBeforeAnyoneAsks) {
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) names.push_back(picture("scene/p" + std::to_string(i) + ".png", 40 + i, 30, i));
    cache()->preloadImages(names);
    EXPECT_EQ(cache()->getPreloadingCount(), names.size());
    EXPECT_EQ(cache()->getTextureForKey(names[0]), nullptr);  // nothing is cached outside a frame

    ASSERT_TRUE(cache()->finishPreloading(kWaitMs));
    size_t decoded = cache()->getDecodedHereCount();
    for (const auto& name : names) {
        Texture2D* t = cache()->getTextureForKey(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->getPixels(), decodedHere(name)) << name;
        EXPECT_EQ(cache()->addImage(name), t) << name;
    }
    EXPECT_EQ(cache()->getDecodedHereCount(), decoded);

    // Cached or on its way: not read again.
    cache()->preloadImages({names[0], names[0]});
    EXPECT_EQ(cache()->getPreloadingCount(), 0u);
}

TEST_F(TexturePreloadTest, AskingBeforeTheWorkerIsDoneGivesTheSameTextures) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back(picture("big/p" + std::to_string(i) + ".png", 300, 200, i));
    std::vector<std::vector<uint8_t>> expected;
    for (const auto& name : names) expected.push_back(decodedHere(name));

    // Asked for from the last, at once: these are still queued, in the worker's hands or done.
    cache()->preloadImages(names);
    for (size_t i = names.size(); i-- > 0;) {
        Texture2D* t = cache()->addImage(names[i]);
        ASSERT_NE(t, nullptr) << names[i];
        EXPECT_EQ(t->getPixels(), expected[i]) << names[i];
    }
    EXPECT_EQ(cache()->getPreloadingCount(), 0u);
    // Whatever the worker still finishes is not made a second time.
    frames(3);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(cache()->addImage(names[i]), cache()->getTextureForKey(names[i]));
    EXPECT_EQ(cache()->size(), names.size());
}

TEST_F(TexturePreloadTest, MissingAndBrokenFilesAreLoggedOnceAndLeftOut) {
    std::string good = picture("ok.png", 8, 8, 1);
    enginetest::writeFile(res / "broken.png", "\x89PNG\r\n\x1a\n this is no picture");
    // A header that reads (so the decoder itself is handed it), damaged after that: the
    // decoder's own error is left on the worker thread.
    std::string damaged = enginetest::readFile(res / picture("damaged.png", 64, 64, 2));
    for (size_t i = 41; i < damaged.size(); ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x5a);
    enginetest::writeFile(res / "damaged.png", damaged);
    enginetest::LogCapture log;
    cache()->preloadImages({"missing.png", "broken.png", "damaged.png", good});
    EXPECT_EQ(cache()->getPreloadingCount(), 3u);

    ASSERT_TRUE(cache()->finishPreloading(kWaitMs));  // the worker's lines are in after this
    EXPECT_EQ(log.errorsContaining("missing.png"), 1);
    EXPECT_NE(cache()->getTextureForKey(good), nullptr);
    EXPECT_EQ(cache()->getTextureForKey("broken.png"), nullptr);
    EXPECT_EQ(log.errorsContaining("broken.png"), 1);
    EXPECT_EQ(cache()->getTextureForKey("damaged.png"), nullptr);
    EXPECT_EQ(log.errorsContaining("damaged.png"), 1);
    EXPECT_GE(log.errorsContaining("cannot decode PNG"), 1);

    // The build that asks for it is told at once, without reading the file again.
    size_t decoded = cache()->getDecodedHereCount();
    EXPECT_EQ(cache()->addImage("broken.png"), nullptr);
    EXPECT_EQ(cache()->getDecodedHereCount(), decoded);
    EXPECT_EQ(log.errorsContaining("broken.png"), 1);
    // The worker ends, as at quit: what the decoder kept for its thread goes with it (the
    // sanitizer build's leak check sees anything left behind).
    cache()->stopPreloading();
}

TEST_F(TexturePreloadTest, PurgesKeepWhatTheLastPreloadAskedForUntilItIsUsed) {
    std::string early = picture("early.png", 16, 16, 1);
    std::string late = picture("late.png", 16, 16, 2);
    std::string other = picture("other.png", 16, 16, 3);
    ASSERT_NE(cache()->addImage(early), nullptr);  // cached and unused: a purge would drop it
    cache()->preloadImages({early, late});
    ASSERT_TRUE(cache()->finishPreloading(kWaitMs));
    director()->purgeCachedData();
    EXPECT_NE(cache()->getTextureForKey(early), nullptr);
    EXPECT_NE(cache()->getTextureForKey(late), nullptr);

    // Used once and let go, it is an ordinary unused picture again; so is one that the next
    // preload no longer asks for.
    ASSERT_NE(cache()->addImage(early), nullptr);
    cache()->preloadImages({other});
    ASSERT_TRUE(cache()->finishPreloading(kWaitMs));
    director()->purgeCachedData();
    EXPECT_EQ(cache()->getTextureForKey(early), nullptr);
    EXPECT_EQ(cache()->getTextureForKey(late), nullptr);
    EXPECT_NE(cache()->getTextureForKey(other), nullptr);
}

// The host's low-memory call: every picture nothing holds goes, the kept ones too, but not what
// is on screen or what the coming scene asked for; the budget holds again for the next purge.
TEST_F(TexturePreloadTest, ALowMemoryCallDropsTheKeptPicturesButNotThoseInUseOrComing) {
    cache()->setUnusedKeepBytes(1 << 20);
    std::string kept = picture("kept.png", 16, 16, 1);
    std::string shown = picture("shown.png", 32, 16, 2);
    std::string coming = picture("coming.png", 16, 8, 3);
    ASSERT_NE(cache()->addImage(kept), nullptr);
    RefPtr<Sprite> onScreen = Sprite::create(shown);
    ASSERT_TRUE(onScreen);
    cache()->preloadImages({coming});
    ASSERT_TRUE(cache()->finishPreloading(kWaitMs));
    director()->purgeCachedData();
    ASSERT_NE(cache()->getTextureForKey(kept), nullptr) << "within the budget";

    EXPECT_EQ(cache()->releaseKeptTextures(), 16u * 16 * 4);
    EXPECT_EQ(cache()->getTextureForKey(kept), nullptr);
    EXPECT_NE(cache()->getTextureForKey(shown), nullptr);
    EXPECT_NE(cache()->getTextureForKey(coming), nullptr);
    EXPECT_EQ(cache()->getUnusedKeepBytes(), size_t{1} << 20);
    EXPECT_EQ(cache()->releaseKeptTextures(), 0u) << "nothing left to drop";

    onScreen = nullptr;
    ASSERT_NE(cache()->addImage(kept), nullptr);
    director()->purgeCachedData();
    EXPECT_NE(cache()->getTextureForKey(kept), nullptr) << "the budget keeps pictures again";
    EXPECT_NE(cache()->getTextureForKey(shown), nullptr);
}

// The keep budget from the device's memory class: a low-end phone's when the host says nothing
// (or nonsense), bounded both ways.
TEST(TextureCacheBudget, FollowsTheMemoryClassWithinBounds) {
    const std::vector<std::pair<int, size_t>> cases = {
        {0, 8}, {-3, 8}, {64, 4}, {128, 4}, {256, 8}, {512, 16}, {1024, 32}, {8192, 64}, {1 << 20, 64}};
    for (auto [mb, keepMb] : cases) EXPECT_EQ(TextureCache::keepBytesForMemoryClass(mb), keepMb << 20) << mb;
}

TEST_F(TexturePreloadTest, QuittingWhileTheWorkerDecodesEndsItAndDropsTheRest) {
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) names.push_back(picture("q/p" + std::to_string(i) + ".png", 400, 300, i));
    cache()->preloadImages(names);
    cache()->stopPreloading();  // joins the worker
    EXPECT_EQ(cache()->getPreloadingCount(), 0u);
    frames(2);
    EXPECT_EQ(cache()->size(), 0u);
    // The pictures still load the ordinary way, and a new preload starts a new worker.
    ASSERT_NE(cache()->addImage(names[0]), nullptr);
    cache()->preloadImages({names[1]});
    ASSERT_TRUE(cache()->finishPreloading(kWaitMs));
    EXPECT_NE(cache()->getTextureForKey(names[1]), nullptr);
}

TEST_F(TexturePreloadTest, TheQueueHandsOverEachFileOnceWhicheverWayItIsTaken) {
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.push_back(files()->fullPathForFilename(picture("d/p" + std::to_string(i) + ".png", 200, 100, i)));
    ImageDecodeQueue queue;
    for (const auto& p : paths) ASSERT_TRUE(queue.push(p));
    auto now = queue.takeNow(paths.back());
    ASSERT_TRUE(now.has_value());
    ASSERT_TRUE(*now);
    EXPECT_EQ((*now)->getPixels(), ImageDecodeQueue::decodeFile(paths.back())->getPixels());
    EXPECT_FALSE(queue.takeNow(paths.back()).has_value());  // handed over already
    EXPECT_FALSE(queue.takeNow("/not/asked/for.png").has_value());

    ASSERT_TRUE(queue.waitIdle(kWaitMs));
    std::vector<ImageDecodeQueue::Result> done = queue.takeFinished(100);
    ASSERT_EQ(done.size(), paths.size() - 1);
    for (size_t i = 0; i < done.size(); ++i) EXPECT_EQ(done[i].path, paths[i]);  // in the order asked
    EXPECT_EQ(queue.size(), 0u);

    queue.stop();
    EXPECT_FALSE(queue.push(paths[0]));
}

}  // namespace

// The renderer takes a picture by bands of rows; a draw before the last band sends the rest,
// all of it again if the pixels changed in between.
class BandedUploadTest : public enginetest::DrawingTest {};

TEST_F(BandedUploadTest, APictureDrawsTheSameHoweverFarItsBandsGot) {
    auto pixels = [](uint8_t seed) {
        std::vector<uint8_t> rgba(80 * 60 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 13 + seed);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        return rgba;
    };
    auto frameOf = [&](const std::function<void(Texture2D*, Renderer*)>& before) {
        scene->removeAllChildren();
        RefPtr<Texture2D> tex = Texture2D::createWithPixels(80, 60, pixels(1));
        Renderer* renderer = director()->getRenderer();
        before(tex.get(), renderer);
        auto sprite = Sprite::createWithTexture(tex);
        sprite->setPosition(50, 50);
        scene->addChild(sprite);
        backend->draw();
        return backend->pixels();
    };
    const std::vector<uint8_t> plain = frameOf([](Texture2D*, Renderer*) {});
    const std::vector<uint8_t> changed = frameOf([&](Texture2D* t, Renderer*) { t->updatePixels(pixels(2)); });
    ASSERT_NE(plain, changed);

    EXPECT_EQ(frameOf([](Texture2D* t, Renderer* r) {
                  int steps = 0;
                  while (!r->prepareTexture(t, 16)) ++steps;
                  EXPECT_EQ(steps, 3);  // 60 rows: 16, 32, 48, then the last 12
              }),
              plain);
    EXPECT_EQ(frameOf([](Texture2D* t, Renderer* r) { EXPECT_FALSE(r->prepareTexture(t, 16)); }), plain);
    EXPECT_EQ(frameOf([&](Texture2D* t, Renderer* r) {
                  EXPECT_FALSE(r->prepareTexture(t, 16));
                  t->updatePixels(pixels(2));
              }),
              changed);
    EXPECT_EQ(frameOf([&](Texture2D* t, Renderer* r) {
                  EXPECT_FALSE(r->prepareTexture(t, 16));
                  t->updatePixels(pixels(2));
                  while (!r->prepareTexture(t, 16)) {
                  }
              }),
              changed);
}

// Pictures decoded later (TextureCache::DecodeLater): the build gets textures of the right size
// at once, nothing is decoded on the calling thread, and a frame read back has every picture,
// however far the worker got. A file whose header is fine but whose data is not draws nothing.
class DecodeLaterTest : public enginetest::DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        savedRoot = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot(res.path());
        cache()->removeAllTextures();
    }
    void TearDown() override {
        scene->removeAllChildren();
        cache()->finishPreloading(kWaitMs);
        cache()->removeAllTextures();
        FileUtils::getInstance()->setResourceRoot(savedRoot);
        DrawingTest::TearDown();
    }
    static TextureCache* cache() { return TextureCache::getInstance(); }
    void picture(const std::string& name, int w, int h, uint8_t seed) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 5 + seed);
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        ASSERT_TRUE(backend::writePng(res / name, w, h, rgba));
    }
    std::vector<Sprite*> build() {
        scene->removeAllChildren();
        std::vector<Sprite*> out;
        for (auto [name, x, y] : {std::tuple{"a.png", 40.f, 40.f}, std::tuple{"b.png", 110.f, 70.f}}) {
            auto s = Sprite::create(name);
            if (!s) continue;
            s->setPosition(x, y);
            scene->addChild(s);
            out.push_back(s.get());
        }
        return out;
    }
    enginetest::TempDir res;
    std::string savedRoot;
};

TEST_F(DecodeLaterTest, TheBuildDoesNotWaitAndAFrameReadBackHasEveryPicture) {
    picture("a.png", 60, 40, 1);
    picture("b.png", 30, 50, 2);
    build();
    backend->draw();
    const std::vector<uint8_t> expected = backend->pixels();
    scene->removeAllChildren();
    cache()->removeAllTextures();

    for (bool workerDone : {false, true}) {
        SCOPED_TRACE(workerDone ? "the worker done first" : "read back at once");
        size_t decoded = cache()->getDecodedHereCount();
        std::vector<Sprite*> sprites;
        {
            TextureCache::DecodeLater later;
            sprites = build();
        }
        ASSERT_EQ(sprites.size(), 2u);
        EXPECT_TRUE(sprites[0]->getTexture()->isArriving());
        EXPECT_EQ(sprites[0]->getContentSize(), Size(60, 40));
        EXPECT_EQ(sprites[1]->getContentSize(), Size(30, 50));
        EXPECT_EQ(cache()->getDecodedHereCount(), decoded);
        if (workerDone) {
            ASSERT_TRUE(cache()->finishPreloading(kWaitMs));
            EXPECT_FALSE(sprites[0]->getTexture()->isArriving());
        }
        backend->draw();
        EXPECT_TRUE(backend->pixels() == expected);
        EXPECT_FALSE(sprites[1]->getTexture()->isArriving());
        scene->removeAllChildren();
        cache()->removeAllTextures();
    }
}

TEST_F(DecodeLaterTest, APictureThatFailsOnTheWayDrawsNothing) {
    picture("a.png", 60, 40, 1);
    auto png = FileUtils::readFile(res / "a.png");
    ASSERT_TRUE(png && png->size() > 40);
    png->resize(40);  // the header and a cut-off start of the data
    enginetest::writeFile(res / "b.png", std::string(png->begin(), png->end()));
    scene->removeAllChildren();
    backend->draw();
    const std::vector<uint8_t> empty = backend->pixels();

    enginetest::LogCapture log;
    std::vector<Sprite*> sprites;
    {
        TextureCache::DecodeLater later;
        sprites = build();
    }
    ASSERT_EQ(sprites.size(), 2u);
    sprites[0]->setVisible(false);
    EXPECT_EQ(sprites[1]->getContentSize(), Size(60, 40));  // what the header says
    backend->draw();
    EXPECT_TRUE(backend->pixels() == empty);
    EXPECT_GE(log.errorsContaining("b.png"), 1);
}
