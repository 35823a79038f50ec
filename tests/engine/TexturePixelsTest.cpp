// Where a picture's pixels live: a file's picture gives up its copy in memory once the renderer
// holds it and decodes the file again when they are wanted; pictures made in memory keep theirs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "DrawingSupport.h"
#include "ServicesSupport.h"
#include "engine/platform/Platform.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace enginetest;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

std::vector<uint8_t> rgbaOf(int w, int h, Color4B (*fn)(int x, int y)) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = fn(x, y);
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    return px;
}

// 10x10, left half red, right half green: which half lands where shows in a probe.
std::vector<uint8_t> halves() {
    return rgbaOf(10, 10, [](int x, int) { return x < 5 ? kRed : kGreen; });
}

class TexturePixelsTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        savedRoot_ = FileUtils::getInstance()->getResourceRoot();
        enginetest::linkGameFonts(res.path());
        FileUtils::getInstance()->setResourceRoot(res.path());
        TextureCache::getInstance()->removeAllTextures();
        ASSERT_TRUE(backend::writePng(res / "pic.png", 10, 10, halves()));
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setResourceRoot(savedRoot_);
        DrawingTest::TearDown();
    }

    // The cached picture of pic.png as a sprite of 50x50 around the frame's centre.
    Texture2D* showPicture() {
        Texture2D* tex = TextureCache::getInstance()->addImage("pic.png");
        if (!tex) return nullptr;
        auto s = Sprite::createWithTexture(tex);
        s->setScale(5);
        s->setPosition(50, 50);
        scene->addChild(s);
        return tex;
    }
    void newRenderer() {
        backend.reset();
        backend = std::make_unique<HeadlessBackend>(Size(kW, kH));
        ASSERT_TRUE(backend->isReady());
    }
    // Draws and says whether the two halves show as given.
    ::testing::AssertionResult drawsHalves(Color4B left, Color4B right) {
        backend->draw();
        if (auto r = near(probe(38, 50), left); !r) return r << " on the left";
        if (auto r = near(probe(62, 50), right); !r) return r << " on the right";
        return ::testing::AssertionSuccess();
    }

    TempDir res;
    std::string savedRoot_;
};

}  // namespace

TEST_F(TexturePixelsTest, AFilePictureIsHeldOnlyByTheRendererAndComesBackFromItsFile) {
    // However it reached the cache: decoded when asked for, or decoded ahead on the worker (and
    // then handed to the renderer at once, so that its first draw need not).
    struct Arrival {
        const char* how;
        std::function<void()> arrive;
        bool uploadedAhead;
    };
    const Arrival arrivals[] = {
        {"decoded when asked for", [] {}, false},
        {"preloaded",
         [] {
             TextureCache::getInstance()->preloadImages({"pic.png"});
             ASSERT_TRUE(TextureCache::getInstance()->finishPreloading(10'000));
         },
         true},
    };
    // Each way the renderer's copy can go: the same picture after it, the copy dropped again.
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"a new renderer", [this] { newRenderer(); }},
        {"a lost device", [this] { backend->forgetTextures(); }},
    };
    for (const auto& [how, arrive, uploadedAhead] : arrivals) {
        SCOPED_TRACE(how);
        scene->removeAllChildren();
        TextureCache::getInstance()->removeAllTextures();
        arrive();
        Texture2D* tex = showPicture();
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->holdsPixels(), !uploadedAhead);
        EXPECT_EQ(tex->getSourcePath(), FileUtils::getInstance()->fullPathForFilename("pic.png"));
        EXPECT_TRUE(drawsHalves(kRed, kGreen));
        EXPECT_FALSE(tex->holdsPixels());
        EXPECT_TRUE(tex->isOpaque());  // worked out before the copy went: still copied, still hides

        for (const auto& [what, lose] : losses) {
            SCOPED_TRACE(what);
            lose();
            EXPECT_TRUE(drawsHalves(kRed, kGreen));
            EXPECT_FALSE(tex->holdsPixels());
        }

        // A caller that reads the pixels gets the file's; the next draw lets them go again.
        EXPECT_EQ(tex->getPixels(), halves());
        EXPECT_TRUE(tex->holdsPixels());
        EXPECT_TRUE(drawsHalves(kRed, kGreen));
        EXPECT_FALSE(tex->holdsPixels());
    }
}

