/*
 * Runs a particle emitter as a scene node. create() stores the config and its texture, onEnter()
 * schedules update(), and each update gives birth to particles, then ages, moves and compacts
 * them; draw() turns the survivors into textured quads. active_ means births go on, finished_
 * means the effect is over. A timed system passes from one to the other through stopSystem(),
 * waits for its last particles to die and ends in finish(), and resetSystem() starts it again.
 */
#include "engine/scene/ParticleSystem.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/scene/ParticleLoader.h"

namespace engine {

namespace {
constexpr const char* kUpdateKey = "particle_update";

// Uniform in -1..1 from the C library's generator (tests seed it for repeatable runs).
float rand11() { return static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) * 0.5f) - 1.0f; }
// vary(10, 2) lies between 8 and 12; callers clamp where a negative result makes no sense.
float vary(float value, float variance) { return value + variance * rand11(); }
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Adding 0.5 rounds to nearest: 0.5 gives 128, and 1 gives 255.5, cut to 255.
uint8_t toByte(float v) { return static_cast<uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// Stands in for a missing picture: SDL's software renderer ignores the blend mode of
// untextured triangles, and particles are often additive.
Texture2D* plainTexture() {
    static RefPtr<Texture2D> white = Texture2D::createWithPixels(1, 1, {255, 255, 255, 255});
    return white.get();
}
}  // namespace

ParticleSystem::ParticleSystem() = default;

bool ParticleSystem::init() { return true; }

RefPtr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config) { return create(config, ""); }

RefPtr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config, const std::string& source) {
    if (config.maxParticles <= 0) {
        ENGINE_LOG_ERROR("%s: particle system without particles (maxParticles %d)",
                         source.empty() ? "particle config" : source.c_str(), config.maxParticles);
        return nullptr;
    }
    auto ps = createNode<ParticleSystem>();
    ps->config_ = config;
    // A zero life with no emission rate leaves update() with a rate of 0, so nothing is born.
    if (ps->config_.life < 0) ps->config_.life = 0;
    // A picture that fails to load does not fail the system: texture_ stays null and draw() uses
    // the plain one.
    if (!config.textureFileName.empty() || !config.textureImageData.empty())
        ps->texture_ = loadParticleTexture(config, source);
    ps->config_.textureImageData.clear();  // decoded into the texture; not kept per system
    return ps;
}

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    Value description = readPropertyList(plistFile);
    if (description.isNull()) return nullptr;
    auto config = particleConfigFromDescription(description, plistFile);
    if (!config) return nullptr;
    return create(*config, plistFile);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // The callback holds a bare this, which Node's cleanup() and destructor unschedule. An ended
    // system that enters the scene again stays idle until resetSystem().
    if (!finished_) schedule([this](float dt) { update(dt); }, kUpdateKey);
}

// Ends births only; particles already alive live out their time in update().
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    particles_.clear();
    active_ = true;
    finished_ = false;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Outside the running scene nothing is scheduled here; onEnter() does it, as finished_ is now
    // false.
    if (isRunning()) schedule([this](float dt) { update(dt); }, kUpdateKey);
}

// Swapping with empty vectors frees the capacity that clear() would keep. Removal from the parent
// comes last because it may destroy this object, and for the same reason update() calls finish()
// as its final step.
void ParticleSystem::finish() {
    finished_ = true;
    active_ = false;
    // Give the memory back: an ended effect often stays in the scene until its view goes.
    std::vector<Particle>().swap(particles_);
    std::vector<Vertex>().swap(vertices_);
    std::vector<uint16_t>().swap(indices_);
    unschedule(kUpdateKey);
    // Effects fired again and again (fireworks, sparkles) would otherwise pile up in their layer.
    if (autoRemoveOnFinish_ && getParent()) removeFromParent();
}

// The birth point is stored in the space the particle should stay fixed to: world for Free, the
// parent's for Relative. Grouped needs none, as its particles move with the node. drawPosition()
// must undo the same choice.
Vec2 ParticleSystem::emitterReference() const {
    switch (config_.positionType) {
        case ParticleConfig::PositionType::Free: return convertToWorldSpace(Vec2());
        case ParticleConfig::PositionType::Relative: return getPosition();
        case ParticleConfig::PositionType::Grouped: break;
    }
    return Vec2();
}

