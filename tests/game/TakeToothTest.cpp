// The take-tooth scene's step machine, its tool strip and its two choosers, on game time: what
// each step claims or refuses, the tooth's grab square, the fly-backs, the timed hand-overs,
// the darkness on any screen shape, and two fingers at once.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/framework/MapManager.h"
#include "game/scenes/SceneNodes.h"
#include "game/scenes/StepEndView.h"
#include "game/scenes/XianZiView.h"
#include "game/scenes/taketooth/TakeToothChoiceView.h"
#include "game/scenes/taketooth/TakeToothToolView.h"
#include "game/scenes/taketooth/TakeToothView.h"
#include "game/stage/BrixButtonLayer.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using namespace game;
using game::scenes::childAt;

namespace {

// Fixture that plays the scene on game time. The step changes these tests watch run intro, quilt,
// wand, toy, pillow, tooth, coin, lifted pillow, and then lamp, window, done. A test can jump
// straight to a step with changeStep, but that does not replay the reactions of the steps before
// it, so nodes keep whatever state they had.
class TakeToothTest : public gametest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        view = TakeToothView::create();
        main()->addChild(view);
    }
    void TearDown() override {
        // Let go of the scene before the base class tears its world down, so that this reference
        // does not keep it alive past that point.
        view = nullptr;
        WidgetTest::TearDown();
    }

    // Sends one event for a chosen finger id through the dispatcher, so that a test can interleave
    // fingers in an exact order. A word other than down, move or up sends nothing.
    static void finger(int id, const char* what, Vec2 p) {
        std::string w = what;
        if (w == "down") events()->touchBegan(id, p);
        if (w == "move") events()->touchMoved(id, p);
        if (w == "up") events()->touchEnded(id, p);
    }
    static int particles() { return static_cast<int>(particleSystems().size()); }
    template <class T>
    int countChildren() {
        int n = 0;
        for (auto& c : view->getChildren())
            if (dynamic_cast<T*>(c.get())) ++n;
        return n;
    }
    // The first direct child of the type, or null when there is none. The chooser tests rely on
    // the null to see that no pop-up came.
    template <class T>
    T* child() {
        for (auto& c : view->getChildren())
            if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    // The sprites the scene added to itself beside its layouts and views.
    std::vector<Sprite*> looseSprites() {
        std::vector<Sprite*> out;
        for (auto& c : view->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(c.get())) out.push_back(s);
        return out;
    }
    Node* bed(const char* name) { return view->bedPart(name); }
    Node* tool(const char* name) { return view->getToolView()->tool(name); }
    // Whether a touch down at `p` is claimed; the touch is then taken back without acting.
    bool claims(Vec2 p) {
        // The touch goes straight to the scene's own handler, past the dispatcher and the tool
        // strip, so the answer is the scene's alone.
        Touch touch(7, p);
        bool claimed = view->onTouchBegan(&touch);
        if (!claimed) return false;
        // With the pressed node forgotten, ending the touch cannot set off its tap reaction, and
        // the step stays as it was for the next probe.
        view->setClickNode(nullptr);
        bool dragging = view->getDropNode() != nullptr;
        view->onTouchCancelled(&touch);
        // 19 frames are just over 0.3 s at 60 frames a second. Without the wait, the next probe
        // would meet a tooth still on its way back. A claimed drag therefore costs game time,
        // while a refused touch costs none.
        if (dragging) frames(19);  // the fly-back
        return true;
    }
    // The scene at `step` with the fairy in place.
    void toStep(int step) {
        // The intro moves on to the quilt step by itself at two and a half seconds. Waiting 2.6 s
        // lets that happen first, so it cannot overwrite the step set on the next line.
        seconds(2.6);
        view->changeStep(step);
        frames(1);
    }
    // The pillow lifted and the bag in: the tooth can be dragged.
    void toToothStep() {
        toStep(TAKETOOTH_PILLOW);
        tapAt(bed("zhen1"));
        seconds(0.6);
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // carries on.
        ASSERT_EQ(view->getStep(), TAKETOOTH_TOOTH);
    }

    RefPtr<TakeToothView> view;
};