TEST_F(TexturePixelsTest, APictureWhoseFileWentAfterTheDropIsOneErrorAndDrawsNothing) {
    const std::pair<const char*, std::function<void(const std::string&)>> faults[] = {
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }},
        {"another size", [](const std::string& path) { backend::writePng(path, 4, 4, std::vector<uint8_t>(64, 255)); }},
        {"not a picture", [](const std::string& path) { std::ofstream(path, std::ios::trunc) << "not a png"; }},
    };
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"a new renderer", [this] { newRenderer(); }},
        {"a lost device", [this] { backend->forgetTextures(); }},
    };
    for (const auto& [what, spoil] : faults) {
        for (const auto& [how, lose] : losses) {
            SCOPED_TRACE(std::string(what) + ", then " + how);
            scene->removeAllChildren();
            TextureCache::getInstance()->removeAllTextures();
            ASSERT_TRUE(backend::writePng(res / "pic.png", 10, 10, halves()));
            RefPtr<Texture2D> tex = showPicture();
            ASSERT_TRUE(tex);
            ASSERT_TRUE(drawsHalves(kRed, kGreen));
            spoil(res / "pic.png");
            lose();
            {
                LogCapture log;
                EXPECT_TRUE(drawsHalves(kBlack, kBlack));
                EXPECT_EQ(log.errorsContaining("drawn as nothing"), 1);
            }
            {
                LogCapture log;  // not read again every frame
                EXPECT_TRUE(drawsHalves(kBlack, kBlack));
                EXPECT_TRUE(tex->getPixels().empty());
                EXPECT_EQ(log.errors(), 0);
            }
            const uint8_t blue[4] = {0, 0, 255, 255};
            EXPECT_FALSE(tex->writePixels(0, 0, 1, 1, blue));  // nothing to write into
            // New pixels from the game bring it back, kept in memory now.
            ASSERT_TRUE(tex->updatePixels(rgbaOf(10, 10, [](int, int) { return kBlue; })));
            EXPECT_TRUE(drawsHalves(kBlue, kBlue));
            EXPECT_TRUE(tex->holdsPixels());
        }
    }
}

TEST_F(TexturePixelsTest, PicturesMadeOrChangedInMemoryKeepTheirPixelsForTheNextRenderer) {
    // A file's picture written into after its copy went: the file's pixels under the write.
    Texture2D* written = showPicture();
    ASSERT_TRUE(written);
    ASSERT_TRUE(drawsHalves(kRed, kGreen));
    std::vector<uint8_t> blue = rgbaOf(5, 10, [](int, int) { return kBlue; });
    ASSERT_TRUE(written->writePixels(0, 0, 5, 10, blue.data()));
    EXPECT_TRUE(written->getSourcePath().empty());

    // Made in memory: what the glyph atlas, icons and the renderer's own fills use.
    auto made = solid(4, 4, {200, 200, 0, 255});
    auto madeSprite = Sprite::createWithTexture(made);
    madeSprite->setScale(5);
    madeSprite->setPosition(50, 85);
    scene->addChild(madeSprite);
    auto label = Label::createWithTTF("Tooth", "", 14);
    ASSERT_TRUE(label);
    label->setPosition(50, 12);
    scene->addChild(label);

    auto labelPixels = [this] {
        std::vector<uint8_t> rows;
        const auto& all = backend->pixels();
        rows.assign(all.end() - static_cast<ptrdiff_t>(kW) * 25 * 4, all.end());  // the bottom 25 rows
        return rows;
    };
    ASSERT_TRUE(drawsHalves(kBlue, kGreen));
    std::vector<uint8_t> firstLabel = labelPixels();
    ASSERT_NE(firstLabel, std::vector<uint8_t>(firstLabel.size(), 0));  // the label shows
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first renderer" : "second renderer");
        EXPECT_TRUE(written->holdsPixels());
        EXPECT_TRUE(made->holdsPixels());
        ASSERT_FALSE(label->getPages().empty());
        for (auto& page : label->getPages()) EXPECT_TRUE(page->holdsPixels());
        newRenderer();
        EXPECT_TRUE(drawsHalves(kBlue, kGreen));
        EXPECT_TRUE(near(probe(50, 85), {200, 200, 0, 255}));
        EXPECT_EQ(labelPixels(), firstLabel);
    }
}
