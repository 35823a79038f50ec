// The tooth-box scene on game time: the order the tools open in, the box shown closed only with
// the gem list, the confirm tool with the first gem, the bar after it, the bag's one tap, and the
// tooth placed by its finger square, with the scene done once.
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/framework/MapManager.h"
#include "game/scenes/StepEndView.h"
#include "game/scenes/XianZiView.h"
#include "game/scenes/box/BoxListView.h"
#include "game/scenes/box/BoxToolView.h"
#include "game/scenes/box/BoxView.h"
#include "game/stage/BrixButtonLayer.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using namespace game;

namespace {

class BoxViewTest : public gametest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Left from an earlier visit: the scene starts empty all the same.
        data()->setBoxHeZi(3);
        data()->setBoxCaiBu(2);
        data()->setBoxTieTu(4);
        data()->setBoxBaoShi(5);
        view = BoxView::create();
        main()->addChild(view);
        frames(1);
    }
    void TearDown() override {
        view = nullptr;
        WidgetTest::TearDown();
    }

    static BrixData* data() { return BrixData::getInstance(); }
    Node* part(const char* name) { return view->getUINode()->getChildByName(name); }
    Node* tool(const char* name) { return view->getToolView()->getTool(name); }
    BoxListView* list() { return view->getListView(); }
    BoxListIconView* icon(int n) {
        for (auto& i : list()->getIcons())
            if (i->getIconNum() == n) return static_cast<BoxListIconView*>(i.get());
        return nullptr;
    }
    static int played(const std::string& name) { return soundCount(name); }
    static int particles() { return static_cast<int>(particleSystems().size()); }
    // What a decoration node shows: its picture's name, "" when empty.
    std::string shown(const char* name) {
        Node* n = part(name);
        if (n->getChildrenCount() == 0) return "";
        auto* s = dynamic_cast<Sprite*>(n->getChildren()[0].get());
        return s ? s->getPictureName() : "?";
    }
    bool boxOpen() {
        return part("hezikai")->isVisible() && part("caibu")->isVisible() && !part("hezi")->isVisible() &&
               !part("baoshi")->isVisible();
    }
    bool boxClosed() {
        return !part("hezikai")->isVisible() && !part("caibu")->isVisible() && part("hezi")->isVisible() &&
               part("baoshi")->isVisible();
    }
    // Taps a tool, then picks item n of the list it opened; the pick has landed on return.
    void choose(const char* toolName, int n) {
        tapAt(tool(toolName));
        ASSERT_TRUE(icon(n)) << toolName;
        icon(n)->onClick();
        seconds(0.7);
    }
    // Decorated, confirmed, the bag in.
    void toBag() {
        choose("hezi", 1);
        choose("caibu", 1);
        choose("tietu", 1);
        choose("baoshi", 1);
        tapAt(tool("sure"));
        seconds(0.6);
    }
    // The bag tapped, the tooth risen and hinted.
    void toTooth() {
        toBag();
        tapAt(part("daizi"));
        seconds(0.6);
    }

    RefPtr<BoxView> view;
};

TEST_F(BoxViewTest, TheSceneStartsWithAnEmptyOpenBoxAndTheTaskAhead) {
    for (int (BrixData::*get)() const : {&BrixData::getBoxHeZi, &BrixData::getBoxCaiBu, &BrixData::getBoxTieTu,
                                          &BrixData::getBoxBaoShi})
        EXPECT_EQ((data()->*get)(), 0);
    for (const char* name : {"hezi", "heziying", "hezikai", "caibu", "tietu", "baoshi"})
        EXPECT_EQ(part(name)->getChildrenCount(), 0u) << name;
    EXPECT_TRUE(boxOpen());
    EXPECT_EQ(part("yachi1")->getOpacity(), 1);
    EXPECT_FALSE(part("yachi2")->isVisible());
    EXPECT_FALSE(part("daizi")->isVisible());
    EXPECT_EQ(tool("sure")->getOpacity(), 0);
    EXPECT_FALSE(list()->isVisible());
    EXPECT_FALSE(BrixButtonLayer::getInstance()->getNextButton() &&
                 BrixButtonLayer::getInstance()->getNextButton()->isVisible());
    // Behind the scene's layout floats the fairy, without her wand.
    const auto& children = view->getChildren();
    ASSERT_GE(children.size(), 5u);
    EXPECT_EQ(children[0].get(), view->getUIBgNode());
    EXPECT_EQ(children[1].get(), view->getXianZi());
    EXPECT_EQ(children[2].get(), view->getUINode());
    EXPECT_EQ(children[3].get(), view->getToolView());
    EXPECT_EQ(children[4].get(), view->getListView());
    Node* wand = view->getXianZi()->getUINode();
    for (const char* name : {"ren", "shenti", "gebo", "shou", "mobang"}) wand = wand->getChildByName(name);
    ASSERT_TRUE(wand);
    EXPECT_FALSE(wand->isVisible());
}