TEST_F(TakeToothTest, TouchesBeforeTwoAndAHalfSecondsAreNotClaimed) {
    EXPECT_EQ(view->getStep(), TAKETOOTH_INTRO);
    EXPECT_FALSE(BrixButtonLayer::getInstance()->getNextButton()->isVisible());
    for (Node* hidden : {bed("beizi1"), bed("zhen2"), view->part("meng"), view->part("daizi"),
                         view->lampPart("guan"), view->windowPart("guan")})
        EXPECT_FALSE(hidden->isVisible()) << hidden->getName();
    // Opacity 1 of 255 leaves these two places on the bed all but unseen, yet not hidden like the
    // nodes above. They are the drop targets for the toy and the coin, and a hit raises them to
    // 255.
    EXPECT_EQ(bed("wanju")->getOpacity(), 1);
    EXPECT_EQ(bed("yinbi")->getOpacity(), 1);
    for (auto& t : view->getToolView()->getUINode()->getChildren()) EXPECT_FALSE(t->isVisible()) << t->getName();

    seconds(2.45);
    for (Node* target : {bed("beizi2"), bed("zhen1"), bed("ya"), view->lampPart("kai"), view->windowPart("kai")}) {
        // Each target is tried twice, by asking the handler and by a whole tap through the
        // dispatcher. The state checked after the loop shows that the taps had no effect either.
        EXPECT_FALSE(claims(at(target))) << target->getName();
        tapAt(target);
    }
    EXPECT_EQ(view->getStep(), TAKETOOTH_INTRO);
    EXPECT_TRUE(bed("beizi2")->isVisible());
    EXPECT_FALSE(view->part("meng")->isVisible());
    // Four frames bring the clock from 2.45 s to about 2.52 s, just past the moment the scene
    // starts to listen.
    frames(4);
    EXPECT_EQ(view->getStep(), TAKETOOTH_QUILT);
    EXPECT_TRUE(effects()->getChildByName("click_head"));
    EXPECT_TRUE(claims(at(bed("beizi2"))));
}

TEST_F(TakeToothTest, TheFairyGrowsOutOfTheWindowAndLeavesThroughIt) {
    XianZiView* fairy = view->getXianZi();
    ASSERT_TRUE(fairy);
    EXPECT_FALSE(childAt(fairy->getUINode(), {"ren", "shenti", "gebo", "shou", "mobang"})->isVisible());
    Node* open = view->windowPart("kai");
    // The window's place in world space is compared directly with the fairy's own position, so
    // this test counts on her parent's space matching the world's.
    Vec2 window = open->getParent()->convertToWorldSpace(open->getPosition());
    EXPECT_FLOAT_EQ(fairy->getScale(), 0);
    EXPECT_NEAR(fairy->getPositionX(), window.x, 0.01);
    EXPECT_NEAR(fairy->getPositionY(), window.y, 0.01);
    seconds(1);
    EXPECT_FLOAT_EQ(fairy->getScale(), 1);
    EXPECT_EQ(fairy->getPosition(), Vec2(0, 0));

    toStep(TAKETOOTH_LAMP);
    tapAt(view->lampPart("kai"));
    EXPECT_FALSE(view->lampPart("kai")->isVisible());
    EXPECT_TRUE(view->lampPart("guan")->isVisible());
    seconds(0.5);  // the darkness fades in, then she flies
    // The fade takes 0.5 s and the flight 1 s. The check at 1.45 s must still find the lamp step,
    // and the one at 1.55 s the window step.
    seconds(0.95);
    EXPECT_EQ(view->getStep(), TAKETOOTH_LAMP);
    EXPECT_FALSE(claims(at(open)));  // the window waits until she is out
    seconds(0.1);
    EXPECT_EQ(view->getStep(), TAKETOOTH_WINDOW);
    EXPECT_FLOAT_EQ(fairy->getScale(), 0);
    EXPECT_NEAR(fairy->getPositionX(), window.x, 0.01);
    EXPECT_NEAR(fairy->getPositionY(), window.y, 0.01);

    tapAt(open);
    EXPECT_FALSE(open->isVisible());
    EXPECT_TRUE(view->windowPart("guan")->isVisible());
    EXPECT_EQ(view->getStep(), TAKETOOTH_DONE);
    EXPECT_TRUE(BrixButtonLayer::getInstance()->getNextButton()->isVisible());
    EXPECT_EQ(countChildren<StepEndView>(), 1);
    EXPECT_TRUE(MapManager::getInstance()->getMap(3).open);
}

