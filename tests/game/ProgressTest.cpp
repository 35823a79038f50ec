// The map of steps, the collection cards and the trophy shelf: their managers and saved keys,
// the map's steps and trophy picture under the finger, and the shelf of grey trophies.
#include "engine/bridge/JavaBridge.h"
#include "engine/scene/ParticleSystem.h"
#include "game/framework/CollectionManager.h"
#include "game/framework/MapManager.h"
#include "game/framework/SavedKeys.h"
#include "game/framework/TrophyManager.h"
#include "game/progress/MapView.h"
#include "game/progress/TrophyView.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Fixture for these tests. It saves the consent but leaves launch() to each test, so that a test
// can first put its own keys in the store or answers in the host.
class ProgressTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        savedkeys::setYinSiAgree(true);
    }
    static BrixScreenManager* screens() { return BrixScreenManager::getInstance(); }
    static int scene() { return screens()->getCurrentScene(); }
    // The map, built at once; the closing fan of the button layer has settled.
    static MapView* enterMap() {
        screens()->changeScene(SCENE_MAP, false);
        seconds(0.5);
        // Null when the main layer holds another kind of view, so callers check it first. The next
        // scene change replaces the map, so tests fetch it and its nodes again after each
        // enterMap().
        return dynamic_cast<MapView*>(BrixMainLayer::getInstance()->getUINode());
    }
    // Steps share one name and differ only by tag, so both must match. Looks at direct children
    // only and gives null when none fits.
    static Node* child(Node* ui, const std::string& name, int tag) {
        for (auto& c : ui->getChildren())
            if (c->getName() == name && c->getTag() == tag) return c.get();
        return nullptr;
    }
    // Half the size added to the corner, in world space: a 40 by 60 box at (100, 200) gives (120,
    // 230).
    static Vec2 centreOf(Node* n) {
        Rect r = n->getWorldBoundingBox();
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // Stands for the number of scene changes started: a second tap that got through would add
    // another call.
    static size_t hideBannerCalls(const BridgeRecorder& r) {
        size_t n = 0;
        for (auto& rec : r.records())
            if (rec.kind == BridgeRecord::Kind::Call && rec.method == "hideBanner") ++n;
        return n;
    }
    static size_t particles() {
        size_t n = 0;
        for (auto& c : BrixEffectLayer::getInstance()->getChildren())
            if (dynamic_cast<ParticleSystem*>(c.get())) ++n;
        return n;
    }
};

TEST_F(ProgressTest, FirstStartSavesTheHostLanguageSoundAndEveryStepAndCard) {
    // Registered before launch(), because the language is read and saved during the start. The
    // host answers text, the store keeps the number.
    host.registerString("getLanguage", [] { return "3"; });
    savedkeys::setYinSiAgree(false);
    ASSERT_TRUE(launch());
    // Written by the button layer applying the sound switch, before any scene.
    EXPECT_EQ(store->getInt(savedkeys::kLanguage, -1), 3);
    // The defaults passed here are the opposite of what is expected, so a key that was never
    // written fails the check.
    EXPECT_TRUE(store->getBool(savedkeys::kSoundFlag, false));
    for (int id = 1; id <= 5; ++id) EXPECT_TRUE(store->getBool("map" + std::to_string(id) + "_open", false)) << id;
    for (int id = 1; id <= 12; ++id) {
        auto key = "collection" + std::to_string(id) + "_open";
        // Tells a card with no key from one saved as open; the flag check below would fail the
        // same way for both.
        ASSERT_TRUE(store->getText(key).has_value()) << key;
        EXPECT_FALSE(store->getBool(key, true)) << key;
    }
    // The trophy list is empty, so there is no trophy state to write.
    EXPECT_FALSE(store->getText("trophy1_open").has_value());
}

// Steps and cards treat saved values differently: step 2, saved closed, is opened and written back
// as open, while card 5 stays as it was saved.
TEST_F(ProgressTest, SavedStateOpensEveryStepAndKeepsTheCards) {
    store->setBool("map2_open", false);
    store->setBool("collection5_open", true);
    ASSERT_TRUE(launch());
    for (int id = 1; id <= 5; ++id) EXPECT_TRUE(MapManager::getInstance()->getMap(id).open) << id;
    EXPECT_TRUE(CollectionManager::getInstance()->getCollect(5).open);
    EXPECT_TRUE(store->getBool("collection5_open", false));
    EXPECT_TRUE(store->getBool("map2_open", false));
}