TEST_F(BoxViewTest, EachToolOpensOnlyOnceTheCategoryBeforeItHasAChoice) {
    struct Step {
        const char* tool;
        int list;  // BOX_LIST, 0 where it must still refuse
    };
    // Cloth, sticker and gem refused; then each in order.
    for (const char* early : {"caibu", "tietu", "baoshi"}) {
        int clicks = played("click_btn.mp3");
        Vec2 home = tool(early)->getPosition();
        tapAt(tool(early));
        EXPECT_GT(played("click_btn.mp3"), clicks) << early;
        EXPECT_FALSE(list()->isVisible()) << early;
        EXPECT_TRUE(list()->getIcons().empty()) << early;
        seconds(0.2);
        EXPECT_EQ(tool(early)->getPosition(), home + Vec2(0, 30)) << early << " stands lifted";
    }
    const char* pictures[] = {"", "3/2/baohe_ui3.png", "3/2/bu_ui3.png", "3/2/touxiang_ui3.png", "3/2/baoshi_ui3.png"};
    Step steps[] = {{"hezi", BOX_HEZI}, {"caibu", BOX_CAIBU}, {"tietu", BOX_TIETU}, {"baoshi", BOX_BAOSHI}};
    for (const auto& s : steps) {
        tapAt(tool(s.tool));
        ASSERT_EQ(list()->getIcons().size(), 9u) << s.tool;
        EXPECT_TRUE(list()->isVisible());
        EXPECT_EQ(icon(0)->getFileName(), "clear.png");
        EXPECT_EQ(icon(3)->getFileName(), pictures[s.list]);
        EXPECT_EQ(icon(3)->getIconStyle(), s.list);
        EXPECT_TRUE(list()->getIsDroped());
        // With the gem list the box shows closed with its gem; with every other list, open.
        EXPECT_TRUE(s.list == BOX_BAOSHI ? boxClosed() : boxOpen()) << s.tool;
        icon(2)->onClick();
        seconds(0.7);
    }
    EXPECT_EQ(shown("hezi"), "3/1/guan2.png");
    EXPECT_EQ(shown("caibu"), "3/1/caibu2_2.png");
    EXPECT_EQ(shown("tietu"), "3/1/tietu2.png");
    EXPECT_EQ(shown("baoshi"), "3/1/baoshi2.png");
    tapAt(tool("hezi"));
    EXPECT_TRUE(boxOpen());
    // A new box takes the cloth in its own shape.
    icon(5)->onClick();
    seconds(0.7);
    EXPECT_EQ(shown("caibu"), "3/1/caibu5_2.png");
    EXPECT_EQ(shown("heziying"), "3/1/yingzi5.png");
}