TEST_F(TakeToothTest, TapTargetsClaimOnlyAtTheirStep) {
    struct Target {
        const char* name;
        Node* node;
        int step;
    };
    seconds(2.6);
    bed("zhen2")->setVisible(true);  // shown from step 5 on; here only the step keeps it unclaimed
    const Target targets[] = {
        {"quilt", bed("beizi2"), TAKETOOTH_QUILT},        {"pillow", bed("zhen1"), TAKETOOTH_PILLOW},
        {"lifted pillow", bed("zhen2"), TAKETOOTH_PILLOW_BACK}, {"lamp", view->lampPart("kai"), TAKETOOTH_LAMP},
        {"window", view->windowPart("kai"), TAKETOOTH_WINDOW},
    };
    // Five targets at ten steps, compared for equality, so a claim at a wrong step fails just as a
    // missing one does.
    for (int step : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        view->changeStep(step);
        for (const Target& t : targets) {
            // At step 6 the tooth lies under the pillow: a touch near it grabs the tooth.
            bool tooth = step == TAKETOOTH_TOOTH &&
                         BrixBaseView::getIsClickNodeRect(bed("ya"), at(t.node), TakeToothView::kToothGrabSquare);
            EXPECT_EQ(claims(at(t.node)), step == t.step || tooth) << t.name << " at step " << step;
        }
    }
}

TEST_F(TakeToothTest, TheToothIsGrabbedFiftyPointsBesideItOtherTargetsOnlyOnTheNode) {
    toToothStep();
    Node* tooth = bed("ya");
    Rect box = tooth->getBoundingBox();  // in the bed's units, as the grab square
    Node* bedNode = tooth->getParent();
    // A point at mid-height, `d` units left of the node's box. A negative `d` lies inside it: -8
    // is 8 units in from the left edge.
    auto beside = [&](Node* node, float d) {
        Rect b = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(Vec2(b.minX() - d, b.center().y));
    };
    // The grab square reaches 50 units past the tooth's box, so 55 out is refused and 45 out is
    // claimed, to the side as well as above.
    EXPECT_FALSE(claims(bedNode->convertToWorldSpace(Vec2(box.minX() - 55, box.center().y))));
    EXPECT_TRUE(claims(bedNode->convertToWorldSpace(Vec2(box.minX() - 45, box.center().y))));
    EXPECT_TRUE(claims(bedNode->convertToWorldSpace(Vec2(box.center().x, box.maxY() + 45))));

    struct Case {
        int step;
        Node* node;
    };
    // Lifting the pillow swapped its two pictures. Swap them back, so that the flat pillow is
    // there to be touched when its step is set again below.
    bed("zhen2")->setVisible(false);
    bed("zhen1")->setVisible(true);
    for (const Case& c : {Case{TAKETOOTH_PILLOW, bed("zhen1")}, Case{TAKETOOTH_LAMP, view->lampPart("kai")}}) {
        view->changeStep(c.step);
        EXPECT_FALSE(claims(beside(c.node, 8))) << c.node->getName();
        EXPECT_TRUE(claims(beside(c.node, -8))) << c.node->getName();
    }
}