void ParticleSystem::addParticle() {
    const ParticleConfig& c = config_;
    Particle p{};
    p.timeToLive = std::max(0.0f, vary(c.life, c.lifeVar));
    p.pos = Vec2(c.positionVar.x * rand11(), c.positionVar.y * rand11());
    p.start = emitterReference();

    Color4F s{clamp01(vary(c.startColor.r, c.startColorVar.r)), clamp01(vary(c.startColor.g, c.startColorVar.g)),
              clamp01(vary(c.startColor.b, c.startColorVar.b)), clamp01(vary(c.startColor.a, c.startColorVar.a))};
    Color4F e{clamp01(vary(c.endColor.r, c.endColorVar.r)), clamp01(vary(c.endColor.g, c.endColorVar.g)),
              clamp01(vary(c.endColor.b, c.endColorVar.b)), clamp01(vary(c.endColor.a, c.endColorVar.a))};
    // Rates of change are per second of life, so red going from 1 to 0 over 2 seconds gives -0.5.
    // The 1 avoids dividing by zero; a particle with no lifetime is dropped later in the same
    // update.
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = s;
    p.deltaColor = {(e.r - s.r) / life, (e.g - s.g) / life, (e.b - s.b) / life, (e.a - s.a) / life};

    p.size = std::max(0.0f, vary(c.startSize, c.startSizeVar));
    if (c.endSize == ParticleConfig::kSameAsStart) {
        p.deltaSize = 0;
    } else {
        float end = std::max(0.0f, vary(c.endSize, c.endSizeVar));
        p.deltaSize = (end - p.size) / life;
    }

    p.rotation = vary(c.startSpin, c.startSpinVar);
    float endSpin = c.endSpin == ParticleConfig::kSameAsStart ? p.rotation : vary(c.endSpin, c.endSpinVar);
    p.deltaRotation = (endSpin - p.rotation) / life;

    float a = degToRad(vary(c.angle, c.angleVar));
    if (c.mode == ParticleConfig::Mode::Gravity) {
        p.dir = Vec2(std::cos(a), std::sin(a)) * vary(c.speed, c.speedVar);
        p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
        // The sign flips because atan2 measures counter-clockwise and p.rotation clockwise: a
        // particle heading straight up gets -90.
        if (c.rotationIsDir) p.rotation = -radToDeg(std::atan2(p.dir.y, p.dir.x));
    } else {
        p.radius = std::max(0.0f, vary(c.startRadius, c.startRadiusVar));
        if (c.endRadius == ParticleConfig::kSameAsStart) {
            p.deltaRadius = 0;
        } else {
            float end = std::max(0.0f, vary(c.endRadius, c.endRadiusVar));
            p.deltaRadius = (end - p.radius) / life;
        }
        p.angle = a;
        // Despite its name the field holds radians per second, like p.angle, so update() can add
        // them directly.
        p.degreesPerSecond = degToRad(vary(c.rotatePerSecond, c.rotatePerSecondVar));
    }
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    if (finished_) return;
    const size_t max = static_cast<size_t>(config_.maxParticles);
    if (active_) {
        // Without a set rate, births are spread to fill the system over one lifetime: 100
        // particles living 2 seconds give 50 per second.
        float rate = config_.emissionRate > 0 ? config_.emissionRate
                                              : (config_.life > 0 ? config_.maxParticles / config_.life : 0);
        if (rate > 0) {
            if (particles_.capacity() < max) particles_.reserve(max);
            float every = 1.0f / rate;
            if (particles_.size() < max) emitCounter_ += dt;
            // The remainder carries over between frames: at 50 per second, a dt of 0.05 gives two
            // births and leaves 0.01.
            while (particles_.size() < max && emitCounter_ > every) {
                addParticle();
                emitCounter_ -= every;
            }
            // A full system does not save up births for later.
            if (particles_.size() >= max) emitCounter_ = std::min(emitCounter_, every);
        }
        elapsed_ += dt;
        if (config_.duration != ParticleConfig::kForever && elapsed_ >= config_.duration) stopSystem();
    }

    // Compacts in place: survivors slide down over dead ones and keep their order, and resize()
    // cuts off the tail. Particles born above are aged by this same dt.
    size_t live = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (config_.mode == ParticleConfig::Mode::Gravity) {
            // Radial points away from the particle's birth reference and tangential is that turned
            // 90 degrees counter-clockwise. Velocity is updated before position.
            Vec2 radial = p.pos.normalized();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius = std::max(0.0f, p.radius + p.deltaRadius * dt);
            // Position is set anew from angle and radius, so the random offset given at birth does
            // not count in this mode.
            p.pos = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (live != i) particles_[live] = p;
        ++live;
    }
    particles_.resize(live);

    if (!active_ && particles_.empty() && config_.duration != ParticleConfig::kForever) finish();
}

