// Particle systems: emission and life on game time, the two emitter modes, position types
// and drawing.
#include <gtest/gtest.h>

#include "DrawingSupport.h"
#include "TestSupport.h"
#include "engine/core/Random.h"
#include "engine/scene/ParticleSystem.h"

using namespace engine;
using enginetest::DrawingTest;
using enginetest::SceneTest;

namespace {
// A particle that sits still where it is born: handy to follow one by hand.
ParticleConfig still(int maxParticles, float life) {
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.life = life;
    c.startSize = 10;
    c.emissionRate = 100;
    return c;
}
}  // namespace

TEST_F(SceneTest, ParticleCountStaysBoundedAndEndsAfterDurationPlusLife) {
    struct Case { ParticleConfig::Mode mode; float life, lifeVar, duration; int max; };
    for (Case k : {Case{ParticleConfig::Mode::Gravity, 0.5f, 0.0f, 1.0f, 20},
                   Case{ParticleConfig::Mode::Radius, 0.8f, 0.2f, 1.0f, 50},
                   Case{ParticleConfig::Mode::Gravity, 1.0f, 0.5f, 2.0f, 200}}) {
        SCOPED_TRACE(testing::Message() << "life " << k.life << "±" << k.lifeVar << " duration " << k.duration);
        seedRandom(7);
        ParticleConfig c;
        c.mode = k.mode;
        c.maxParticles = k.max;
        c.life = k.life;
        c.lifeVar = k.lifeVar;
        c.duration = k.duration;
        c.speed = 50;
        c.startRadius = 40;
        c.startSize = 4;
        auto ps = ParticleSystem::create(c);  // rate = max / life
        ps->setPosition(100, 100);
        scene->addChild(ps);

        size_t peak = 0;
        int lastFrame = static_cast<int>((k.duration + k.life + k.lifeVar) * 60) + 1;
        for (int f = 1; f <= lastFrame; ++f) {
            frames(1);
            ASSERT_LE(ps->getParticleCount(), static_cast<size_t>(k.max));
            peak = std::max(peak, ps->getParticleCount());
            if (f == static_cast<int>(k.duration * 60) + 1) {
                EXPECT_FALSE(ps->isActive());
            }
        }
        EXPECT_GE(peak, static_cast<size_t>(k.max) * 8 / 10);  // it did fill up
        EXPECT_EQ(ps->getParticleCount(), 0u);
        EXPECT_TRUE(ps->isFinished());
        // An ended system holds no memory and runs no update, but stays where it was put.
        EXPECT_EQ(ps->getParticleCapacity(), 0u);
        EXPECT_FALSE(ps->isScheduled("particle_update"));
        EXPECT_EQ(ps->getParent(), scene.get());
        EXPECT_EQ(ps->getPosition(), Vec2(100, 100));
        ps->removeFromParent();
    }
}

// Fired again and again, self-removing systems leave nothing behind; an endless one never
// finishes and so stays.
TEST_F(SceneTest, FinishedSystemsRemoveThemselvesWhenAsked) {
    long before = Node::liveCount();
    ParticleConfig burst = still(10, 0.2f);
    burst.duration = 0.1f;
    ParticleConfig endless = still(10, 0.2f);
    auto kept = ParticleSystem::create(endless);
    kept->setAutoRemoveOnFinish(true);
    scene->addChild(kept);
    for (int i = 0; i < 30; ++i) {
        auto ps = ParticleSystem::create(burst);
        ps->setAutoRemoveOnFinish(true);
        scene->addChild(ps);
        frames(6);
    }
    frames(30);  // the last burst: 0.1 s of emission and 0.2 s of life
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(kept->getParent(), scene.get());
    kept->removeFromParent();
    kept = nullptr;
    EXPECT_EQ(Node::liveCount(), before);
}

TEST_F(SceneTest, EndlessSystemKeepsEmittingAndResetStartsOver) {
    ParticleConfig c = still(30, 0.5f);
    c.emissionRate = 0;  // max / life = 60 a second
    auto ps = ParticleSystem::create(c);
    scene->addChild(ps);
    seconds(10);
    EXPECT_TRUE(ps->isActive());
    EXPECT_GE(ps->getParticleCount(), 28u);
    ps->stopSystem();
    seconds(0.6);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    // A stopped endless system is not "finished": reset brings it back.
    ps->resetSystem();
    frames(10);
    EXPECT_GT(ps->getParticleCount(), 0u);
}

TEST_F(SceneTest, RadiusModePlacesParticlesOnTheCircle) {
    // Every particle of a fixed radius lies on the circle around the emitter.
    ParticleConfig c = still(40, 2);
    c.mode = ParticleConfig::Mode::Radius;
    c.positionType = ParticleConfig::PositionType::Grouped;
    c.startRadius = 60;
    c.angleVar = 180;
    c.rotatePerSecond = 45;
    c.rotatePerSecondVar = 30;
    auto ps = ParticleSystem::create(c);
    scene->addChild(ps);
    seconds(1);
    ASSERT_GT(ps->getParticleCount(), 20u);
    for (size_t i = 0; i < ps->getParticleCount(); ++i) EXPECT_NEAR(ps->getParticlePosition(i).length(), 60, 0.01);

    // One particle followed: radius 80 -> 0 over its 1 s life, starting at angle 0 and
    // turning 90 degrees a second counter-clockwise.
    ParticleConfig one = still(1, 1);
    one.mode = ParticleConfig::Mode::Radius;
    one.positionType = ParticleConfig::PositionType::Grouped;
    one.startRadius = 80;
    one.endRadius = 0;
    one.rotatePerSecond = 90;
    auto single = ParticleSystem::create(one);
    scene->addChild(single);
    frames(30);  // born in the first frame: 0.5 s old
    ASSERT_EQ(single->getParticleCount(), 1u);
    Vec2 p = single->getParticlePosition(0);
    EXPECT_NEAR(p.length(), 40, 0.1);
    EXPECT_NEAR(radToDeg(std::atan2(p.y, p.x)), 45, 0.1);
}