TEST_F(TakeToothTest, AToothDroppedBesideTheBagFliesBackWithoutItsHintThenGoesIn) {
    toToothStep();
    Node* tooth = bed("ya");
    Node* bag = view->part("daizi");
    EXPECT_TRUE(bag->isVisible());
    EXPECT_TRUE(effects()->getChildByName("move_head"));
    // The drop point is far from the bag, so this is a miss. The hint must go with the grab and
    // not return after the fly-back.
    drag(at(tooth), Vec2(500, 60));
    EXPECT_FALSE(effects()->getChildByName("move_head"));
    EXPECT_FALSE(tooth->isVisible());
    auto* flying = static_cast<Sprite*>(dropView());
    ASSERT_TRUE(flying);
    EXPECT_EQ(flying->getPictureName(), TakeToothView::kToothPicture);
    frames(19);
    EXPECT_FALSE(dropView());
    EXPECT_TRUE(tooth->isVisible());
    EXPECT_EQ(tooth->getOpacity(), 255);
    EXPECT_EQ(view->getStep(), TAKETOOTH_TOOTH);
    seconds(6);  // idle: the hint does not come back
    EXPECT_FALSE(effects()->getChildByName("move_head"));

    // Straight onto the bag: the hit comes with the one move.
    down(at(tooth));
    move(at(bag));
    // Checked before the finger lifts: the hit is taken during the move, which hides both the
    // tooth on the bed and the picture under the finger.
    EXPECT_EQ(tooth->getOpacity(), 0);
    EXPECT_FALSE(dropView()->isVisible());
    up(at(bag));
    ASSERT_EQ(bag->getChildrenCount(), 1u);
    auto* inBag = static_cast<Sprite*>(bag->getChildren().front().get());
    EXPECT_EQ(inBag->getPictureName(), TakeToothView::kToothPicture);
    EXPECT_EQ(inBag->getPosition(), Vec2(86, 190));
    frames(19);
    EXPECT_FALSE(claims(at(tooth)));  // used up
    // The refused claim above ran no frames, so the count holds: 19 + 12 = 31 frames since the
    // drop. A claimed one would add its fly-back frames and shift the timings below.
    frames(12);
    EXPECT_FLOAT_EQ(inBag->getScale(), 0);
    EXPECT_EQ(inBag->getPosition(), Vec2(86, 190));  // one jump, in place
    Node* body = view->fairyBody();
    // Her place is turned from her parent's space into the scene's, because the flying bag is a
    // direct child of the scene and its position is compared with this one.
    Vec2 fairy = view->convertToNodeSpace(body->getParent()->convertToWorldSpace(body->getPosition()));
    frames(28);  // one second after the drop the bag takes off towards the fairy
    EXPECT_TRUE(bag->isVisible());
    // 19 + 12 + 28 = 59 frames have passed with the bag still in place. This is the 60th, on which
    // it is hidden and emptied.
    frames(1);
    EXPECT_FALSE(bag->isVisible());
    EXPECT_EQ(bag->getChildrenCount(), 0u);
    std::vector<Sprite*> loose = looseSprites();
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0]->getTexture(), static_cast<Sprite*>(bag)->getTexture());
    // The flying copy hangs on the scene itself, outside the scaled layout, so it has to carry the
    // layout's scale to look the same size as the bag it replaces.
    EXPECT_NEAR(loose[0]->getScaleX(), view->getUINode()->getScaleX(), 0.02);
    // The flight lasts 60 frames: after 59 the step has not changed, and on the next one the copy
    // goes and the coin step starts together.
    frames(59);
    EXPECT_EQ(view->getStep(), TAKETOOTH_TOOTH);
    // She floats while the bag flies: it heads for where she was at its take-off.
    EXPECT_NEAR(loose[0]->getPositionX(), fairy.x, 8);
    EXPECT_NEAR(loose[0]->getPositionY(), fairy.y, 8);
    frames(1);
    EXPECT_EQ(view->getStep(), TAKETOOTH_COIN);
    EXPECT_TRUE(looseSprites().empty());
    EXPECT_TRUE(tool("yinbi")->isVisible());
}

TEST_F(TakeToothTest, TheQuiltBringsTheDreamAndTheWandDissolvesIt) {
    toStep(TAKETOOTH_QUILT);
    tapAt(bed("beizi2"));
    EXPECT_FALSE(bed("beizi2")->isVisible());
    EXPECT_TRUE(bed("beizi1")->isVisible());
    Node* dream = view->part("meng");
    EXPECT_TRUE(dream->isVisible());
    ASSERT_EQ(dream->getChildrenCount(), 1u);
    EXPECT_EQ(dream->getChildren().front()->getPosition(),
              Vec2(dream->getContentSize().width / 2, dream->getContentSize().height / 2));
    // The dream needs 1.5 s to grow. The step is checked at 1.45 s and 1.55 s, so the change must
    // fall between the two.
    seconds(1.45);
    EXPECT_EQ(view->getStep(), TAKETOOTH_QUILT);
    seconds(0.1);
    EXPECT_EQ(view->getStep(), TAKETOOTH_WAND);
    EXPECT_FLOAT_EQ(dream->getScale(), 1);

    Node* wand = tool("mobang");
    EXPECT_TRUE(wand->isVisible());
    // The tool slides in first and its hint hand follows, so the hint is looked for after 0.6 s.
    seconds(0.6);
    EXPECT_TRUE(effects()->getChildByName("move_head"));
    wand->stopAllActions();  // hold the swing so the wand stays where the finger is
    drag(at(wand), at(view->fairyBody()));
    EXPECT_EQ(wand->getOpacity(), 0);
    EXPECT_TRUE(played("mofa.mp3"));
    EXPECT_FALSE(view->getXianZi()->isVisible());
    Node* spell = childAt(view->getUINode(), {"xianzi_mofa"});
    ASSERT_TRUE(spell);
    // The spell picture stands in for the hidden fairy. She must be back 1.5 s after the hit,
    // while the dream needs up to half a second more to shrink and move the step on.
    seconds(1.5);
    EXPECT_TRUE(view->getXianZi()->isVisible());
    EXPECT_FALSE(childAt(view->getUINode(), {"xianzi_mofa"}));
    EXPECT_EQ(view->getStep(), TAKETOOTH_WAND);
    seconds(0.5);
    EXPECT_FLOAT_EQ(dream->getScale(), 0);
    EXPECT_EQ(view->getStep(), TAKETOOTH_TOY);
    EXPECT_FALSE(wand->isVisible());
    EXPECT_TRUE(tool("wanju")->isVisible());
}

