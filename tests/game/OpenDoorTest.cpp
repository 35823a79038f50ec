// The open-door scene's step machine and its three pop-ups, on game time: the taps and drags
// each step takes or refuses, the fly-backs, and what each pop-up leaves behind when it closes.
#include <cstdlib>
#include <set>
#include <vector>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/scenes/StepEndView.h"
#include "game/scenes/XianZiView.h"
#include "game/scenes/opendoor/OpenDoorFlowerView.h"
#include "game/scenes/opendoor/OpenDoorLockView.h"
#include "game/scenes/opendoor/OpenDoorMoFaBangView.h"
#include "game/scenes/opendoor/OpenDoorNodes.h"
#include "game/scenes/opendoor/OpenDoorView.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using namespace game;
using game::opendoor::childAt;

namespace {

// Base for the scene's tests. Each test gets a fresh scene on the main node and drives it with
// real touches or with changeStep(), moving time on by seconds() and frames(). The three pop-up
// fixtures below derive from it and enter their game from its SetUp().
class OpenDoorTest : public gametest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view = OpenDoorView::create();
        main()->addChild(view);
    }
    // The reference is dropped before the base tears down, so the fixture does not keep the scene
    // alive while the things around it go.
    void TearDown() override {
        view = nullptr;
        WidgetTest::TearDown();
    }

    // Counts only Started entries of the audio record, so other events of the same sound add
    // nothing and a sound started twice by mistake shows as 2.
    static int playedCount(const std::string& name) {
        int n = 0;
        for (auto& e : AudioEngine::getInstance()->getRecord())
            if (e.kind == SoundEvent::Kind::Started && e.name == name) ++n;
        return n;
    }
    // Looks at direct children of the effects node only. Tests compare the result with an earlier
    // count instead of a fixed number, so particles that were already there do not matter.
    static int particles() {
        int n = 0;
        for (auto& c : effects()->getChildren())
            if (dynamic_cast<ParticleSystem*>(c.get())) ++n;
        return n;
    }
    // Returns the first direct child of the scene that is a T, or null when there is none, so a
    // null result also serves as proof that a pop-up was not opened.
    template <class T>
    T* popUp() {
        for (auto& c : view->getChildren())
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    Node* part(const char* name) { return childAt(view->getUINode(), {name}); }
    // The open look of the window, nested in the window itself. Its opacity carries its state: 1
    // while it waits for the tap and 255 once it is open.
    Node* window() { return childAt(view->getUINode(), {"chuang", "chuang_kai"}); }
    Node* fairyBody() { return childAt(view->getXianZi()->getUINode(), {"ren", "shenti"}); }

    // The scene at step 3: the wand-game closed, the fairy arrived.
    void toWandDrop() {
        // Three seconds take the scene past its intro, so the intro's own change to the wand-tap
        // step has already happened when the step is set by hand.
        seconds(3.0);
        view->changeStep(OPENDOOR_WAND_DROP);
        frames(1);
    }

    // A reference besides the parent's: the scene can still be asked for its state, and be removed
    // and replaced, by a test that holds no other pointer to it.
    RefPtr<OpenDoorView> view;
};

TEST_F(OpenDoorTest, TouchesBeforeTwoAndAHalfSecondsHitNothing) {
    EXPECT_EQ(view->getStep(), OPENDOOR_INTRO);
    EXPECT_FALSE(part("mofabang")->isVisible());
    EXPECT_FALSE(part("hua2")->isVisible());
    EXPECT_FALSE(part("hua3")->isVisible());
    EXPECT_EQ(window()->getOpacity(), 1);
    seconds(2.4);
    // One target for each later tap: the wand, the flower, the lock and the window. None may react
    // during the intro, including the wand, which is still hidden here.
    for (Node* target : {part("mofabang"), part("hua1"), part("lock"), window()}) tapAt(target);
    frames(1);
    EXPECT_EQ(view->getStep(), OPENDOOR_INTRO);
    EXPECT_EQ(popUp<BrixBaseView>(), view->getXianZi());  // nothing opened beside the fairy
    // At 60 frames a second, 2.4 s plus one frame plus these six come to about 2.52 s, just past
    // the change at two and a half seconds.
    frames(6);
    EXPECT_EQ(view->getStep(), OPENDOOR_WAND_TAP);
    EXPECT_TRUE(part("mofabang")->isVisible());
    // The wand slides in from half a window to the left and is hinted when it stops.
    seconds(0.6);
    EXPECT_TRUE(effects()->getChildByName("click_head"));
    // The wand that the fairy will hold is part of her own figure and must stay hidden while the
    // loose one is still to be tapped.
    EXPECT_FALSE(childAt(view->getXianZi()->getUINode(), {"ren", "shenti", "gebo", "shou", "mobang"})->isVisible());
}