TEST_F(SceneTest, GravityModeFliesAtSpeedAndFallsWithGravity) {
    ParticleConfig c = still(1, 5);
    c.positionType = ParticleConfig::PositionType::Grouped;
    c.speed = 60;
    c.angle = 0;  // to the right
    c.gravity = Vec2(0, -100);
    auto ps = ParticleSystem::create(c);
    scene->addChild(ps);
    frames(60);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    Vec2 p = ps->getParticlePosition(0);
    EXPECT_NEAR(p.x, 60, 0.01);
    EXPECT_NEAR(p.y, -50, 1.0);  // g t^2 / 2, within the error of one step a frame
}

TEST_F(SceneTest, MovingEmitterLeavesFreeParticlesBehind) {
    // The emitter sits in a holder; particles are born at the emitter, then the emitter
    // moves right by 100 and the holder up by 50.
    struct Case { ParticleConfig::PositionType type; Vec2 expectedWorld; };
    for (Case k : {Case{ParticleConfig::PositionType::Free, {100, 100}},
                   Case{ParticleConfig::PositionType::Relative, {100, 150}},
                   Case{ParticleConfig::PositionType::Grouped, {200, 150}}}) {
        SCOPED_TRACE(static_cast<int>(k.type));
        auto holder = Node::create();
        holder->setPosition(50, 50);
        scene->addChild(holder);
        ParticleConfig c = still(1, 5);
        c.positionType = k.type;
        auto ps = ParticleSystem::create(c);
        ps->setPosition(50, 50);
        holder->addChild(ps);
        frames(1);
        ASSERT_EQ(ps->getParticleCount(), 1u);
        ps->setPosition(150, 50);
        holder->setPosition(50, 100);
        frames(1);
        Vec2 world = ps->convertToWorldSpace(ps->getParticlePosition(0));
        EXPECT_NEAR(world.x, k.expectedWorld.x, 0.01);
        EXPECT_NEAR(world.y, k.expectedWorld.y, 0.01);
        holder->removeFromParent();
    }
}

TEST_F(SceneTest, SystemWaitsUntilItEntersTheScene) {
    auto ps = ParticleSystem::create(still(10, 1));
    frames(30);
    EXPECT_EQ(ps->getParticleCount(), 0u);
    scene->addChild(ps);
    frames(5);
    EXPECT_GT(ps->getParticleCount(), 0u);
    EXPECT_FALSE(ParticleSystem::create(still(0, 1)));  // no particles: no system
}

TEST_F(DrawingTest, ParticlesDrawWithTheirBlendModeAndColour) {
    // A 20 px red particle over a blue layer: over it in normal blending, added in additive.
    auto blue = LayerColor::create({0, 0, 200, 255});
    scene->addChild(blue);
    struct Case { BlendMode blend; bool textured; Color4B expected; };
    for (Case k : {Case{BlendMode::Normal, true, {255, 0, 0, 255}}, Case{BlendMode::Additive, true, {255, 0, 200, 255}},
                   Case{BlendMode::Additive, false, {255, 0, 200, 255}}}) {
        SCOPED_TRACE(testing::Message() << "additive " << (k.blend == BlendMode::Additive) << " textured " << k.textured);
        ParticleConfig c = still(1, 5);
        c.startSize = 20;
        c.startColor = {1, 0, 0, 1};
        c.endColor = {1, 0, 0, 1};
        c.blend = k.blend;
        auto ps = ParticleSystem::create(c);
        if (k.textured) ps->setTexture(solid(2, 2, {255, 255, 255, 255}));
        ps->setPosition(50, 50);
        scene->addChild(ps);
        backend->frame();
        backend->draw();
        EXPECT_TRUE(enginetest::near(probe(50, 50), k.expected));
        EXPECT_TRUE(enginetest::near(probe(50, 65), {0, 0, 200, 255}));  // outside the particle
        ps->removeFromParent();
    }
}

TEST_F(DrawingTest, TexturedParticlesTurnWithTheirSpin) {
    // Top half white, bottom half green; spun by 180 degrees the green half is on top.
    auto tex = texture(8, 8, [](int, int y) { return y < 4 ? Color4B(255, 255, 255, 255) : Color4B(0, 255, 0, 255); });
    ParticleConfig c = still(1, 5);
    c.startSize = 40;
    c.startSpin = 180;
    auto ps = ParticleSystem::create(c);
    ps->setTexture(tex);
    ps->setPosition(50, 50);
    scene->addChild(ps);
    backend->frame();
    EXPECT_TRUE(enginetest::near(probe(50, 60), {0, 255, 0, 255}));
    EXPECT_TRUE(enginetest::near(probe(50, 40), {255, 255, 255, 255}));
}