TEST_F(TakeToothTest, TheCurrentStepDoesNothingAndTheLastCelebratesOnce) {
    toStep(TAKETOOTH_LAMP);
    Node* hand = effects()->getChildByName("click_head");
    ASSERT_TRUE(hand);
    // Keeps the first hand alive. Were it freed and a new one made at the same address, the
    // pointer comparison below would pass though the hint had been rebuilt.
    RefPtr<Node> keep(hand);
    view->changeStep(TAKETOOTH_LAMP);
    EXPECT_EQ(effects()->getChildByName("click_head"), hand);

    view->changeStep(TAKETOOTH_WAND);
    seconds(0.6);
    Node* wand = tool("mobang");
    Vec2 home = wand->getPosition();
    view->changeStep(TAKETOOTH_WAND);  // no second slide-in from the left
    // One frame is enough to tell: a slide begun again would have put the wand away from its home
    // place.
    frames(1);
    EXPECT_TRUE(wand->isVisible());
    EXPECT_EQ(wand->getPosition(), home);

    view->changeStep(TAKETOOTH_DONE);
    view->changeStep(TAKETOOTH_DONE);
    EXPECT_EQ(countChildren<StepEndView>(), 1);
    EXPECT_EQ(soundCount("hecai.mp3"), 1);
}

TEST_F(TakeToothTest, TheDarknessCoversTheWindow) {
    toStep(TAKETOOTH_LAMP);
    view->onGuanDeng();
    std::vector<Sprite*> loose = looseSprites();
    ASSERT_EQ(loose.size(), 1u);
    Sprite* dark = loose[0];
    EXPECT_EQ(dark->getPictureName(), TakeToothView::kDarkPicture);
    EXPECT_EQ(dark->getOpacity(), 0);
    seconds(0.5);
    EXPECT_EQ(dark->getOpacity(), 255);
}

// The darkness on screens of other shapes than the test window.
class TakeToothShapeTest : public TakeToothTest, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        // The size has to be set before the base SetUp builds the window and the scene. The test
        // asserts the window's width first, so that a size that did not take cannot pass
        // unnoticed.
        windowSize = GetParam();
        TakeToothTest::SetUp();
    }
};