TEST_F(OpenDoorTest, TapsOutOfStepAreNotClaimed) {
    seconds(3.2);
    ASSERT_EQ(view->getStep(), OPENDOOR_WAND_TAP);
    // The grown flower shows only from step 4 on; shown here, only the step keeps it unclaimed.
    part("hua2")->setVisible(true);
    for (Node* target : {part("hua2"), part("lock"), window()}) {
        // The touch is handed straight to the scene and not to the dispatcher, because the claim
        // itself, the return value, is what is tested. A refused touch must also leave no click
        // node behind for a later lift to act on.
        Touch touch(1, at(target));
        EXPECT_FALSE(view->onTouchBegan(&touch)) << target->getName();
        EXPECT_EQ(view->getClickNode(), nullptr);
    }
    // The window at step 6 only while its open look is at opacity 1.
    view->changeStep(OPENDOOR_WINDOW);
    // Only the opacity differs between the two tries: the same touch at the same step is refused
    // at 255 and claimed at 1.
    window()->setOpacity(255);
    Touch touch(1, at(window()));
    EXPECT_FALSE(view->onTouchBegan(&touch));
    window()->setOpacity(1);
    EXPECT_TRUE(view->onTouchBegan(&touch));
    EXPECT_EQ(view->getClickNode(), window());
}

TEST_F(OpenDoorTest, AWandDroppedBesideTheFairyFliesBackAndAfterTheDropCannotBeGrabbed) {
    toWandDrop();
    Node* wand = part("mofabang");
    EXPECT_TRUE(effects()->getChildByName("move_head"));
    wand->stopAllActions();  // hold the swing so the wand stays where the finger is
    // Taken after the swing is stopped. The same point is used again for the second drag and for
    // the last touch, so it has to be the wand's resting place.
    Vec2 home = at(wand);
    drag(home, Vec2(60, 60));
    EXPECT_FALSE(effects()->getChildByName("move_head"));
    EXPECT_FALSE(wand->isVisible());
    // 19 frames, about a third of a second, are enough for the fly-back. After it the wand is
    // shown again, the dragged picture is gone, and the step and its hint are unchanged.
    frames(19);
    EXPECT_TRUE(wand->isVisible());
    EXPECT_EQ(wand->getOpacity(), 255);
    EXPECT_FALSE(dropView());
    EXPECT_EQ(view->getStep(), OPENDOOR_WAND_DROP);
    EXPECT_FALSE(effects()->getChildByName("move_head"));

    // Again, onto the fairy: the spell, and the wand is used up.
    drag(home, at(fairyBody()));
    // A used-up wand is marked by opacity 0, while a dragged one is hidden with setVisible(false).
    // The two states must stay apart, since a fly-back shows the wand again and a drop on the
    // fairy must not.
    EXPECT_EQ(wand->getOpacity(), 0);
    EXPECT_TRUE(played("mofa.mp3"));
    // While the spell plays, the separate node xianzi_mofa stands in for the fairy. Further down
    // she is visible again and that node is gone.
    EXPECT_FALSE(view->getXianZi()->isVisible());
    Node* spell = childAt(view->getUINode(), {"xianzi_mofa"});
    ASSERT_TRUE(spell);
    // The spell's figure carries its own wand, whose gem has to be set to match the player's
    // choice. No gem was picked in this test, and gem 1 is expected.
    auto* gem = dynamic_cast<Sprite*>(childAt(spell, {"ren", "shenti", "gebo", "shou", "mobang", "baoshi"}));
    ASSERT_TRUE(gem);
    EXPECT_EQ(gem->getPictureName(), "1/1/baoshi1.png");
    frames(19);
    Touch touch(1, home);
    EXPECT_FALSE(view->onTouchBegan(&touch));
    EXPECT_EQ(view->getDropNode(), nullptr);
    // With the 19 frames before it, this is about 1.5 s after the drop: the spell is over, the
    // first flower has faded to 0 and the second stands at 255.
    seconds(1.2);
    EXPECT_EQ(view->getStep(), OPENDOOR_FLOWER);
    EXPECT_TRUE(view->getXianZi()->isVisible());
    EXPECT_FALSE(childAt(view->getUINode(), {"xianzi_mofa"}));
    EXPECT_EQ(part("hua1")->getOpacity(), 0);
    EXPECT_EQ(part("hua2")->getOpacity(), 255);
}