TEST_F(ProgressTest, CardsAndTrophiesAnswerForIdsOutsideTheirLists) {
    ASSERT_TRUE(launch());
    auto* cards = CollectionManager::getInstance();
    // The cards are numbered 1 to 12, so 13 is just past the end. The answer carries the id asked
    // for and is closed.
    COLLECTION_TYPE c13 = cards->getCollect(13);
    EXPECT_EQ(c13.id, 13);
    EXPECT_FALSE(c13.open);
    COLLECTION_TYPE c1 = cards->getCollect(1);
    EXPECT_EQ(c1.id, 1);
    EXPECT_FALSE(c1.open);
    cards->onOpenCollect();
    for (const auto& c : cards->getCollectList()) EXPECT_FALSE(c.open) << c.id;

    MAP_TYPE m9 = MapManager::getInstance()->getMap(9);
    EXPECT_EQ(m9.id, 9);
    EXPECT_FALSE(m9.open);

    auto* trophies = TrophyManager::getInstance();
    // With no trophies in the list even id 1 is outside it: opening and moving it change nothing,
    // and it is not marked as new.
    trophies->onOpenTrophy(1);
    trophies->changeTrophyPosition(1, 10, 20);
    TROPHY_TYPE t = trophies->getTrophy(1);
    EXPECT_EQ(t.id, 1);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_FALSE(t.open);
    EXPECT_FALSE(trophies->getIsNewOpenTrophy());
}

TEST_F(ProgressTest, OpeningAStepWritesOnceAndTheMapGreetsItOnce) {
    ASSERT_TRUE(launch());
    auto* maps = MapManager::getInstance();
    // An open step is left alone: nothing is written.
    store->setBool("map1_open", false);
    // The store was changed behind the manager, which still holds step 1 as open. A write here
    // would turn the saved false back to true.
    maps->onOpenMap(1);
    EXPECT_FALSE(store->getBool("map1_open", true));
    EXPECT_EQ(maps->getNewOpenMap(), 0);

    maps->setMapOpen(3, false);
    MapView* map = enterMap();
    ASSERT_NE(map, nullptr);
    // Each step is a pair of nodes with the same tag, coloured and grey, of which one shows.
    EXPECT_FALSE(child(map->getUINode(), "step", 3)->isVisible());
    EXPECT_TRUE(child(map->getUINode(), "stephui", 3)->isVisible());
    // A grey step cannot be entered.
    tap(centreOf(child(map->getUINode(), "stephui", 3)));
    // Longer than the 0.7 s an open step takes from tap to change, so a change wrongly started
    // would show.
    seconds(1);
    EXPECT_EQ(scene(), SCENE_MAP);

    maps->onOpenMap(3);
    // The id waits here until the map is next built; 0 means that no step is new.
    EXPECT_EQ(maps->getNewOpenMap(), 3);
    EXPECT_TRUE(store->getBool("map3_open", false));
    EXPECT_TRUE(store->getBool("map1_open", false));  // the whole state was written
    map = enterMap();
    Node* step3 = child(map->getUINode(), "step", 3);
    EXPECT_TRUE(step3->isVisible());
    EXPECT_FALSE(child(map->getUINode(), "stephui", 3)->isVisible());
    // An assert, since the next lines read the effect layer's last child and need it to be the
    // greeting.
    ASSERT_EQ(particles(), 1u);
    // The step's position is relative to its parent, so it is converted before being compared with
    // the effect's.
    Vec2 at = step3->getParent()->convertToWorldSpace(step3->getPosition());
    EXPECT_NEAR(BrixEffectLayer::getInstance()->getChildren().back()->getPosition().distance(at), 0, 0.01);
    // Building the map used up the id, which is why the next visit shows no effect.
    EXPECT_EQ(maps->getNewOpenMap(), 0);
    enterMap();
    EXPECT_EQ(particles(), 0u);
}

TEST_F(ProgressTest, EveryStepEntersItsSceneAndADoubleTapChangesOnce) {
    store->setBool("has_pingfen", true);  // five map visits: no rating prompt over the map
    ASSERT_TRUE(launch());
    // Indexed by step id; ids start at 1, so entry 0 is only a filler.
    const int expected[] = {0, SCENE_OPENDOOR, SCENE_TAKETOOTH, SCENE_BOX, SCENE_DRESSUP, SCENE_SHOW};
    for (int id = 1; id <= 5; ++id) {
        MapView* map = enterMap();
        ASSERT_NE(map, nullptr);
        Node* step = child(map->getUINode(), "step", id);
        ASSERT_NE(step, nullptr) << id;
        ASSERT_TRUE(step->isVisibleInTree()) << id;
        // Made after the map is built, so that only calls from the taps onwards are counted,
        // afresh for each step.
        BridgeRecorder calls;
        tap(centreOf(step));
        // Puts the second tap inside the first one's 0.2 s pop.
        frames(3);
        tap(centreOf(step));
        EXPECT_TRUE(map->getIsClose());
        // The pop (0.2 s) and the pause (0.5 s) from the first tap, then the change.
        frames(38);
        // 3 + 38 = 41 frames since the first tap, one short of the 42 that make 0.7 s at 60 frames
        // a second. The single frame below completes them.
        EXPECT_EQ(scene(), SCENE_MAP) << id;
        frames(1);
        EXPECT_EQ(scene(), expected[id]) << id;
        // Long enough for a second change, had the second tap started one, to show in the banner
        // count.
        seconds(3);
        // The show scene's you-may-like pop-up hides it once more.
        EXPECT_EQ(hideBannerCalls(calls), id == 5 ? 2u : 1u) << id;
        EXPECT_EQ(scene(), expected[id]);
    }
}