TEST_P(TakeToothShapeTest, TheDarknessCoversTheWholeWindow) {
    Size win = Director::getInstance()->getWinSize();
    ASSERT_EQ(win.width, GetParam().width);
    toStep(TAKETOOTH_LAMP);
    view->onGuanDeng();
    std::vector<Sprite*> loose = looseSprites();
    ASSERT_EQ(loose.size(), 1u);
    Rect box = loose[0]->getBoundingBox();
    // Two opposite corners of the picture, taken to world space, must reach past the window's
    // corners. Half a point of slack allows for rounding.
    Vec2 low = view->convertToWorldSpace(Vec2(box.minX(), box.minY()));
    Vec2 high = view->convertToWorldSpace(Vec2(box.maxX(), box.maxY()));
    EXPECT_LE(low.x, 0.5f);
    EXPECT_LE(low.y, 0.5f);
    EXPECT_GE(high.x, win.width - 0.5f);
    EXPECT_GE(high.y, win.height - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Screens, TakeToothShapeTest, ::testing::Values(Size(1080, 1920), Size(1920, 1080)));

// --- the tool strip

TEST_F(TakeToothTest, OnlyTheCurrentToolIsGrabbedAndItStaysUsedUpAfterItsDrop) {
    TakeToothToolView* strip = view->getToolView();
    toStep(TAKETOOTH_TOY);
    seconds(0.6);
    Node* toy = tool("wanju");
    // Stops the swing, so that `home` stays the toy's place for all the touches that follow.
    toy->stopAllActions();
    Vec2 home = at(toy);
    // The three tools share one place; only the toy is out.
    {
        Touch touch(3, home);
        ASSERT_TRUE(strip->onTouchBegan(&touch));
        EXPECT_EQ(strip->getDropNode(), toy);
        strip->onTouchEnded(&touch);
        frames(19);
    }
    EXPECT_TRUE(toy->isVisible());

    // Beside its place on the bed it flies back and waits again, without its hint.
    drag(home, Vec2(20, 20));
    frames(19);
    EXPECT_TRUE(toy->isVisible());
    EXPECT_EQ(toy->getOpacity(), 255);
    EXPECT_EQ(bed("wanju")->getOpacity(), 1);
    EXPECT_FALSE(effects()->getChildByName("move_head"));

    drag(home, at(bed("wanju")));
    EXPECT_EQ(toy->getOpacity(), 0);
    EXPECT_EQ(bed("wanju")->getOpacity(), 255);
    frames(19);
    // A used-up tool is told by its opacity of 0, not by being hidden, so a touch at its place has
    // to be refused although the node is visible.
    EXPECT_TRUE(toy->isVisible());  // in place, used up
    EXPECT_EQ(toy->getOpacity(), 0);
    Touch again(4, home);
    EXPECT_FALSE(strip->onTouchBegan(&again));
    EXPECT_EQ(strip->getDropNode(), nullptr);
    seconds(1);
    EXPECT_EQ(countChildren<TakeToothWanJuView>(), 1);

    // The next step clears the strip, including the toy that was used up but still counted as
    // visible.
    view->changeStep(TAKETOOTH_PILLOW);
    for (auto& t : strip->getUINode()->getChildren()) EXPECT_FALSE(t->isVisible()) << t->getName();
}

TEST_F(TakeToothTest, AToolGrabbedWhileItSlidesInGetsNoHint) {
    toStep(TAKETOOTH_COIN);
    Node* coin = tool("yinbi");
    seconds(0.3);
    down(at(coin));
    // Grabbed 0.3 s into the slide and held to 0.7 s, past the moment the hint would normally
    // appear. It must not come then, nor after the drop.
    seconds(0.4);  // the slide ends under the finger
    EXPECT_FALSE(effects()->getChildByName("move_head"));
    move(at(bed("yinbi")));
    up(at(bed("yinbi")));
    EXPECT_EQ(coin->getOpacity(), 0);
    seconds(0.5);
    EXPECT_FALSE(effects()->getChildByName("move_head"));
}

TEST_F(TakeToothTest, TouchesOutsideTheToolsPassThroughTheStripToTheScene) {
    toStep(TAKETOOTH_QUILT);
    TakeToothToolView* strip = view->getToolView();
    for (Node* place : {tool("mobang"), bed("beizi2")}) {
        Touch touch(3, at(place));
        EXPECT_FALSE(strip->onTouchBegan(&touch)) << place->getName();
    }
    tapAt(bed("beizi2"));  // through the dispatcher: the strip lets it by
    EXPECT_TRUE(bed("beizi1")->isVisible());
    seconds(1.6);
    ASSERT_EQ(view->getStep(), TAKETOOTH_WAND);
    seconds(0.6);
    Touch onWand(3, at(tool("mobang")));
    EXPECT_TRUE(strip->onTouchBegan(&onWand));
    strip->onTouchEnded(&onWand);
}

// --- the choosers

struct ChooserCase {
    // Names both the place on the bed and the four icons in the chooser, which are told apart by
    // their tags 1 to 4.
    const char* choice;
    // Start of the picture's path, completed by the tag: "2/1/wanju" with tag 4 gives
    // "2/1/wanju4.png".
    const char* prefix;
    int step;  // where the scene stands while the chooser is open
    int next;
};

class TakeToothChooserTest : public TakeToothTest, public ::testing::WithParamInterface<ChooserCase> {
protected:
    // Calls the scene's reaction directly instead of dragging the tool. `chooser` stays null when
    // no pop-up was made, so callers check it before use.
    void open() {
        toStep(GetParam().step);
        if (GetParam().step == TAKETOOTH_TOY)
            view->addWanJuTool();
        else
            view->addYinBiTool();
        seconds(1.6);  // a second's wait, then the zoom
        chooser = child<TakeToothChoiceView>();
    }
    Node* choice(int n) {
        for (auto& c : chooser->getUINode()->getChildren())
            if (c->getName() == GetParam().choice && c->getTag() == n) return c.get();
        return nullptr;
    }
    Node* sure() { return childAt(chooser->getUINode(), {"sure"}); }
    TakeToothChoiceView* chooser = nullptr;
};

TEST_P(TakeToothChooserTest, TheLastChoiceTappedIsConfirmedAndTheSparkleComesOnce) {
    open();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->getChosenNum(), 0);
    EXPECT_FALSE(sure()->isVisible());
    tapAt(sure());  // hidden: not there to tap
    seconds(0.6);
    EXPECT_FALSE(chooser->getIsClose());

    int before = particles();
    tapAt(choice(2));
    EXPECT_EQ(chooser->getChosenNum(), 2);
    EXPECT_TRUE(sure()->isVisible());
    EXPECT_EQ(particles(), before + 1);
    tapAt(choice(4));
    EXPECT_EQ(chooser->getChosenNum(), 4);
    EXPECT_EQ(particles(), before + 1);  // no second sparkle
    // The icon tapped last is grey and the others white, so number 2, tapped earlier, must have
    // got its colour back.
    for (int n = 1; n <= 4; ++n) {
        Color3B expected = n == 4 ? Color3B(166, 166, 166) : Color3B::white();
        EXPECT_EQ(choice(n)->getColor(), expected) << n;
    }

    // The scene drops the chooser once it has closed, and `chooser` is a plain pointer. This
    // reference keeps it valid for the checks after that.
    RefPtr<TakeToothChoiceView> keep(chooser);
    tapAt(sure());
    EXPECT_TRUE(chooser->getIsClose());
    tapAt(choice(1));  // while it closes
    EXPECT_EQ(chooser->getChosenNum(), 4);
    seconds(0.55);
    EXPECT_EQ(chooser->getParent(), nullptr);
    auto* place = static_cast<Sprite*>(bed(GetParam().choice));
    EXPECT_EQ(place->getPictureName(), std::string(GetParam().prefix) + "4.png");
    EXPECT_EQ(view->getStep(), GetParam().step);
    // The picture changes as soon as the chooser is gone, but the step waits: unchanged at 0.55 s
    // after the tap, moved on by 1.55 s.
    seconds(1);
    EXPECT_EQ(view->getStep(), GetParam().next);
}