TEST_F(OpenDoorTest, TheCurrentStepDoesNothingAndTheLastCelebratesOnce) {
    seconds(3.0);
    view->changeStep(OPENDOOR_DONE);
    // The second call names the step the scene is already in. If it were not ignored, there would
    // be two end views and two cheers.
    view->changeStep(OPENDOOR_DONE);
    int ends = 0;
    for (auto& c : view->getChildren())
        if (dynamic_cast<StepEndView*>(c.get())) ++ends;
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(playedCount("hecai.mp3"), 1);
    // Reaching the last step also unlocks entry 2 of the map manager, which outlives this scene.
    EXPECT_TRUE(MapManager::getInstance()->getMap(2).open);

    // A hint asked for twice would be made twice; the same step asks for none.
    view->changeStep(OPENDOOR_LOCK);
    Node* hand = effects()->getChildByName("click_head");
    ASSERT_TRUE(hand);
    // Keeps the hint's memory in use. Without this reference a replaced hint could be freed and
    // the new one allocated at the same address, and the pointer comparison below would pass
    // wrongly.
    RefPtr<Node> keep(hand);
    view->changeStep(OPENDOOR_LOCK);
    EXPECT_EQ(effects()->getChildByName("click_head"), hand);
}

TEST_F(OpenDoorTest, TheWindowLetsTheFairyOutAndEndsTheScene) {
    seconds(3.0);
    view->changeStep(OPENDOOR_WINDOW);
    tapAt(window());
    EXPECT_EQ(window()->getOpacity(), 255);
    // The waits of 1.9 s and then 0.2 s bracket the end of the scene at about two seconds after
    // the tap: not yet at 1.9, done at 2.1.
    seconds(1.9);
    EXPECT_EQ(view->getStep(), OPENDOOR_WINDOW);
    seconds(0.2);
    EXPECT_EQ(view->getStep(), OPENDOOR_DONE);
    EXPECT_FLOAT_EQ(view->getXianZi()->getScale(), 0);
    // The window's position is relative to the UI node, while the fairy hangs under another
    // parent, so it is converted to world coordinates before the two are compared.
    Vec2 p = view->getUINode()->convertToWorldSpace(part("chuang")->getPosition());
    EXPECT_NEAR(view->getXianZi()->getPositionX(), p.x, 0.01);
    EXPECT_NEAR(view->getXianZi()->getPositionY(), p.y, 0.01);
}

TEST_F(OpenDoorTest, TwoFingersOnATapTargetActOnce) {
    seconds(3.2);
    ASSERT_EQ(view->getStep(), OPENDOOR_WAND_TAP);
    // Counts every wand pop-up, because popUp() stops at the first one and would not notice a
    // second.
    auto popUps = [&] {
        int n = 0;
        for (auto& c : view->getChildren())
            if (dynamic_cast<OpenDoorMoFaBangView*>(c.get())) ++n;
        return n;
    };
    // Both fingers go down on the wand before either is lifted.
    Vec2 p = at(part("mofabang"));
    events()->touchBegan(1, p);
    events()->touchBegan(2, p);
    events()->touchEnded(1, p);
    events()->touchEnded(2, p);
    frames(1);
    EXPECT_EQ(popUps(), 1);
}

// --- the magic wand

// A mini-game whose layout is missing is skipped: the scene moves on as though it had been
// played, the flower in bloom.
TEST_F(OpenDoorTest, MiniGamesWithoutTheirLayoutsAreSkipped) {
    // Has to come before the taps, since each pop-up is created, and its layout looked for, when
    // its target is tapped.
    hideResources({OpenDoorMoFaBangView::kLayout, OpenDoorFlowerView::kLayout, OpenDoorLockView::kLayout});
    seconds(3.2);
    tapAt(part("mofabang"));
    EXPECT_EQ(popUp<OpenDoorMoFaBangView>(), nullptr);
    EXPECT_EQ(view->getStep(), OPENDOOR_WAND_DROP);
    // The drop onto the fairy is no pop-up and is not skipped by the scene, so the test steps over
    // it. The spell that reveals the second flower did not run either, which is why the flower is
    // shown by hand.
    view->changeStep(OPENDOOR_FLOWER);
    part("hua2")->setVisible(true);
    tapAt(part("hua2"));
    EXPECT_EQ(popUp<OpenDoorFlowerView>(), nullptr);
    EXPECT_EQ(view->getStep(), OPENDOOR_LOCK);
    EXPECT_FALSE(part("hua2")->isVisible());
    EXPECT_TRUE(part("hua3")->isVisible());
    tapAt(part("lock"));
    EXPECT_EQ(popUp<OpenDoorLockView>(), nullptr);
    EXPECT_EQ(view->getStep(), OPENDOOR_WINDOW);
}

