#pragma once
// Point-emitter particle systems in the two modes of Particle Designer: gravity (particles
// fly off at a speed and are pulled by gravity, radial and tangential acceleration) and
// radius (particles circle the emitter while their radius moves from a start to an end
// value). The look comes from a ParticleConfig, which ParticleLoader fills from a property
// list. Every value with a variance is drawn uniformly from value ± variance per particle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

// Colour with float channels in 0..1, as the property lists store them.
struct Color4F {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

struct ParticleConfig {
    enum class Mode { Gravity, Radius };
    // Free: a particle stays where it was born in the world when the emitter moves on.
    // Relative: it stays put in the emitter's parent and moves with the parent.
    // Grouped: it moves with the emitter itself.
    enum class PositionType { Free, Relative, Grouped };
    // An end size, end radius or end spin of this value means "same as at the start".
    static constexpr float kSameAsStart = -1;
    static constexpr float kForever = -1;

    Mode mode = Mode::Gravity;
    PositionType positionType = PositionType::Free;
    int maxParticles = 0;
    float duration = kForever;  // seconds of emission
    float emissionRate = 0;     // particles per second; 0: maxParticles / life
    float life = 1, lifeVar = 0;
    float startSize = 1, startSizeVar = 0, endSize = kSameAsStart, endSizeVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar, endColor{1, 1, 1, 0}, endColorVar;
    float startSpin = 0, startSpinVar = 0, endSpin = kSameAsStart, endSpinVar = 0;  // degrees, clockwise
    float angle = 0, angleVar = 0;  // emission direction, degrees counter-clockwise from +x
    Vec2 positionVar;               // birth place within ± this box around the emitter

    // gravity mode
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;  // turn each particle along its direction of flight

    // radius mode
    float startRadius = 0, startRadiusVar = 0, endRadius = kSameAsStart, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees counter-clockwise

    BlendMode blend = BlendMode::Normal;
    // The picture: a file name through the search paths, else the embedded image bytes
    // (a PNG or JPEG, gzip- or zlib-compressed or plain).
    std::string textureFileName;
    std::vector<uint8_t> textureImageData;
};

class ParticleSystem : public Node {
public:
    // A system that starts emitting once it is in the running scene. Null for a config
    // without particles (maxParticles <= 0).
    static RefPtr<ParticleSystem> create(const ParticleConfig& config);
    // A Particle Designer file through the search paths; null when it cannot be read or
    // describes no particles. A missing picture leaves plain coloured squares.
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    // `source` names the description in logged errors and finds a picture beside it.
    static RefPtr<ParticleSystem> create(const ParticleConfig& config, const std::string& source);

    const ParticleConfig& getConfig() const { return config_; }
    // Picture of every particle; null draws plain coloured squares.
    void setTexture(Texture2D* texture) { texture_ = texture; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendMode(BlendMode m) { config_.blend = m; }
    BlendMode getBlendMode() const { return config_.blend; }
    void setPositionType(ParticleConfig::PositionType t) { config_.positionType = t; }
    void setDuration(float seconds) { config_.duration = seconds; }

    // Stops emitting; the live particles play out their life.
    void stopSystem();
    // Starts over: no particles, emission from the beginning.
    void resetSystem();
    // Emitting now.
    bool isActive() const { return active_; }
    // A finite system that has stopped emitting and whose last particle has died.
    bool isFinished() const { return finished_; }
    // A finished system takes itself out of its parent (off by default: it stays in place).
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    size_t getParticleCount() const { return particles_.size(); }
    // Particle memory held now (for tests: none once finished).
    size_t getParticleCapacity() const { return particles_.capacity(); }
    // Where live particle i is drawn, in the system's own space.
    Vec2 getParticlePosition(size_t i) const;

    // One step of the simulation; the scheduler calls it every frame.
    void update(float dt);
    void draw(Renderer& renderer, const DrawState& state) override;
    void onEnter() override;

    ParticleSystem();
    bool init() override;

private:
    struct Particle {
        Vec2 pos;    // offset from where it was born (gravity) or from the emitter (radius)
        Vec2 start;  // the emitter's place at birth: world (free) or parent (relative)
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
        // gravity
        Vec2 dir;
        float radialAccel, tangentialAccel;
        // radius
        float angle, degreesPerSecond, radius, deltaRadius;
    };

    void addParticle();
    void finish();
    Vec2 emitterReference() const;
    Vec2 drawPosition(const Particle& p, const AffineTransform& worldToNode, const AffineTransform& parentToNode) const;

    ParticleConfig config_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool finished_ = false;
    bool autoRemoveOnFinish_ = false;
};

}  // namespace engine