TEST_P(TakeToothChooserTest, ThePopUpHoldsEveryTouchAndEachChoiceHasItsPicture) {
    open();
    ASSERT_TRUE(chooser);
    Touch corner(3, Vec2(5, 5));
    // A touch in the empty corner hits no icon, yet it must be claimed, so that it does not fall
    // through to the scene below the pop-up.
    EXPECT_TRUE(chooser->onTouchBegan(&corner));
    chooser->onTouchEnded(&corner);
    EXPECT_EQ(chooser->getChosenNum(), 0);
    // The scene builds the picture on the bed from the tag; every tag has one.
    for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(choice(n)) << n;
        EXPECT_TRUE(Sprite::create(std::string(GetParam().prefix) + std::to_string(n) + ".png")) << n;
    }
}

// A chooser whose layout is missing is no dead end: its place lights up with the bed's own
// picture and the scene goes on.
TEST_P(TakeToothChooserTest, AChooserWithoutItsLayoutIsSkippedAndTheSceneGoesOn) {
    hideResources({TakeToothWanJuView::kLayout, TakeToothYinBiView::kLayout});
    auto* place = static_cast<Sprite*>(bed(GetParam().choice));
    // Remembered before the reaction runs, to show that without a choice the place keeps this
    // picture and merely becomes visible.
    const std::string picture = place->getPictureName();
    open();
    EXPECT_EQ(chooser, nullptr);
    EXPECT_EQ(place->getOpacity(), 255);
    EXPECT_EQ(place->getPictureName(), picture);
    seconds(0.5);
    EXPECT_EQ(view->getStep(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Choosers, TakeToothChooserTest,
                         ::testing::Values(ChooserCase{"wanju", "2/1/wanju", TAKETOOTH_TOY, TAKETOOTH_PILLOW},
                                           ChooserCase{"yinbi", "2/1/yinbi", TAKETOOTH_COIN, TAKETOOTH_PILLOW_BACK}),
                         [](const auto& info) { return std::string(info.param.choice); });

// --- two hands

TEST_F(TakeToothTest, ASecondFingerNeitherLosesNorRepeatsATap) {
    toStep(TAKETOOTH_QUILT);
    // One finger on the quilt, another taps the floor before it lifts.
    Vec2 quilt = at(bed("beizi2"));
    // The second finger comes and goes while the first still holds the quilt. Its miss must not
    // wipe out what the first one pressed.
    finger(1, "down", quilt);
    finger(2, "down", Vec2(530, 950));
    finger(2, "up", Vec2(530, 950));
    finger(1, "up", quilt);
    EXPECT_TRUE(bed("beizi1")->isVisible());
    EXPECT_TRUE(view->part("meng")->isVisible());

    // Two fingers on the lamp: the light goes out once.
    view->changeStep(TAKETOOTH_LAMP);
    Vec2 lamp = at(view->lampPart("kai"));
    // Both fingers are down before either lifts, so both lifts end on a lamp. One dark picture
    // means that only one of them counted.
    finger(1, "down", lamp);
    finger(2, "down", lamp);
    finger(1, "up", lamp);
    finger(2, "up", lamp);
    EXPECT_EQ(looseSprites().size(), 1u);
}

TEST_F(TakeToothTest, TwoFingersLiftThePillowOnceAndASecondOnTheToothStartsNoSecondDrag) {
    toStep(TAKETOOTH_PILLOW);
    Node* bag = view->part("daizi");
    Vec2 home = bag->getPosition();
    Vec2 pillow = at(bed("zhen1"));
    finger(1, "down", pillow);
    finger(2, "down", pillow);
    finger(2, "up", pillow);
    finger(1, "up", pillow);
    seconds(0.6);
    ASSERT_EQ(view->getStep(), TAKETOOTH_TOOTH);
    EXPECT_EQ(bag->getPosition(), home);  // one slide-in, not one restarted halfway

    // One finger drags the tooth; a second one near the tooth neither grabs nor moves it.
    Vec2 tooth = at(bed("ya"));
    Vec2 halfway = tooth + Vec2(40, 40);
    finger(3, "down", tooth);
    finger(3, "move", halfway);
    frames(1);
    finger(4, "down", tooth + Vec2(10, 0));
    finger(4, "move", Vec2(500, 100));
    finger(4, "up", Vec2(500, 100));
    frames(1);
    int pictures = 0;
    // Counts the pictures by name, since a lookup by name gives a single node and would not show a
    // second one.
    for (auto& c : effects()->getChildren())
        if (c->getName() == BrixDropView::kDropViewName) ++pictures;
    EXPECT_EQ(pictures, 1);
    ASSERT_TRUE(dropView());
    EXPECT_EQ(view->getDropNode(), bed("ya"));
    // The picture still sits under the first finger, in the effect layer's space, although the
    // second finger moved to (500, 100) in the meantime.
    EXPECT_EQ(dropView()->getPosition(), effects()->convertToNodeSpace(halfway));
    finger(3, "move", at(bag));
    finger(3, "up", at(bag));
    EXPECT_EQ(bed("ya")->getOpacity(), 0);
    EXPECT_EQ(bag->getChildrenCount(), 1u);
}

// Every layout and picture missing: the scene is built empty and neither crashes nor acts.
class TakeToothWithoutResourcesTest : public gametest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The resource root belongs to a shared object that outlives this test, so the old one is
        // kept and put back in TearDown. The scene is made in the test body, after the root points
        // at the empty folder.
        oldRoot = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot((dataDir / "empty").string());
        std::filesystem::create_directories(dataDir / "empty");
    }
    void TearDown() override {
        FileUtils::getInstance()->setResourceRoot(oldRoot);
        WidgetTest::TearDown();
    }
    std::string oldRoot;
};

