/*
 * Turns a particle description into a ParticleConfig and finds the picture that goes with it. The
 * dictionary is read entry by entry with a fallback for what is missing, and an embedded picture
 * is base-64 decoded there but left compressed. loadParticleTexture() later tries the named file
 * first, then unpacks and decodes the embedded bytes, and puts the result in the shared texture
 * cache. Trouble with a picture is logged and yields null, while the config itself stays usable.
 */
#include "engine/scene/ParticleLoader.h"

#include <zlib.h>

#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/io/PropertyList.h"

namespace engine {

namespace {
// An embedded picture never needs more than the largest image we accept, plus its header.
constexpr size_t kMaxEmbeddedBytes = static_cast<size_t>(Image::kMaxSide) * Image::kMaxSide * 4 + 65536;

// Whole-number entries come through here as floats too, and the caller's cast drops any fraction:
// a maxParticles of 12.9 becomes 12.
float num(const Value& d, const char* key, float fallback) { return d.has(key) ? d[key].asFloat(fallback) : fallback; }

// Channel keys are the prefix plus a suffix, such as "startColor" + "Red", and each channel falls
// back on its own.
Color4F color(const Value& d, const std::string& prefix, Color4F fallback) {
    return {num(d, (prefix + "Red").c_str(), fallback.r), num(d, (prefix + "Green").c_str(), fallback.g),
            num(d, (prefix + "Blue").c_str(), fallback.b), num(d, (prefix + "Alpha").c_str(), fallback.a)};
}

// Judges by the first two bytes alone. 0x78 0x9c passes as zlib: the low nibble is 8, the high one
// 7, and 0x789c = 30876 = 31 * 996. A PNG starts with 0x89, whose low nibble is 9, so it counts as
// plain data.
bool looksCompressed(const std::vector<uint8_t>& d) {
    if (d.size() < 2) return false;
    if (d[0] == 0x1f && d[1] == 0x8b) return true;  // gzip
    // zlib: deflate method, a window size in range and a header checksum.
    return (d[0] & 0x0f) == 8 && (d[0] >> 4) <= 7 && ((d[0] << 8) | d[1]) % 31 == 0;
}
}  // namespace

// The limit applies to unpacked output, not to plain data handed back as it is. It is checked
// after each chunk, so the buffer passes it by at most 16384 bytes before the loop gives up.
std::optional<std::vector<uint8_t>> inflateIfCompressed(const std::vector<uint8_t>& data, size_t limit) {
    if (!looksCompressed(data)) return data;
    z_stream zs{};
    // 15 + 32: either a zlib or a gzip header, told apart by zlib itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        if (out.size() > limit) {
            // Anything but Z_STREAM_END serves here: the loop's exits all pass through
            // inflateEnd(), which frees zlib's state, and then return nullopt.
            rc = Z_BUF_ERROR;
            break;
        }
        // Input is used up and zlib left room in the chunk, so it has no more to give without
        // reaching the end. With a full chunk, output may still be pending and the loop goes round
        // again.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_DATA_ERROR;  // the stream is cut off
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<ParticleConfig> particleConfigFromDescription(const Value& d, const std::string& what) {
    if (d.getType() != Value::Type::Dictionary) {
        ENGINE_LOG_ERROR("%s: not a particle description", what.c_str());
        return std::nullopt;
    }
    ParticleConfig c;
    c.mode = num(d, "emitterType", 0) == 1 ? ParticleConfig::Mode::Radius : ParticleConfig::Mode::Gravity;
    int type = static_cast<int>(num(d, "positionType", 0));
    c.positionType = type == 1   ? ParticleConfig::PositionType::Relative
                     : type == 2 ? ParticleConfig::PositionType::Grouped
                                 : ParticleConfig::PositionType::Free;
    // A missing count becomes 0, which ParticleSystem::create() refuses.
    c.maxParticles = static_cast<int>(num(d, "maxParticles", 0));
    c.duration = num(d, "duration", ParticleConfig::kForever);
    // Every negative length is folded into the one value that ParticleSystem compares with
    // exactly.
    if (c.duration < 0) c.duration = ParticleConfig::kForever;
    c.emissionRate = num(d, "emissionRate", 0);
    c.life = num(d, "particleLifespan", 1);
    c.lifeVar = num(d, "particleLifespanVariance", 0);
    c.startSize = num(d, "startParticleSize", 1);
    c.startSizeVar = num(d, "startParticleSizeVariance", 0);
    // The marker makes addParticle() keep each particle's own random start size; falling back to
    // startSize would lose that. A missing minRadius works the same way.
    c.endSize = num(d, "finishParticleSize", ParticleConfig::kSameAsStart);
    c.endSizeVar = num(d, "finishParticleSizeVariance", 0);
    c.startColor = color(d, "startColor", c.startColor);
    c.startColorVar = color(d, "startColorVariance", c.startColorVar);
    c.endColor = color(d, "finishColor", c.endColor);
    c.endColorVar = color(d, "finishColorVariance", c.endColorVar);
    c.startSpin = num(d, "rotationStart", 0);
    c.startSpinVar = num(d, "rotationStartVariance", 0);
    c.endSpin = num(d, "rotationEnd", c.startSpin);
    c.endSpinVar = num(d, "rotationEndVariance", 0);
    c.angle = num(d, "angle", 0);
    c.angleVar = num(d, "angleVariance", 0);
    c.positionVar = Vec2(num(d, "sourcePositionVariancex", 0), num(d, "sourcePositionVariancey", 0));

    c.gravity = Vec2(num(d, "gravityx", 0), num(d, "gravityy", 0));
    c.speed = num(d, "speed", 0);
    c.speedVar = num(d, "speedVariance", 0);
    c.radialAccel = num(d, "radialAcceleration", 0);
    c.radialAccelVar = num(d, "radialAccelVariance", 0);
    c.tangentialAccel = num(d, "tangentialAcceleration", 0);
    c.tangentialAccelVar = num(d, "tangentialAccelVariance", 0);
    c.rotationIsDir = d["rotationIsDir"].asBool(false);

    // Particle Designer's radius mode runs from the "max" radius to the "min" one.
    c.startRadius = num(d, "maxRadius", 0);
    c.startRadiusVar = num(d, "maxRadiusVariance", 0);
    c.endRadius = num(d, "minRadius", ParticleConfig::kSameAsStart);
    c.endRadiusVar = num(d, "minRadiusVariance", 0);
    c.rotatePerSecond = num(d, "rotatePerSecond", 0);
    c.rotatePerSecondVar = num(d, "rotatePerSecondVariance", 0);

    // OpenGL factors: a destination of GL_ONE adds, anything else blends over.
    c.blend = num(d, "blendFuncDestination", 771) == 1 ? BlendMode::Additive : BlendMode::Normal;

    c.textureFileName = d["textureFileName"].asString();
    std::string embedded = d["textureImageData"].asString();
    if (!embedded.empty()) {
        // Bad base-64 does not reject the description: the picture may still be found by its file
        // name.
        if (auto bytes = decodeBase64(embedded))
            c.textureImageData = std::move(*bytes);
        else
            ENGINE_LOG_ERROR("%s: the embedded picture is not base-64", what.c_str());
    }
    return c;
}

// For "fx/fire.plist" and "spark.png" this tries "fx/spark.png", then "spark.png". An empty name
// must return early, since joined to the folder it would give "fx/" itself.
std::string particlePictureName(const ParticleConfig& config, const std::string& plistName) {
    auto* files = FileUtils::getInstance();
    const std::string& name = config.textureFileName;
    if (name.empty()) return {};
    auto slash = plistName.rfind('/');
    if (slash != std::string::npos) {
        std::string beside = plistName.substr(0, slash + 1) + name;
        if (files->isFileExist(beside)) return beside;
    }
    return files->isFileExist(name) ? name : std::string();
}

std::string particlePictureName(const std::string& plistFile) {
    auto config = particleConfigFromDescription(readPropertyList(plistFile), plistFile);
    return config ? particlePictureName(*config, plistFile) : std::string();
}

RefPtr<Texture2D> loadParticleTexture(const ParticleConfig& config, const std::string& plistName) {
    auto* cache = TextureCache::getInstance();
    const std::string& name = config.textureFileName;
    std::string file = particlePictureName(config, plistName);
    if (!file.empty()) {
        if (Texture2D* t = cache->addImage(file)) return t;
        // A broken picture beside the description: the one of that name elsewhere, if any.
        if (file != name && FileUtils::getInstance()->isFileExist(name))
            if (Texture2D* t = cache->addImage(name)) return t;
    }
    // Reached when no file was found and also when the files found could not be loaded.
    if (!config.textureImageData.empty()) {
        // One texture per description, shared by every system made from it.
        std::string key = plistName + "#textureImageData";
        // Looked up before unpacking, so later systems from the same description skip the inflate
        // and decode work.
        if (Texture2D* t = cache->getTextureForKey(key)) return t;
        auto bytes = inflateIfCompressed(config.textureImageData, kMaxEmbeddedBytes);
        if (!bytes) {
            ENGINE_LOG_ERROR("%s: the embedded picture does not unpack", plistName.c_str());
            return nullptr;
        }
        RefPtr<Image> image = Image::decode(bytes->data(), bytes->size());
        if (image)
            if (Texture2D* t = cache->addImage(*image, key)) return t;
    }
    ENGINE_LOG_ERROR("%s: no particle picture ('%s')", plistName.c_str(), name.c_str());
    return nullptr;
}

}  // namespace engine
