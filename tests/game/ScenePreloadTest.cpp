// The pictures of the coming scene are decoded while the curtain closes: the frame that builds
// the scene behind the curtain decodes none itself, and the scene comes out the same however
// far the decoding got.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Texture.h"
#include "game/framework/BrixData.h"
#include "game/framework/SavedKeys.h"
#include "game/promotion/MoreGamesView.h"
#include "game/promotion/PingFenManager.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixScreenManager.h"
#include "game/stage/LoadingView.h"
#include "game/stage/ScenePictures.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

constexpr long kWaitMs = 20'000;  // only a hang reaches this
// The curtain's sequence builds the new view 0.9 s after the change: in the 54th frame.
constexpr int kFramesBeforeBuild = 53;

// Pictures the build decoded itself, from the cache's debug line.
std::vector<std::string>& decodedHere() {
    static std::vector<std::string> names;
    return names;
}
void observe(LogLevel level, const std::string& line) {
    if (level != LogLevel::Debug || line.find("decoded on the calling thread") == std::string::npos) return;
    // The button layer's more-games icon changes every 0.75 s, whatever the scene does.
    for (int n = 1; n <= MoreGamesView::kIconPictures; ++n)
        if (line.find("'" + MoreGamesView::iconPicture(n) + "'") != std::string::npos) return;
    decodedHere().push_back(line);
}

class ScenePreloadTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        savedkeys::setYinSiAgree(true);
        textures()->removeAllTextures();
    }
    void TearDown() override {
        log::setObserver(nullptr);
        textures()->finishPreloading(kWaitMs);
        GameTest::TearDown();
    }
    static TextureCache* textures() { return TextureCache::getInstance(); }
    static BrixScreenManager* screens() { return BrixScreenManager::getInstance(); }
};

TEST_F(ScenePreloadTest, EveryScenesBuildFindsItsPicturesDecodedAhead) {
    ASSERT_TRUE(launch());
    BrixData* data = BrixData::getInstance();
    // The girl in other clothes: still pictures where the defaults are skeletons and back.
    auto dressedOtherwise = [data] {
        data->setDressTouFa(5);
        data->setDressLianYiQun(9);
        data->setDressChiBang(7);
        data->setDressTouShi(3);
        data->setDressXieZi(4);
        data->setDressShouChi(6);
        data->setDressLiZi(2);
    };
    const std::vector<std::pair<int32_t, std::function<void()>>> visits = {
        {SCENE_HOME, nullptr}, {SCENE_MAP, nullptr},     {SCENE_OPENDOOR, nullptr}, {SCENE_TAKETOOTH, nullptr},
        {SCENE_BOX, nullptr},  {SCENE_DRESSUP, nullptr}, {SCENE_SHOW, nullptr},     {SCENE_TROPHY, nullptr},
        {SCENE_SHOW, dressedOtherwise},
        // The third visit of the map brings the rating prompt.
        {SCENE_MAP, [] { while (!PingFenManager::getInstance()->isPromptDue()) PingFenManager::getInstance()->check_add_pingfen(); }},
    };
    for (const auto& [scene, setUp] : visits) {
        if (setUp) setUp();
        EXPECT_FALSE(getScenePictures(scene).empty()) << "scene " << scene;
        // A first visit: nothing of it is left from before.
        textures()->removeAllTextures();
        screens()->changeScene(scene, true);
        frames(kFramesBeforeBuild);
        ASSERT_TRUE(textures()->finishPreloading(kWaitMs)) << "scene " << scene;
        // Cached, and uploaded to the renderer already, so that the build's frame draws them as it is.
        for (const auto& name : getScenePictures(scene)) {
            Texture2D* t = textures()->getTextureForKey(name);
            ASSERT_NE(t, nullptr) << "scene " << scene << ": " << name;
            EXPECT_NE(t->getBinding(), nullptr) << "scene " << scene << ": " << name;
        }
        EXPECT_EQ(BrixMainLayer::getInstance()->getChildrenCount(), 0u) << "scene " << scene;

        decodedHere().clear();
        log::setObserver(&observe);
        frames(1);
        log::setObserver(nullptr);
        EXPECT_NE(BrixMainLayer::getInstance()->getUINode(), nullptr) << "scene " << scene << " was not built";
        EXPECT_TRUE(decodedHere().empty()) << "scene " << scene << " decoded " << decodedHere().size()
                                           << " pictures itself, the first: " << decodedHere().front()
                                           << " the last: " << decodedHere().back();
        seconds(2);  // the curtain goes
    }
}

TEST_F(ScenePreloadTest, TheLogoAsksForTheFirstCurtainAndTheHomeSceneOnceItsOwnPicturesAreUp) {
    ASSERT_TRUE(launch());
    ASSERT_EQ(screens()->getCurrentScene(), SCENE_LOGO);
    std::vector<std::string> wanted = getCurtainPictures();
    for (auto& name : getScenePictures(SCENE_HOME)) wanted.push_back(name);
    frames(static_cast<int>(BrixScreenManager::kLogoPreloadDelay * 60) - 1);
    EXPECT_EQ(textures()->getPreloadingCount(), 0u);
    EXPECT_EQ(textures()->getTextureForKey(LoadingView::kNamePicture), nullptr);  // the logo has the other
    frames(1);
    ASSERT_TRUE(textures()->finishPreloading(kWaitMs));
    for (const auto& name : wanted) EXPECT_NE(textures()->getTextureForKey(name), nullptr) << name;
}

TEST_F(ScenePreloadTest, ABuildBeforeTheDecodingIsDoneGivesTheSameScene) {
    // Each visit in a new run of the game with the same random numbers.
    auto visit = [&](bool waitForPreload) {
        restart();
        std::srand(1);
        EXPECT_TRUE(launch());
        textures()->removeAllTextures();
        screens()->changeScene(SCENE_TAKETOOTH, true);
        frames(kFramesBeforeBuild);
        // Racing, the worker is still at it here (some 35 ms of decoding against a few ms of
        // undrawn frames), so the build takes pictures from its queue and waits for one.
        if (waitForPreload) {
            EXPECT_TRUE(textures()->finishPreloading(kWaitMs));
        }
        std::printf("[          ] %s build: %zu pictures still on their way\n", waitForPreload ? "waiting" : "racing",
                    textures()->getPreloadingCount());
        frames(1);
        seconds(2);  // the curtain is gone
        backend->draw();
        return backend->pixels();
    };
    std::vector<uint8_t> ahead = visit(true);
    std::vector<uint8_t> racing = visit(false);
    ASSERT_FALSE(ahead.empty());
    ASSERT_EQ(ahead.size(), racing.size());
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < ahead.size(); ++i)
        if (ahead[i] != racing[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << "the scene differs when built before its pictures were all decoded, first at pixel "
                          << first / 4 % 540 << "," << first / 4 / 540;
}

}  // namespace