TEST_F(TakeToothWithoutResourcesTest, TheSceneRunsEmptyAndEveryStepCanBeEntered) {
    auto view = TakeToothView::create();
    ASSERT_TRUE(view);
    main()->addChild(view);
    seconds(2.6);
    EXPECT_EQ(view->getStep(), TAKETOOTH_QUILT);
    for (Vec2 p : {Vec2(270, 480), Vec2(100, 300), Vec2(500, 700)}) {
        Touch touch(1, p);
        EXPECT_FALSE(view->onTouchBegan(&touch));
        EXPECT_FALSE(view->getToolView()->onTouchBegan(&touch));
    }
    // Each reaction skips what is missing and moves the scene on where it can.
    view->addMeng();
    // The waits match the full scene's timings: the dream's 1.5 s, the wand's 2 s, and about 2 s
    // for a chooser that never opens.
    seconds(1.6);
    view->addMoFaBangAction();
    seconds(2.1);
    EXPECT_EQ(view->getStep(), TAKETOOTH_TOY);
    view->addWanJuTool();  // no chooser: the scene goes on by itself
    seconds(2.1);
    EXPECT_EQ(view->getStep(), TAKETOOTH_PILLOW);
    view->addDaiZi();
    view->addYaChiAction();
    view->removeDaiZi();
    // No game time passes between the three calls above, so taking the bag away must itself move
    // the step on to the coin.
    EXPECT_EQ(view->getStep(), TAKETOOTH_COIN);
    view->onGuanDeng();
    seconds(1.1);
    EXPECT_EQ(view->getStep(), TAKETOOTH_WINDOW);
    // With no window to tap, the last step is set by hand, to show that its celebration can also
    // start without any pictures.
    view->changeStep(TAKETOOTH_DONE);
    EXPECT_EQ(view->getStep(), TAKETOOTH_DONE);
}

}  // namespace