TEST_F(ProgressTest, TwoFingersOnOneStepStartOneChangeAndThePopEndsAtItsScale) {
    ASSERT_TRUE(launch());
    MapView* map = enterMap();
    ASSERT_NE(map, nullptr);
    Node* step = child(map->getUINode(), "step", 1);
    ASSERT_NE(step, nullptr);
    // Read before any touch, because the pop changes the scale.
    float scale = step->getScale();
    BridgeRecorder calls;
    AudioEngine::getInstance()->clearRecord();
    Vec2 p = centreOf(step);
    auto* events = director()->getEventDispatcher();
    events->touchBegan(1, p);
    // Both fingers are down before either lifts, so the second release arrives for a touch that
    // began while the step was still free.
    events->touchBegan(2, p);
    events->touchEnded(1, p);
    frames(2);  // the pop has begun
    events->touchEnded(2, p);
    seconds(0.5);  // popped and back, the change still to come
    // About 0.53 s after the first release: past the 0.2 s pop but before the change at 0.7 s, so
    // the step node still exists and can be read.
    EXPECT_FLOAT_EQ(step->getScale(), scale);
    seconds(3);
    EXPECT_EQ(scene(), SCENE_OPENDOOR);
    EXPECT_EQ(hideBannerCalls(calls), 1u);
    size_t clicks = 0;
    for (const auto& e : AudioEngine::getInstance()->getRecord())
        clicks += e.kind == SoundEvent::Kind::Started && e.name.find("click_btn.mp3") != std::string::npos;
    EXPECT_EQ(clicks, 1u);
}

TEST_F(ProgressTest, AStepOverTheTrophyPictureWins) {
    ASSERT_TRUE(launch());
    MapView* map = enterMap();
    Node* trophy = map->getUINode()->getChildByName("jiangbei");
    Node* step = child(map->getUINode(), "step", 5);
    Rect a = trophy->getWorldBoundingBox(), b = step->getWorldBoundingBox();
    // The overlap runs from the larger of the two left edges to the smaller of the right ones: 100
    // to 200 and 150 to 300 give 150 to 200.
    float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    // Without an overlap the tap below would not show which of the two wins.
    ASSERT_TRUE(x0 < x1 && y0 < y1) << "the layout's step 5 and trophy picture must overlap";
    tap({(x0 + x1) / 2, (y0 + y1) / 2});
    seconds(1);
    EXPECT_EQ(scene(), SCENE_SHOW);

    map = enterMap();
    trophy = map->getUINode()->getChildByName("jiangbei");
    // Five points inside the right edge, where the tap has to miss step 5, since the step wins
    // wherever both lie under the finger. This depends on the layout.
    tap({trophy->getWorldBoundingBox().maxX() - 5, centreOf(trophy).y});
    seconds(1);
    EXPECT_EQ(scene(), SCENE_TROPHY);
}

TEST_F(ProgressTest, TheShelfShowsOnlyGreyTrophiesAndTakesNoTouch) {
    ASSERT_TRUE(launch());
    screens()->changeScene(SCENE_TROPHY, true);
    seconds(3);
    auto* shelf = dynamic_cast<TrophyView*>(BrixMainLayer::getInstance()->getUINode());
    ASSERT_NE(shelf, nullptr);
    EXPECT_TRUE(BrixEffectLayer::getInstance()->getIsScreenStar());
    int grey = 0;
    for (auto& c : shelf->getUINode()->getChildren()) {
        if (c->getName() == "jiangbei") {
            EXPECT_FALSE(c->isVisible()) << c->getTag();
        } else if (c->getName() == "jiangbeihui") {
            // Checks the parents too, as a visible node under a hidden one would not be drawn.
            EXPECT_TRUE(c->isVisibleInTree()) << c->getTag();
            ++grey;
        }
    }
    // Keeps the loop from passing without having found any grey trophy.
    EXPECT_GE(grey, 2);
    // A null touch will do only as long as the shelf declines without reading it.
    EXPECT_FALSE(shelf->onTouchBegan(nullptr));
}

TEST_F(ProgressTest, TheTrophyGateHoldsChangesOnlyWhileATrophyIsNew) {
    ASSERT_TRUE(launch());
    // With the empty list nothing is ever new: every change goes through.
    for (int s : {SCENE_MAP, SCENE_TROPHY, SCENE_HOME, SCENE_SHOW}) {
        screens()->changeScene(s, false);
        EXPECT_EQ(scene(), s);
    }
    // Set directly, because onOpenTrophy() does nothing while the list is empty.
    TrophyManager::getInstance()->setNewOpenTrophy(2);
    screens()->changeScene(SCENE_MAP, false);
    // Still the last scene of the loop above: the change to the map was held back. The trophy
    // scene is let through, as the next change shows.
    EXPECT_EQ(scene(), SCENE_SHOW);
    screens()->changeScene(SCENE_TROPHY, false);
    EXPECT_EQ(scene(), SCENE_TROPHY);
}

}  // namespace
