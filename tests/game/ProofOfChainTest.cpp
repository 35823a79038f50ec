// The resource chain end to end on the headless backend: the sample layout with its looping
// timeline, the emo skeleton with its looping animation, a particle burst and one sound, built
// from res/ and loaded the way the game loads them. Leaves proof_chain.png in the build tree's
// tests/screenshots/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/io/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/studio/TimelineAction.h"
#include "game/framework/BrixDragonBonesManager.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"

using namespace game;
using engine::Color4B;
using engine::RefPtr;

namespace {

BRIX_LAYOUT_CONTRACT("sample/sample.csb", "moon", "lamp", "title", "stars/star#1");

int difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

bool warm(Color4B c) { return c.r > 200 && c.g > 170 && c.b < 190; }

TEST(ProofOfChainTest, LayoutSkeletonAndSoundFromTheResourceTree) {
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::HeadlessBackend backend(engine::Size(540, 960));
    ASSERT_TRUE(backend.isReady());
    RefPtr<engine::Scene> scene = engine::Scene::create();
    director->runWithScene(scene);

    RefPtr<engine::Node> layout = BrixReaderManager::getActionNodeFromStudio("sample/sample.csb", ALIGN_CENTER, SCALE_BIG, true);
    ASSERT_GT(layout->getChildrenCount(), 0u);
    ASSERT_NE(engine::studio::TimelineAction::getFrom(layout), nullptr);
    scene->addChild(layout);

    RefPtr<DragonBonesView> emo = BrixDragonBonesManager::getActionNodeFromDragonBones(
        "dragonbone/emo/emo_ske.json", "dragonbone/emo/emo_tex.json", ALIGN_NONE, SCALE_SMALL, -1);
    ASSERT_NE(emo->getArmatureDisplay(), nullptr);
    emo->setPosition(380, 390);  // the game places skeleton views itself: above the house
    scene->addChild(emo);

    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->clearRecord();
    int sound = audio->playEffect("sound/click_btn.mp3");
    EXPECT_NE(sound, engine::AudioEngine::kNoEffect);
    ASSERT_EQ(audio->getRecord().size(), 1u);
    EXPECT_EQ(audio->getRecord()[0].name, "sound/click_btn.mp3");
    audio->stopAllEffects();

    // Both loops last two seconds, so frames two seconds apart match (the burst left out) and
    // frames a second apart do not.
    for (int i = 0; i < 48; ++i) backend.frame();  // 0.8 s
    std::vector<uint8_t> early = backend.pixels();
    for (int i = 0; i < 24; ++i) backend.frame();  // 1.2 s: a burst of stars

    std::srand(3);
    RefPtr<engine::ParticleSystem> stars = engine::ParticleSystem::create("particle/xiaoxing.plist");
    ASSERT_TRUE(stars);
    stars->setPosition(420, 600);
    scene->addChild(stars);
    for (int i = 0; i < 36; ++i) backend.frame();  // 1.8 s: lamp on, title fading in, stars flying
    EXPECT_GT(stars->getParticleCount(), 0u);
    std::vector<uint8_t> shot = backend.pixels();
    std::filesystem::create_directories(TEST_SCREENSHOT_DIR);
    EXPECT_TRUE(backend.saveScreenshot(TEST_SCREENSHOT_DIR "/proof_chain.png"));
    EXPECT_GT(difference(early, shot), 1000) << "the timeline and the skeleton move";
    stars->setVisible(false);
    backend.draw();
    std::vector<uint8_t> withoutStars = backend.pixels();
    EXPECT_GT(difference(withoutStars, shot), 50) << "the burst shows";
    stars->setVisible(true);

    // The lamp (design 150, 300) is lit: warm pixels at its bulb in window pixels.
    const float s = 960 / 1024.0f, left = (540 - 680 * s) / 2;
    Color4B bulb = backend.pixelAt(static_cast<int>(left + 150 * s), static_cast<int>(300 * s + 25 * s));
    EXPECT_TRUE(warm(bulb)) << int(bulb.r) << "," << int(bulb.g) << "," << int(bulb.b);
    // The skeleton draws over the night sky at its origin: not the background's dark blue.
    Color4B cloud = backend.pixelAt(380, 390);
    EXPECT_GT(cloud.r + cloud.g + cloud.b, 360) << int(cloud.r) << "," << int(cloud.g) << "," << int(cloud.b);

    for (int i = 0; i < 120; ++i) backend.frame();  // 3.8 s: one whole round later
    stars->setVisible(false);
    backend.draw();
    EXPECT_EQ(difference(backend.pixels(), withoutStars), 0) << "both loops wrap onto the same picture";

    scene = nullptr;
    director->reset();
}

}  // namespace