// Enters the wand game as a player does, with a tap on the wand at its own step, and leaves the
// old gem still in place for the test to throw.
class WandGameTest : public OpenDoorTest {
protected:
    void SetUp() override {
        OpenDoorTest::SetUp();
        seconds(3.2);
        tapAt(part("mofabang"));
        game = popUp<OpenDoorMoFaBangView>();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so the tests can use the
        // pointer without checking it again.
        ASSERT_TRUE(game);
        seconds(1.1);  // zoomed in, the can slid in
    }
    Node* gem() { return childAt(game->getUINode(), {"tanchu", "mofabang", "baoshi"}); }
    Node* ui(const char* a, const char* b = nullptr) {
        return b ? childAt(game->getUINode(), {a, b}) : childAt(game->getUINode(), {a});
    }
    // Finds the gem list among the pop-up's children and then the icon by its number, 0 being the
    // clear icon. Returns null while the list does not exist, so a non-null icon also shows that
    // the old gem has been thrown away.
    OpenDoorMoFaBangListIconView* icon(int n) {
        auto* list = [&]() -> OpenDoorMoFaBangListView* {
            for (auto& c : game->getChildren())
                if (auto* l = dynamic_cast<OpenDoorMoFaBangListView*>(c.get())) return l;
            return nullptr;
        }();
        if (!list) return nullptr;
        for (auto& i : list->getIcons())
            if (i->getIconNum() == n) return static_cast<OpenDoorMoFaBangListIconView*>(i.get());
        return nullptr;
    }
    void throwOldGem() {
        drag(at(gem()), at(ui("lajitong", "lajitong1")));
        seconds(2.2);  // the jump, the can away, the list in
    }
    // Not owning: valid only while the pop-up hangs in the scene. Tests that let it close hold a
    // RefPtr of their own from before the closing.
    OpenDoorMoFaBangView* game = nullptr;
};

TEST_F(WandGameTest, AGemThrownBesideTheCanFliesBackAndCanBeThrownAgain) {
    EXPECT_TRUE(effects()->getChildByName("move_head"));
    EXPECT_FALSE(ui("sure")->isVisible());
    EXPECT_FALSE(ui("par")->isVisible());
    drag(at(gem()), Vec2(40, 500));
    EXPECT_FALSE(effects()->getChildByName("move_head"));
    frames(19);
    EXPECT_TRUE(gem()->isVisible());
    // The gem's opacity records its stage: kOldGem while it can be dragged, kThrownGem once it is
    // in the can, kNewGem after a pick. A failed throw must bring back exactly the old value, or
    // the gem could not be thrown again.
    EXPECT_EQ(gem()->getOpacity(), OpenDoorMoFaBangView::kOldGem);
    EXPECT_EQ(playedCount("lajitong.mp3"), 0);

    drag(at(gem()), at(ui("lajitong", "lajitong1")));
    EXPECT_EQ(gem()->getOpacity(), OpenDoorMoFaBangView::kThrownGem);
    EXPECT_EQ(playedCount("lajitong.mp3"), 1);
    // The thrown gem ends up as the one child of the can's second part. Two children would mean
    // the throw was handled twice.
    ASSERT_EQ(ui("lajitong", "lajitong2")->getChildrenCount(), 1u);
    seconds(2.2);
    EXPECT_TRUE(icon(0));
}