TEST_F(BoxViewTest, TheConfirmToolComesOnceWithTheFirstGemPickTheClearItemIncluded) {
    choose("hezi", 1);
    choose("caibu", 1);
    choose("tietu", 1);
    // Invisible until then, and not hit.
    Touch early(1, at(tool("sure")));
    EXPECT_FALSE(view->getToolView()->onTouchBegan(&early));
    tapAt(tool("baoshi"));
    int before = particles();
    icon(0)->onClick();
    EXPECT_EQ(data()->getBoxBaoShi(), 1);
    EXPECT_EQ(shown("baoshi"), "3/1/baoshi1.png") << "the clear item draws at once";
    EXPECT_EQ(tool("sure")->getOpacity(), 255);
    EXPECT_EQ(particles(), before + 1) << "on the confirm tool only";
    seconds(0.5);
    float scale = tool("sure")->getScale();
    icon(4)->onClick();
    frames(3);
    EXPECT_FLOAT_EQ(tool("sure")->getScale(), scale) << "no second grow-in";
    seconds(0.7);
    // The confirm tool's burst may have played out and gone by now: the gem's is found where it lands.
    Node* gem = part("baoshi");
    Vec2 gemAt = gem->getParent()->convertToWorldSpace(gem->getPosition());
    int atGem = 0;
    for (ParticleSystem* p : particleSystems())
        if (p->getPosition() == gemAt) ++atGem;
    EXPECT_EQ(atGem, 1) << "the gem's arrival";
    EXPECT_EQ(shown("baoshi"), "3/1/baoshi4.png");
}

TEST_F(BoxViewTest, AfterSureTheBarIgnoresTapsAndTheBagComesIn) {
    toBag();
    BoxToolView* bar = view->getToolView();
    EXPECT_TRUE(bar->getIsClose());
    EXPECT_TRUE(boxOpen());
    Node* bag = part("daizi");
    EXPECT_TRUE(bag->isVisible());
    EXPECT_TRUE(effects()->getChildByName("click_head"));
    EXPECT_FALSE(list()->isVisible()) << "slid out";
    float barY = bar->getUINode()->getPositionY();
    EXPECT_LT(barY, -250 * bar->getUINode()->getScaleY());

    // Tools at their old places, and the bar itself, take no touch any more.
    size_t icons = list()->getIcons().size();
    int clicks = played("click_btn.mp3");
    for (const char* name : {"hezi", "caibu", "baoshi", "sure"}) {
        Touch touch(1, at(tool(name)));
        EXPECT_FALSE(bar->onTouchBegan(&touch)) << name;
        bar->setClickNode(tool(name));
        bar->onToolClick(&touch);
    }
    EXPECT_EQ(played("click_btn.mp3"), clicks);
    EXPECT_EQ(list()->getIcons().size(), icons);
    EXPECT_FALSE(list()->isVisible());
}

TEST_F(BoxViewTest, TheBagSlidesInAndReactsToOneTapOnly) {
    choose("hezi", 1);
    choose("caibu", 1);
    choose("tietu", 1);
    choose("baoshi", 1);
    Node* bag = part("daizi");
    Vec2 home = bag->getPosition();
    tapAt(tool("sure"));
    EXPECT_LT(bag->getPositionX(), 0);
    seconds(0.5);
    EXPECT_EQ(bag->getPosition(), home);

    // Two fingers on the bag: the tooth rises once.
    Node* tooth = part("yachi2");
    Vec2 toothHome = tooth->getPosition();
    Vec2 p = at(bag);
    events()->touchBegan(1, p);
    events()->touchBegan(2, p);
    events()->touchEnded(1, p);
    events()->touchEnded(2, p);
    EXPECT_FALSE(effects()->getChildByName("click_head"));
    EXPECT_EQ(bag->getOpacity(), BoxView::kBagTapped);
    EXPECT_TRUE(tooth->isVisible());
    EXPECT_FLOAT_EQ(tooth->getScale(), 0);
    EXPECT_EQ(tooth->getNumberOfRunningActions(), 2u);
    seconds(0.5);
    EXPECT_FLOAT_EQ(tooth->getScale(), 1);
    EXPECT_EQ(tooth->getPosition(), toothHome + Vec2(0, BoxView::kToothRise));
    EXPECT_EQ(bag->getOpacity(), 0);
    EXPECT_TRUE(effects()->getChildByName("move_head"));

    Touch again(1, p);
    bag->setOpacity(BoxView::kBagTapped);  // even while still seen, a tapped bag is done
    EXPECT_FALSE(view->onTouchBegan(&again));
}

