// Particle Designer files: the entries read into the config, the picture by file name or
// embedded as base-64 gzip data, and broken descriptions.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "DrawingSupport.h"
#include "engine/platform/Platform.h"
#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/scene/ParticleLoader.h"

using namespace engine;
using enginetest::DrawingTest;

namespace {

// Packs the bytes in one deflate call. windowBits picks the wrapper as zlib defines it: 15 writes
// a zlib stream, 15 + 16 a gzip one. The bound is asked for after deflateInit2 because it depends
// on those settings, and the buffer must hold the whole result, since Z_FINISH returns
// Z_STREAM_END only when everything fitted.
std::vector<uint8_t> gzip(const std::vector<uint8_t>& in, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<uint8_t> out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // total_out is read before deflateEnd releases the stream's state.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Gives each test a resource root of its own, so a path such as "particle/ring.plist" resolves
// inside a temporary folder that TearDown deletes.
class ParticleFileTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // The test's name and the process id keep tests that run in parallel out of each other's
        // folders.
        root = std::filesystem::path(::testing::TempDir()) /
               ("particle_res_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        std::filesystem::create_directories(root / "particle");
        // The root belongs to a shared object, so the old one is kept here before it is replaced,
        // and TearDown puts it back.
        savedRoot = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot(root.string());
    }
    void TearDown() override {
        // The texture cache is shared as well: pictures loaded from this folder would otherwise
        // outlast the test.
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setResourceRoot(savedRoot);
        // With an error code remove_all reports a failure instead of throwing, so the base
        // TearDown still runs.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        DrawingTest::TearDown();
    }
    // A 4x4 PNG of one colour, as file bytes.
    std::vector<uint8_t> png(Color4B c, const std::string& name) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 16; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        std::string path = (root / name).string();
        // The file stays on disk under the root, so a call is also the way to put a picture beside
        // a description.
        EXPECT_TRUE(backend::writePng(path, 4, 4, px));
        std::ifstream f(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }
    void write(const std::string& name, const std::string& entries) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete when the caller reads it.
        std::ofstream(root / name) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<plist version=\"1.0\"><dict>\n"
                                   << entries << "</dict></plist>\n";
    }
    static std::string real(const char* key, float v) {
        // to_string writes six decimals, so 120 becomes "120.000000" and whole-number entries such
        // as maxParticles reach the loader as reals too.
        return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>\n";
    }
    // The value is not escaped, so it must hold no XML special characters; file names used here
    // and base-64 text have none.
    static std::string text(const char* key, const std::string& v) {
        return std::string("<key>") + key + "</key><string>" + v + "</string>\n";
    }
    static Color4B centre(Texture2D* t) {
        const auto& p = t->getPixels();
        // Row 2, column 2 of a picture 4 wide with 4 bytes a pixel: (2 * 4 + 2) * 4 = byte 40.
        // Only valid for pictures of the size png() writes.
        size_t i = (2 * 4 + 2) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }

    std::filesystem::path root;
    std::string savedRoot;
};

}  // namespace

TEST_F(ParticleFileTest, EntriesOfARadiusModeDescriptionReachTheConfig) {
    write("particle/ring.plist",
          real("emitterType", 1) + real("positionType", 2) + real("maxParticles", 120) + real("duration", -1) +
              real("particleLifespan", 1.5f) + real("particleLifespanVariance", 0.25f) +
              real("startParticleSize", 32) + real("finishParticleSize", 8) + real("startColorRed", 1) +
              real("startColorGreen", 0.5f) + real("startColorBlue", 0.25f) + real("startColorAlpha", 1) +
              real("finishColorAlpha", 0) + real("rotationStart", 10) + real("rotationEnd", 370) +
              real("angle", 90) + real("angleVariance", 360) + real("maxRadius", 100) + real("minRadius", 20) +
              real("minRadiusVariance", 5) + real("rotatePerSecond", 180) + real("sourcePositionVariancex", 7) +
              real("blendFuncSource", 770) + real("blendFuncDestination", 1) + text("textureFileName", "dot.png") +
              "<key>rotationIsDir</key><true/>\n");
    // Called for the file it leaves in the particle folder; the returned bytes are not needed.
    png({0, 255, 0, 255}, "particle/dot.png");
    auto config = particleConfigFromDescription(readPropertyList("particle/ring.plist"));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->mode, ParticleConfig::Mode::Radius);
    EXPECT_EQ(config->positionType, ParticleConfig::PositionType::Grouped);
    EXPECT_EQ(config->maxParticles, 120);
    EXPECT_EQ(config->duration, ParticleConfig::kForever);
    EXPECT_FLOAT_EQ(config->life, 1.5f);
    EXPECT_FLOAT_EQ(config->lifeVar, 0.25f);
    EXPECT_FLOAT_EQ(config->endSize, 8);
    EXPECT_FLOAT_EQ(config->startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(config->endColor.a, 0);
    // Angles are not wrapped to one turn: 370 stays 370, not 10.
    EXPECT_FLOAT_EQ(config->endSpin, 370);
    // maxRadius is where a particle starts and minRadius where it ends.
    EXPECT_FLOAT_EQ(config->startRadius, 100);
    EXPECT_FLOAT_EQ(config->endRadius, 20);
    EXPECT_FLOAT_EQ(config->endRadiusVar, 5);
    EXPECT_FLOAT_EQ(config->rotatePerSecond, 180);
    // Only the x variance was written; the absent y reads as 0.
    EXPECT_EQ(config->positionVar, Vec2(7, 0));
    EXPECT_EQ(config->blend, BlendMode::Additive);
    EXPECT_TRUE(config->rotationIsDir);

    // The picture is found beside the description.
    auto ps = ParticleSystem::create("particle/ring.plist");
    ASSERT_TRUE(ps);
    ASSERT_TRUE(ps->getTexture());
    EXPECT_TRUE(enginetest::near(centre(ps->getTexture()), {0, 255, 0, 255}, 0));
}