TEST_F(WandGameTest, TheNewGemIsSetOnceTheSureButtonComesWithTheFirstPickOnly) {
    throwOldGem();
    ASSERT_TRUE(icon(0) && icon(5));
    // The first pick adds two particle systems and the second only one, so the counts expected
    // below are this value plus 2 and then plus 3.
    int before = particles();
    // Calls the icon directly, so it does not matter whether the list has scrolled it out of
    // sight.
    icon(3)->onClick();
    EXPECT_EQ(BrixData::getInstance()->getMoFaBangBaoShi(), 3);
    EXPECT_EQ(gem()->getOpacity(), OpenDoorMoFaBangView::kNewGem);
    EXPECT_EQ(static_cast<Sprite*>(gem())->getPictureName(), "1/1/baoshi3.png");
    EXPECT_TRUE(ui("sure")->isVisible());
    EXPECT_TRUE(ui("par")->isVisible());
    EXPECT_EQ(particles(), before + 2);  // on the gem and on the button

    // Lets the button finish growing in. Read earlier, its scale would still be changing and the
    // comparison after the second pick would mean nothing.
    seconds(0.6);
    float sureScale = ui("sure")->getScale();
    icon(0)->onClick();  // the clear icon: a wand always carries a gem, gem 1
    EXPECT_EQ(BrixData::getInstance()->getMoFaBangBaoShi(), 1);
    EXPECT_EQ(static_cast<Sprite*>(gem())->getPictureName(), "1/1/baoshi1.png");
    EXPECT_EQ(particles(), before + 3);  // the gem only
    // One frame gives a wrongly restarted grow-in the chance to change the scale before it is
    // compared.
    frames(1);
    EXPECT_FLOAT_EQ(ui("sure")->getScale(), sureScale);  // no second grow-in

    // The new gem is not dragged.
    Touch touch(1, at(gem()));
    EXPECT_TRUE(game->onTouchBegan(&touch));
    EXPECT_EQ(game->getDropNode(), nullptr);
}

TEST_F(WandGameTest, SureClosesThePopUpAndTouchesWhileClosingAreIgnored) {
    throwOldGem();
    icon(2)->onClick();
    seconds(0.6);
    // The pop-up removes itself from the scene when it has closed. This reference keeps it alive
    // so that its parent can still be read afterwards.
    RefPtr<OpenDoorMoFaBangView> keep(game);
    tapAt(ui("sure"));
    EXPECT_TRUE(game->getIsClose());
    Touch touch(1, at(ui("sure")));
    EXPECT_TRUE(game->onTouchBegan(&touch));  // claimed, so nothing behind it is touched
    EXPECT_EQ(game->getClickNode(), nullptr);
    // The closing mark is set at once, but the step moves on only when the closing is over, about
    // half a second later. The next step's hint thus appears after the pop-up is gone.
    EXPECT_EQ(view->getStep(), OPENDOOR_WAND_TAP);
    seconds(0.55);
    EXPECT_EQ(game->getParent(), nullptr);
    EXPECT_EQ(view->getStep(), OPENDOOR_WAND_DROP);
    EXPECT_TRUE(effects()->getChildByName("move_head"));
}

TEST_F(WandGameTest, TheGemListIgnoresTapsWhileThePopUpCloses) {
    throwOldGem();
    seconds(1.0);  // the list slid in and rolled back to its first icons
    // A real tap through the dispatcher, unlike onClick() in the tests above. The list takes
    // touches itself, so the pop-up refusing them while closing would not be enough.
    tapAt(icon(2));
    ASSERT_EQ(BrixData::getInstance()->getMoFaBangBaoShi(), 2);
    seconds(0.6);
    RefPtr<OpenDoorMoFaBangView> keep(game);
    tapAt(ui("sure"));
    ASSERT_TRUE(game->getIsClose());
    tapAt(icon(4));
    EXPECT_EQ(BrixData::getInstance()->getMoFaBangBaoShi(), 2);
    EXPECT_EQ(static_cast<Sprite*>(gem())->getPictureName(), "1/1/baoshi2.png");
}

// --- the flower

class FlowerGameTest : public OpenDoorTest {
protected:
    void SetUp() override {
        OpenDoorTest::SetUp();
        seconds(3.0);
        view->changeStep(OPENDOOR_FLOWER);
        // The spell that normally reveals this flower was stepped over, so it has to be made
        // visible before it can be tapped.
        part("hua2")->setVisible(true);
        tapAt(part("hua2"));
        game = popUp<OpenDoorFlowerView>();
        ASSERT_TRUE(game);
        seconds(1.7);
    }
    // The loose stems lie directly under the UI node. Their places on the plant have the same name
    // and tags, so only the parent tells them apart; see onPlant().
    Node* stem(int tag) {
        for (auto& c : game->getUINode()->getChildren())
            if (c->getName() == "shuzhi" && c->getTag() == tag) return c.get();
        return nullptr;
    }
    // Finds a part of the plant by name and tag. For each tag from 1 to 3 there is a place
    // (shuzhi), a closed flower (nianhua) and an open one (hua), and a stem belongs to the place
    // with its own tag.
    Node* onPlant(const char* name, int tag) {
        for (auto& c : childAt(game->getUINode(), {"tanchu", "hua"})->getChildren())
            if (c->getName() == name && c->getTag() == tag) return c.get();
        return nullptr;
    }
    OpenDoorFlowerView* game = nullptr;
};