// Brings the birth point into the node's present space. A Free particle born at world (100, 0)
// under an unscaled, unrotated node now at (130, 0) gets (-30, 0), so it stays put while the node
// moves on.
Vec2 ParticleSystem::drawPosition(const Particle& p, const AffineTransform& worldToNode,
                                  const AffineTransform& parentToNode) const {
    switch (config_.positionType) {
        case ParticleConfig::PositionType::Free: return worldToNode.apply(p.start) + p.pos;
        case ParticleConfig::PositionType::Relative: return parentToNode.apply(p.start) + p.pos;
        case ParticleConfig::PositionType::Grouped: break;
    }
    return p.pos;
}

Vec2 ParticleSystem::getParticlePosition(size_t i) const {
    if (i >= particles_.size()) return Vec2();
    return drawPosition(particles_[i], getWorldToNodeTransform(), getParentToNodeTransform());
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
    if (finished_ || particles_.empty() || state.opacity == 0) return;
    AffineTransform worldToNode = state.transform.inverted();
    AffineTransform parentToNode = getParentToNodeTransform();
    float nodeAlpha = state.opacity / 255.0f;
    Texture2D* texture = texture_ ? texture_.get() : plainTexture();
    vertices_.clear();
    indices_.clear();
    auto flush = [&] {
        if (!vertices_.empty())
            renderer.drawTriangles(texture, vertices_.data(), vertices_.size(), indices_.data(), indices_.size(),
                                   config_.blend);
        vertices_.clear();
        indices_.clear();
    };
    for (const Particle& p : particles_) {
        // Indices are 16-bit, so a batch is sent before they run out: after 16383 quads there are
        // 65532 vertices, and four more would pass 65535.
        if (vertices_.size() + 4 > 0xffff) flush();
        Vec2 c = drawPosition(p, worldToNode, parentToNode);
        float h = p.size * 0.5f;
        // Clockwise turn in a y-up space, as for nodes.
        float r = degToRad(p.rotation);
        float cs = std::cos(r), sn = std::sin(r);
        // Half-size axes of the turned quad; at 90 degrees ex points down and ey to the right.
        Vec2 ex(h * cs, -h * sn), ey(h * sn, h * cs);
        Color4B col(toByte(p.color.r * state.color.r / 255.0f), toByte(p.color.g * state.color.g / 255.0f),
                    toByte(p.color.b * state.color.b / 255.0f), toByte(p.color.a * nodeAlpha));
        auto base = static_cast<uint16_t>(vertices_.size());
        const AffineTransform& t = state.transform;
        // Corners go bottom left, bottom right, top left, top right, with texture v of 1 at the
        // bottom. The indices form two triangles sharing the diagonal between corners 1 and 2.
        vertices_.push_back({t.apply(c - ex - ey), {0, 1}, col});
        vertices_.push_back({t.apply(c + ex - ey), {1, 1}, col});
        vertices_.push_back({t.apply(c - ex + ey), {0, 0}, col});
        vertices_.push_back({t.apply(c + ex + ey), {1, 0}, col});
        for (uint16_t k : {0, 1, 2, 2, 1, 3}) indices_.push_back(static_cast<uint16_t>(base + k));
    }
    flush();
}

}  // namespace engine