TEST_F(ParticleFileTest, EmbeddedPictureIsDecodedFromBase64GzipZlibOrPlain) {
    std::vector<uint8_t> bytes = png({255, 0, 0, 255}, "red.png");
    struct Case { const char* name; std::vector<uint8_t> data; };
    // The same PNG in three packings; the loader is not told which, so it has to find out from the
    // data.
    for (const Case& k : {Case{"gzip", gzip(bytes, 15 + 16)}, Case{"zlib", gzip(bytes, 15)}, Case{"plain", bytes}}) {
        SCOPED_TRACE(k.name);
        std::string file = std::string("particle/") + k.name + ".plist";
        // A file name that does not exist falls back to the embedded picture.
        write(file, real("maxParticles", 10) + real("blendFuncDestination", 771) + text("textureFileName", "gone.png") +
                        text("textureImageData", encodeBase64(k.data.data(), k.data.size())));
        auto ps = ParticleSystem::create(file);
        ASSERT_TRUE(ps);
        EXPECT_EQ(ps->getBlendMode(), BlendMode::Normal);
        ASSERT_TRUE(ps->getTexture());
        EXPECT_TRUE(enginetest::near(centre(ps->getTexture()), {255, 0, 0, 255}, 0));
        EXPECT_TRUE(ps->getConfig().textureImageData.empty());  // not kept once decoded
    }
}

TEST_F(ParticleFileTest, BrokenDescriptionsGiveNoSystemOrNoPicture) {
    EXPECT_FALSE(ParticleSystem::create("particle/missing.plist"));
    write("particle/empty.plist", real("particleLifespan", 1));  // no particles
    EXPECT_FALSE(ParticleSystem::create("particle/empty.plist"));
    std::ofstream(root / "particle/garbage.plist") << "<plist><dict><key>maxParticles";
    EXPECT_FALSE(ParticleSystem::create("particle/garbage.plist"));
    // A property list whose top value is a number, not a dictionary.
    EXPECT_FALSE(particleConfigFromDescription(Value(int64_t(3))));

    // A picture that is not base-64, or does not unpack, or is no image: a system without one.
    std::vector<uint8_t> cut = gzip(png({0, 0, 255, 255}, "blue.png"), 15 + 16);
    // Half a gzip stream still begins with a valid header, so the failure comes while unpacking.
    cut.resize(cut.size() / 2);
    // One entry for each failure named above, in that order; "hello" is proper base-64 but holds
    // neither packed data nor an image.
    for (const std::string& data : {std::string("not base 64 !!"), encodeBase64(cut.data(), cut.size()),
                                    encodeBase64(reinterpret_cast<const uint8_t*>("hello"), 5)}) {
        write("particle/bad.plist", real("maxParticles", 10) + text("textureImageData", data));
        // The same path is rewritten every round, so the cache is emptied to keep one round's
        // picture from serving the next.
        TextureCache::getInstance()->removeAllTextures();
        auto ps = ParticleSystem::create("particle/bad.plist");
        ASSERT_TRUE(ps);
        EXPECT_FALSE(ps->getTexture());
    }
}

TEST(ParticleInflate, StopsAtTheLimitAndAtACutStream) {
    std::vector<uint8_t> zeros(1 << 20, 0);
    auto packed = gzip(zeros, 15 + 16);
    ASSERT_LT(packed.size(), 4096u);
    // The limit is inclusive: output of exactly that size is accepted.
    auto whole = inflateIfCompressed(packed, zeros.size());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), zeros.size());
    EXPECT_FALSE(inflateIfCompressed(packed, 100000));  // would unpack past the limit
    // A gzip stream ends in an 8-byte checksum and length, so dropping 10 bytes also cuts into the
    // deflate data. The limit is again the full size, which leaves the cut as the only reason to
    // fail.
    packed.resize(packed.size() - 10);
    EXPECT_FALSE(inflateIfCompressed(packed, zeros.size()));
}