TEST_F(FlowerGameTest, AStemOnAnotherStemsOutlineFliesBack) {
    EXPECT_TRUE(effects()->getChildByName("move_head"));
    for (int tag : {1, 2, 3}) {
        EXPECT_EQ(onPlant("shuzhi", tag)->getOpacity(), OpenDoorFlowerView::kEmptyPlace);
        EXPECT_FALSE(onPlant("hua", tag)->isVisible());
        EXPECT_FLOAT_EQ(stem(tag)->getScale(), 1);
    }
    // Straight to the outline, without passing over its own on the way.
    Vec2 wrong = at(onPlant("shuzhi", 2));
    // A stem is set as soon as it is carried over its own place, before the finger lifts, so
    // drag() with its moves in between might set it on the way. One single move avoids that.
    down(at(stem(1)));
    move(wrong);
    frames(1);
    up(wrong);
    EXPECT_FALSE(effects()->getChildByName("move_head"));
    frames(19);
    EXPECT_TRUE(stem(1)->isVisible());
    EXPECT_EQ(stem(1)->getOpacity(), 255);
    EXPECT_EQ(onPlant("shuzhi", 2)->getOpacity(), OpenDoorFlowerView::kEmptyPlace);
    // A touch on empty space is claimed and does nothing.
    Touch touch(1, Vec2(20, 940));
    EXPECT_TRUE(game->onTouchBegan(&touch));
    EXPECT_EQ(game->getDropNode(), nullptr);
    EXPECT_FALSE(effects()->getChildByName("move_head"));
}

TEST_F(FlowerGameTest, BloomsOpenHalfASecondAfterTheirStemAndTheGameClosesOneSecondAfterTheLast) {
    Node* place = onPlant("shuzhi", 1);
    Vec2 home = place->getPosition();
    drag(at(stem(1)), at(place));
    EXPECT_EQ(place->getOpacity(), OpenDoorFlowerView::kFilledPlace);
    EXPECT_EQ(stem(1)->getOpacity(), 0);
    // The place dropped in from 100 points up during the last moves of the drag.
    EXPECT_GT(place->getPositionY(), home.y);
    // 0.35 s and then 0.2 s bracket the bloom at half a second: still closed at 0.35, open at
    // 0.55. By then the place has also finished dropping to its home position.
    seconds(0.35);
    EXPECT_FALSE(onPlant("hua", 1)->isVisible());
    EXPECT_TRUE(onPlant("nianhua", 1)->isVisible());
    seconds(0.2);
    EXPECT_EQ(place->getPosition(), home);
    EXPECT_TRUE(onPlant("hua", 1)->isVisible());
    EXPECT_FALSE(onPlant("nianhua", 1)->isVisible());
    EXPECT_FALSE(onPlant("hua", 2)->isVisible());

    drag(at(stem(2)), at(onPlant("shuzhi", 2)));
    frames(20);
    EXPECT_FALSE(game->getIsClose());
    drag(at(stem(3)), at(onPlant("shuzhi", 3)));
    // The flower in the scene behind changes as soon as the third stem is set, while the pop-up is
    // still open, so the new look is there when it closes.
    EXPECT_FALSE(part("hua2")->isVisible());
    EXPECT_TRUE(part("hua3")->isVisible());
    RefPtr<OpenDoorFlowerView> keep(game);
    // Again a bracket, here around one second: still open at 0.95 s and closing at 1.05 s. The
    // step changes only after the closing itself has run.
    seconds(0.95);
    EXPECT_FALSE(game->getIsClose());
    seconds(0.1);
    EXPECT_TRUE(game->getIsClose());
    EXPECT_EQ(view->getStep(), OPENDOOR_FLOWER);
    seconds(0.5);
    EXPECT_EQ(game->getParent(), nullptr);
    EXPECT_EQ(view->getStep(), OPENDOOR_LOCK);
}

TEST_F(OpenDoorTest, AFlowerStemGrabbedBeforeTheHintComesKeepsTheHintAway) {
    seconds(3.0);
    view->changeStep(OPENDOOR_FLOWER);
    part("hua2")->setVisible(true);
    tapAt(part("hua2"));
    auto* game = popUp<OpenDoorFlowerView>();
    ASSERT_TRUE(game);
    seconds(1.0);  // zoomed in, the first stem popped in; its hint is due at 1.5 s
    Node* stem = nullptr;
    // Takes the first stem in child order, the one that has already popped in at this time.
    for (auto& c : game->getUINode()->getChildren())
        if (c->getName() == "shuzhi") {
            stem = c.get();
            break;
        }
    ASSERT_TRUE(stem);
    ASSERT_FALSE(effects()->getChildByName("move_head"));
    drag(at(stem), Vec2(20, 940));
    // The stem is still flying back at this moment, so it still counts as grabbed. The wait that
    // follows runs past 1.5 s, when the hint would have come.
    ASSERT_EQ(game->getDropNode(), stem);
    seconds(1.0);
    EXPECT_FALSE(effects()->getChildByName("move_head"));
}