TEST_F(BoxViewTest, ABagTappedWhileItSlidesInGetsNoLateHint) {
    choose("hezi", 1);
    choose("caibu", 1);
    choose("tietu", 1);
    choose("baoshi", 1);
    tapAt(tool("sure"));
    seconds(0.3);
    tapAt(part("daizi"));
    ASSERT_EQ(part("daizi")->getOpacity(), BoxView::kBagTapped);
    seconds(0.3);
    EXPECT_FALSE(effects()->getChildByName("click_head"));
}

TEST_F(BoxViewTest, TheToothIsPlacedWhenItsFingerSquareTouchesThePlace) {
    toTooth();
    Node* tooth = part("yachi2");
    Node* place = part("yachi1");
    Vec2 risen = at(tooth);
    // Released beside the box, it flies back and can be taken again.
    down(risen);
    EXPECT_FALSE(effects()->getChildByName("move_head"));
    move(Vec2(40, 800));
    up(Vec2(40, 800));
    seconds(0.35);
    EXPECT_TRUE(tooth->isVisible());
    EXPECT_EQ(at(tooth), risen);
    EXPECT_EQ(place->getOpacity(), 1);

    // Just outside the place's box, within half the square of it: placed, before any release.
    Rect box = place->getWorldBoundingBox();
    // The square is measured in the layout's units.
    float reach = (BoxView::kToothReach / 2 - 2) * smallScale();
    down(risen);
    move(Vec2(box.minX() - reach - 5 * smallScale(), box.midY()));
    EXPECT_EQ(place->getOpacity(), 1) << "just beyond the square";
    move(Vec2(box.minX() - reach, box.midY()));
    EXPECT_EQ(place->getOpacity(), 255);
    EXPECT_EQ(tooth->getOpacity(), 0);
    EXPECT_FALSE(dropView()->isVisible());
    EXPECT_TRUE(BrixButtonLayer::getInstance()->getNextButton()->isVisible());
    EXPECT_EQ(MapManager::getInstance()->getNewOpenMap(), BoxView::kNextMapEntry);
    EXPECT_TRUE(MapManager::getInstance()->getMap(BoxView::kNextMapEntry).open);
    // The tooth jumps once where it lies, with the particles and the balloons.
    Vec2 placeAt = place->getParent()->convertToWorldSpace(place->getPosition());
    int atPlace = 0;
    for (auto& c : effects()->getChildren())
        if (dynamic_cast<ParticleSystem*>(c.get()) && c->getPosition() == placeAt) ++atPlace;
    EXPECT_EQ(atPlace, 1);
    auto ends = [&] {
        int n = 0;
        for (auto& c : view->getChildren())
            if (dynamic_cast<StepEndView*>(c.get())) ++n;
        return n;
    };
    EXPECT_EQ(ends(), 1);
    Vec2 placeHome = place->getPosition();
    seconds(0.25);
    EXPECT_GT(place->getPositionY(), placeHome.y + 10);
    move(at(place));
    move(Vec2(box.minX() - reach, box.midY()));
    up(Vec2(box.minX() - reach, box.midY()));
    seconds(0.35);
    EXPECT_EQ(place->getPosition(), placeHome);
    EXPECT_EQ(ends(), 1);
    EXPECT_EQ(played("hecai.mp3"), 1);

    // Back where it stood, used up: never grabbed again.
    Touch touch(1, risen);
    EXPECT_FALSE(view->onTouchBegan(&touch));
    EXPECT_FALSE(effects()->getChildByName("move_head"));
}

TEST_F(BoxViewTest, ToothGrabbedBeforeItsHintIsDueKeepsTheHintAway) {
    toBag();
    tapAt(part("daizi"));
    seconds(0.3);
    Vec2 p = at(part("yachi2"));
    down(p);
    move(p + Vec2(10, 10));
    seconds(0.3);
    EXPECT_FALSE(effects()->getChildByName("move_head"));
    up(p);
}

}  // namespace