// --- the lock and key

class LockGameTest : public OpenDoorTest {
protected:
    void SetUp() override {
        OpenDoorTest::SetUp();
        seconds(3.0);
        view->changeStep(OPENDOOR_LOCK);
        open();
    }
    // Separate from SetUp() because a test may visit the lock several times. It needs the scene to
    // be at the lock step, where the lock takes taps.
    void open() {
        tapAt(part("lock"));
        game = popUp<OpenDoorLockView>();
        ASSERT_TRUE(game);
        seconds(1.1);
    }
    Node* magnifier() { return childAt(game->getUINode(), {"fangdajing"}); }
    // Same name as the loose magnifier but inside the panel: this is the place it is dropped on,
    // at opacity 1 while empty and 255 once filled.
    Node* place() { return childAt(game->getUINode(), {"tanchu", "fangdajing"}); }
    void placeMagnifier() {
        magnifier()->stopAllActions();
        drag(at(magnifier()), at(place()));
        seconds(1.6);  // the list slides in, the bubble has popped in
    }
    // Null until the magnifier has been placed, because the key list does not exist before that.
    OpenDoorLockListIconView* key(int n) {
        OpenDoorLockListView* list = game->getListView();
        if (!list) return nullptr;
        for (auto& i : list->getIcons())
            if (i->getIconNum() == n) return static_cast<OpenDoorLockListIconView*>(i.get());
        return nullptr;
    }
    // Returns the tags of all visible bubbles and not just the first, so a comparison with {k}
    // fails both for a wrong bubble and for an extra one. A bubble's tag is its key's number.
    std::vector<int> shownBubbles() {
        std::vector<int> tags;
        for (auto& c : childAt(game->getUINode(), {"tanchu"})->getChildren())
            if (c->getName() == "xiangfa" && c->isVisible()) tags.push_back(c->getTag());
        return tags;
    }
    OpenDoorLockView* game = nullptr;
};

TEST_F(LockGameTest, AMagnifierDroppedAwayFliesBackAndOncePlacedIsUsedUp) {
    EXPECT_EQ(place()->getOpacity(), 1);
    EXPECT_TRUE(shownBubbles().empty());
    magnifier()->stopAllActions();
    drag(at(magnifier()), Vec2(500, 60));
    auto* dragged = dynamic_cast<Sprite*>(dropView());
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->getPictureName(), "1/1/fada1.png");
    frames(19);
    EXPECT_TRUE(magnifier()->isVisible());
    EXPECT_EQ(game->getListView(), nullptr);

    placeMagnifier();
    EXPECT_EQ(place()->getOpacity(), 255);
    EXPECT_EQ(magnifier()->getOpacity(), 0);
    ASSERT_TRUE(game->getListView());
    EXPECT_TRUE(game->getListView()->isVisible());
    Touch touch(1, at(magnifier()));
    game->onTouchBegan(&touch);
    EXPECT_EQ(game->getDropNode(), nullptr);
}

TEST_F(LockGameTest, TheBubbleShowsTheDrawnKeyAndOnlyThatKeyOpens) {
    // The seed makes the draw repeatable on one platform. The key it yields depends on the C
    // library, so the test reads it back and never assumes a number.
    std::srand(5);
    placeMagnifier();
    int k = BrixData::getInstance()->getYaoShi();
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 5);
    EXPECT_EQ(shownBubbles(), std::vector<int>{k});
    // Tries every key but the drawn one. With k = 3 these are 1, 2, 4 and 5, which gives the four
    // error sounds checked after the loop, and none of them hides the list or starts the
    // unlocking.
    for (int n = 1; n <= 5; ++n) {
        if (n == k) continue;
        key(n)->onClick();
        EXPECT_TRUE(game->getListView()->isVisible());
        EXPECT_FALSE(childAt(game->getUINode(), {"1_suo_animate"}));
    }
    EXPECT_EQ(playedCount("error.mp3"), 4);

    RefPtr<OpenDoorLockView> keep(game);
    key(k)->onClick();
    EXPECT_FALSE(game->getListView()->isVisible());
    Node* unlock = childAt(game->getUINode(), {"1_suo_animate"});
    ASSERT_TRUE(unlock);
    EXPECT_EQ(static_cast<Sprite*>(childAt(unlock, {"tanchu", "yaoshi"}))->getPictureName(),
              "1/1/yaoshi" + std::to_string(k) + ".png");
    // Touches during the unlocking reach no node: the list is hidden, the magnifier used up.
    tap(at(key(k == 1 ? 2 : 1)));
    tap(at(magnifier()));
    EXPECT_EQ(playedCount("error.mp3"), 4);
    EXPECT_EQ(game->getDropNode(), nullptr);
    // The unlocking lasts three seconds: not closing at 2.95 s, closing at 3.05 s. Another half
    // second later the pop-up is gone and the step has moved on.
    seconds(2.95);
    EXPECT_FALSE(game->getIsClose());
    seconds(0.1);
    EXPECT_TRUE(game->getIsClose());
    seconds(0.5);
    EXPECT_EQ(game->getParent(), nullptr);
    EXPECT_EQ(view->getStep(), OPENDOOR_WINDOW);
}

// Each visit draws its key anew; the bubble always matches it.
TEST_F(LockGameTest, EveryVisitDrawsItsKeyAndShowsItsBubble) {
    std::set<int> drawn;
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        std::srand(seed);
        placeMagnifier();
        int k = BrixData::getInstance()->getYaoShi();
        EXPECT_EQ(shownBubbles(), std::vector<int>{k}) << "seed " << seed;
        drawn.insert(k);
        // Taking the pop-up away without solving it leaves the scene at the lock step, so open()
        // can tap the lock again for the next seed.
        game->removeFromParent();
        open();
    }
    // One key for all eight seeds would mean that the draw ignores the random numbers or happens
    // only once.
    EXPECT_GT(drawn.size(), 1u);
}

// --- hints due at the end of a slide-in

TEST_F(OpenDoorTest, AStepBegunDuringItsSlideInKeepsItsHintAway) {
    enum Which { Wand, WandGem, Magnifier };
    struct Case {
        const char* what;
        Which which;
        const char* hand;
    };
    const Case cases[] = {
        {"the wand tapped while it slides in: no tapping hand over its pop-up", Wand, "click_head"},
        {"the old gem grabbed while the can slides in", WandGem, "move_head"},
        {"the magnifier grabbed while it slides in", Magnifier, "move_head"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a new scene from the intro, so no hint, grab or step of the case
        // before can affect it.
        view->removeFromParent();
        view = OpenDoorView::create();
        main()->addChild(view);
        // 2.5 s and six frames make 2.6 s: the wand step has begun, but its slide-in has not ended
        // and its hint is not yet due.
        seconds(2.5);
        frames(6);
        ASSERT_EQ(view->getStep(), OPENDOOR_WAND_TAP);
        if (c.which == Wand) {
            frames(6);  // the wand is half-way in
            tapAt(part("mofabang"));
            ASSERT_TRUE(popUp<OpenDoorMoFaBangView>());
        } else if (c.which == WandGem) {
            seconds(0.6);
            tapAt(part("mofabang"));
            auto* game = popUp<OpenDoorMoFaBangView>();
            ASSERT_TRUE(game);
            seconds(0.75);  // the can is half-way in
            ASSERT_FALSE(effects()->getChildByName("move_head"));
            down(at(childAt(game->getUINode(), {"tanchu", "mofabang", "baoshi"})));
            ASSERT_TRUE(game->getDropNode());
        } else {
            view->changeStep(OPENDOOR_LOCK);
            tapAt(part("lock"));
            auto* game = popUp<OpenDoorLockView>();
            ASSERT_TRUE(game);
            seconds(0.75);  // the magnifier is half-way in
            ASSERT_FALSE(effects()->getChildByName("move_head"));
            down(at(childAt(game->getUINode(), {"fangdajing"})));
            ASSERT_TRUE(game->getDropNode());
        }
        seconds(0.6);  // past the end of the slide-in
        EXPECT_FALSE(effects()->getChildByName(c.hand));
        // Ends the grab over empty space. In the wand case the tap is already complete, so there
        // this lift has no finger to end.
        up(Vec2(20, 940));
        seconds(0.5);
        EXPECT_FALSE(effects()->getChildByName(c.hand)) << "nor after the grab ends";
    }
}

}  // namespace
