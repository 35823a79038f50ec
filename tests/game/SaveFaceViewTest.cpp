// The decoration base: what each category draws into which nodes, choice 0 and the clear item,
// the cloth cut to its box, and the flight of a new choice (particles only on arrival, the
// choice held at arrival drawn), on a small layout of every decoration node.
//
// The pictures and skeletons of the girl come with the dress-up scene; here every picture is
// a copy of one small picture and every skeleton a copy of the dream cloud, in a resource
// tree of the test's own.
#include <filesystem>
#include <map>
#include <vector>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/framework/DragonBonesView.h"
#include "game/scenes/SaveFaceView.h"
#include "tests/engine/ServicesSupport.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using namespace game;
namespace fs = std::filesystem;

namespace {

// Every target node of every category, each 100 x 100 and anchored at its centre.
const char* kTargets[] = {"hezi",         "heziying",    "hezikai",      "caibu",        "tietu",
                          "baoshi",       "girl/toufa",  "girl/toushi",  "girl/chibang", "girl/lianyiqun",
                          "girl/lizi",    "girl/shouchi", "girl/tui_you/jiao_you/xie",   "girl/tui_zuo/xie"};

// Paths below the resource root, without the .png that SetUp adds. A test that picks another
// number needs its picture listed here first. A cloth's name carries the box and then the cloth,
// so caibu2_5 is cloth 5 for box 2.
const char* kPictures[] = {
    "3/1/guan1",    "3/1/guan2",    "3/1/yingzi1",  "3/1/yingzi2",  "3/1/kai1",    "3/1/kai2",   "3/1/caibu1_5",
    "3/1/caibu2_5", "3/1/caibu2_1", "3/1/tietu3",   "3/1/baoshi4",  "3/1/baoshi1", "4/1/toufa5", "4/1/toufa9",
    "4/1/toushi2",  "4/1/you3",     "4/1/zuo3",     "4/1/you1",    "4/1/zuo1",    "4/1/yifu9",  "4/1/mofa1",
    "4/1/mofa2",    "3/1/baoshi2",  "3/2/bu_ui5",   "3/2/baohe_ui2", "4/2/fixture_ui", "common/clear"};
// Choices that are drawn as a skeleton instead of a picture. Hair 1 to 3 are here while hair 5 and
// 9 are in kPictures, and the dress splits the same way, with 4 here and 9 there.
const char* kSkeletons[] = {"toufa1", "toufa2", "toufa3", "chibang1", "chibang2",
                            "yifu1",  "yifu2",  "yifu4",  "lizi1",    "lizi2"};

// Gives each test a view whose UI tree holds every target, plus helpers that read back what was
// drawn. Tests set a choice in BrixData, call the view, then ask shown(), flyingIcons(),
// particles() and dressSounds() for the result.
class SaveFaceViewTest : public gametest::WidgetTest {
protected:
    // The old root has to be read before it is replaced, and the copying is finished before the
    // switch. The view is created after it, so whatever it loads comes from the test's own tree.
    void SetUp() override {
        WidgetTest::SetUp();
        FileUtils* files = FileUtils::getInstance();
        oldRoot = files->getResourceRoot();
        fs::path real = oldRoot, root = dir.path();
        fs::copy(real / "particle", root / "particle", fs::copy_options::recursive);
        fs::create_directories(root / "sound");
        fs::copy_file(real / "sound/dress.mp3", root / "sound/dress.mp3");
        // copy_file throws when its target already exists, so a name listed twice in kPictures
        // would stop every test here in SetUp.
        for (const char* p : kPictures) {
            fs::create_directories((root / p).parent_path());
            fs::copy_file(real / "common/clear.png", root / (std::string(p) + ".png"));
        }
        for (const char* s : kSkeletons) {
            fs::path d = root / "dragonbone" / s;
            fs::create_directories(d);
            // The two json files take the folder's name, as in toufa1_ske.json. The atlas is
            // copied unedited, so its picture keeps the name emo_tex.png in every folder.
            fs::copy_file(real / "dragonbone/emo/emo_ske.json", d / (std::string(s) + "_ske.json"));
            fs::copy_file(real / "dragonbone/emo/emo_tex.json", d / (std::string(s) + "_tex.json"));
            fs::copy_file(real / "dragonbone/emo/emo_tex.png", d / "emo_tex.png");
        }
        files->setResourceRoot(dir.path());

        view = SaveFaceView::create();
        auto ui = Node::create();
        // The scale and the offset make a target's place in its parent differ from its place in
        // the window. Particles or a flight placed by the local position would miss what worldOf()
        // returns.
        ui->setScale(0.8f);
        ui->setPosition(40, 60);
        for (const char* path : kTargets) addTarget(ui.get(), path);
        view->addChild(ui);
        view->setUINode(ui.get());
        main()->addChild(view);
    }
    // FileUtils is one shared object, so the root is put back here, or the next test would look
    // for its resources in this test's tree.
    void TearDown() override {
        view = nullptr;
        FileUtils::getInstance()->setResourceRoot(oldRoot);
        WidgetTest::TearDown();
    }

    // Made along the path; the last node is a 100 x 100 target, a little apart from the others.
    void addTarget(Node* ui, const std::string& path) {
        Node* parent = ui;
        size_t from = 0;
        // One pass for each name on the path, reusing a node that is already there. When
        // girl/tui_zuo/xie comes, girl exists from girl/toufa, so only tui_zuo and xie are made.
        // Without the reuse there would be several nodes named girl and a lookup by name could end
        // in the wrong one.
        for (;;) {
            size_t slash = path.find('/', from);
            // For girl/toufa the first pass takes 4 characters from 0 and the second starts at 5
            // and runs to the end, as no slash follows.
            std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            Node* next = parent->getChildByName(name);
            if (!next) {
                auto made = Node::create();
                made->setName(name);
                parent->addChild(made);
                // The raw pointer stays good after made goes out of scope, because the parent now
                // holds the node.
                next = made.get();
            }
            parent = next;
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        parent->setContentSize(Size(100, 100));
        parent->setAnchorPoint(Vec2(0.5f, 0.5f));
        // targets.size() is still the index of this target, as it is stored below. Seven go in a
        // row: index 8 gets x = 60 * 1 + 80 = 140 and y = 150 * 1 + 200 = 350. Distinct places let
        // a test tell particles at one foot from particles at the other.
        parent->setPosition(60.0f * static_cast<float>(targets.size() % 7) + 80, 150.0f * static_cast<float>(targets.size() / 7) + 200);
        targets[path] = parent;
    }

    // What a target shows: the picture's name, "skeleton:<file>" or "" when empty; "?" for
    // more than one child.
    std::string shown(const std::string& path) {
        // An unknown path throws here and fails the test, so a misspelt target can't pass as an
        // empty one.
        Node* t = targets.at(path);
        if (t->getChildrenCount() == 0) return "";
        // Catches a redraw that adds the new picture and leaves the old one under it.
        if (t->getChildrenCount() > 1) return "?";
        Node* child = t->getChildren()[0].get();
        // Centred in its node.
        EXPECT_EQ(child->getPosition(), Vec2(50, 50)) << path;
        if (auto* s = dynamic_cast<Sprite*>(child)) return s->getPictureName();
        // The answer does not say which skeleton it is, so toufa1 and toufa3 read the same. The
        // armature is checked because a view that failed to load would still be a child of the
        // target.
        if (auto* bones = dynamic_cast<DragonBonesView*>(child)) {
            EXPECT_NE(bones->getArmatureDisplay(), nullptr) << path;
            return "skeleton";
        }
        return "other";
    }
    // A flying icon is told from the rest of the effect layer by being a sprite without a name.
    // That leaves out the particles and the list's dragging view, which is named. The pointers are
    // not owning and go stale when an icon arrives.
    static std::vector<Sprite*> flyingIcons() {
        std::vector<Sprite*> out;
        for (auto& c : effects()->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(c.get()); s && s->getName().empty()) out.push_back(s);
        return out;
    }
    static std::vector<ParticleSystem*> particles() { return particleSystems(); }
    static int dressSounds() { return soundCount("dress.mp3"); }
    // A node's position is in its parent's space, so the parent converts it. hezi stands at (80,
    // 200) in the UI node, which is (40 + 0.8 * 80, 60 + 0.8 * 200) = (104, 220) in the view.
    Vec2 worldOf(const std::string& path) {
        Node* t = targets.at(path);
        return t->getParent()->convertToWorldSpace(t->getPosition());
    }
    // An icon of a list that is a child of the view.
    BrixListIconView* icon(int num, const char* picture) {
        // The list is made with the first icon and shared by the later ones, so a test without
        // icons has none. The icons vector keeps the returned pointer valid until the fixture
        // goes.
        if (!list) {
            list = BrixListView::create();
            view->addChild(list);
        }
        auto i = BrixListIconView::create();
        i->setIconNum(num);
        i->setListView(list.get());
        i->addFile(picture);
        i->setPosition(500, 400 + 10.0f * static_cast<float>(icons.size()));
        list->addChild(i);
        icons.push_back(i);
        return i.get();
    }
    static BrixData* data() { return BrixData::getInstance(); }

    enginetest::TempDir dir;
    std::string oldRoot;
    RefPtr<SaveFaceView> view;
    RefPtr<BrixListView> list;
    std::vector<RefPtr<BrixListIconView>> icons;
    // Not owning: the nodes live as long as the UI tree under the view. A test that takes the tree
    // apart must hold its own reference.
    std::map<std::string, Node*> targets;
};

// With false as the second argument a choice is drawn at once, without particles or sound, which
// is what a restored choice needs.
TEST_F(SaveFaceViewTest, RestoredChoicesDrawTheirPicturesSilently) {
    struct Case {
        const char* key;
        void (BrixData::*set)(int);
        int n;
        std::vector<std::pair<const char*, const char*>> drawn;  // target, picture
    } cases[] = {
        {"hezi", &BrixData::setBoxHeZi, 2,
         {{"hezi", "3/1/guan2.png"}, {"heziying", "3/1/yingzi2.png"}, {"hezikai", "3/1/kai2.png"}}},
        {"tietu", &BrixData::setBoxTieTu, 3, {{"tietu", "3/1/tietu3.png"}}},
        {"baoshi", &BrixData::setBoxBaoShi, 4, {{"baoshi", "3/1/baoshi4.png"}}},
        {"toufa", &BrixData::setDressTouFa, 3, {{"girl/toufa", "skeleton"}}},
        {"toufa", &BrixData::setDressTouFa, 5, {{"girl/toufa", "4/1/toufa5.png"}}},
        {"toufa", &BrixData::setDressTouFa, 9, {{"girl/toufa", "4/1/toufa9.png"}}},
        {"toushi", &BrixData::setDressTouShi, 2, {{"girl/toushi", "4/1/toushi2.png"}}},
        {"chibang", &BrixData::setDressChiBang, 2, {{"girl/chibang", "skeleton"}}},
        {"xiezi", &BrixData::setDressXieZi, 3,
         {{"girl/tui_you/jiao_you/xie", "4/1/you3.png"}, {"girl/tui_zuo/xie", "4/1/zuo3.png"}}},
        {"lianyiqun", &BrixData::setDressLianYiQun, 4, {{"girl/lianyiqun", "skeleton"}}},
        {"lianyiqun", &BrixData::setDressLianYiQun, 9, {{"girl/lianyiqun", "4/1/yifu9.png"}}},
        {"lizi", &BrixData::setDressLiZi, 2, {{"girl/lizi", "skeleton"}}},
        {"shouchi", &BrixData::setDressShouChi, 2, {{"girl/shouchi", "4/1/mofa2.png"}}},
    };
    // All cases run on one view, so the three hair cases also check that a picture replaces a
    // skeleton. A child left behind would read as "?".
    for (const auto& c : cases) {
        (data()->*(c.set))(c.n);
        ASSERT_TRUE(view->applyCategory(c.key, false, nullptr, Vec2()));
        for (auto& [target, picture] : c.drawn) EXPECT_EQ(shown(target), picture) << c.key << " " << c.n;
        // Drawn again, it replaces what was there.
        view->applyCategory(c.key, false, nullptr, Vec2());
        for (auto& [target, picture] : c.drawn) EXPECT_EQ(shown(target), picture) << c.key << " " << c.n;
    }
    EXPECT_TRUE(particles().empty());
    EXPECT_EQ(dressSounds(), 0);
    EXPECT_TRUE(flyingIcons().empty());
    // An unknown category is reported by the return value.
    EXPECT_FALSE(view->applyCategory("hat", false, nullptr, Vec2()));
}

TEST_F(SaveFaceViewTest, ChoiceZeroEmptiesEveryTargetAndTheHeadwearStartsEmpty) {
    // The start values: the box empty, the girl in item 1 of each but the headwear.
    for (const char* key : {"hezi", "caibu", "tietu", "baoshi", "toufa", "toushi", "chibang", "xiezi", "lianyiqun",
                            "lizi", "shouchi"})
        view->applyCategory(key, false, nullptr, Vec2());
    for (const char* t : {"hezi", "heziying", "hezikai", "caibu", "tietu", "baoshi", "girl/toushi"})
        EXPECT_EQ(shown(t), "") << t;
    EXPECT_EQ(shown("girl/toufa"), "skeleton");
    EXPECT_EQ(shown("girl/tui_zuo/xie"), "4/1/zuo1.png");

    // Shoes and box are filled first, so that the empty targets below come from the clearing and
    // not from never having been drawn.
    data()->setDressXieZi(3);
    data()->setBoxHeZi(1);
    view->addXieZi(false, nullptr, Vec2());
    view->addHeZi(false, nullptr, Vec2());
    data()->setDressXieZi(0);
    data()->setBoxHeZi(0);
    view->addXieZi(false, nullptr, Vec2());
    view->addHeZi(false, nullptr, Vec2());
    for (const char* t : {"hezi", "heziying", "hezikai", "girl/tui_you/jiao_you/xie", "girl/tui_zuo/xie"})
        EXPECT_EQ(shown(t), "") << t;
}

TEST_F(SaveFaceViewTest, TheClothIsCutToTheBoxAndShowsNothingWithoutOne) {
    // The cloth is stored while there is no box. The later addHeZi calls draw it without another
    // addCaiBu, so the box has to redraw the cloth whenever it changes.
    data()->setBoxCaiBu(5);
    view->addCaiBu(false, nullptr, Vec2());
    EXPECT_EQ(shown("caibu"), "");
    data()->setBoxHeZi(2);
    view->addHeZi(false, nullptr, Vec2());
    EXPECT_EQ(shown("caibu"), "3/1/caibu2_5.png");
    data()->setBoxHeZi(1);
    // True asks for the particles, and only the box may answer. A cloth redrawn with the same
    // argument would raise the count to 2.
    view->addHeZi(true, nullptr, Vec2());
    EXPECT_EQ(shown("caibu"), "3/1/caibu1_5.png");
    EXPECT_EQ(particles().size(), 1u) << "the box's particles only, none for the redrawn cloth";
    // A box cleared to nothing stops before the cloth, which keeps its picture.
    data()->setBoxHeZi(0);
    view->addHeZi(false, nullptr, Vec2());
    EXPECT_EQ(shown("hezi"), "");
    EXPECT_EQ(shown("caibu"), "3/1/caibu1_5.png");
}

// Follows a flight frame by frame at 60 frames a second. The choice is stored at the pick, but the
// target stays empty for the 36 frames of the 0.6 s flight.
TEST_F(SaveFaceViewTest, ANewChoiceFliesAndIsDrawnWithParticlesOnArrival) {
    BrixListIconView* tapped = icon(2, "3/2/baohe_ui2.png");
    // Taken before the pick, in window coordinates, since the flying icon lives in the effect
    // layer and not in the list.
    Vec2 start = tapped->getParent()->convertToWorldSpace(tapped->getPosition());
    ASSERT_TRUE(view->onChooseItem("hezi", tapped));
    EXPECT_EQ(data()->getBoxHeZi(), 2) << "stored at the pick";
    EXPECT_EQ(shown("hezi"), "") << "drawn only on arrival";
    auto flying = flyingIcons();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->getPictureName(), "3/2/baohe_ui2.png");
    EXPECT_EQ(flying[0]->getPosition(), start);
    EXPECT_FLOAT_EQ(flying[0]->getScale(), smallScale());
    frames(9);  // 0.15 s: half a turn
    EXPECT_NEAR(flying[0]->getRotation(), 180, 0.01);
    // 9 + 26 = 35 frames, the last one before the arrival, so a drawing one frame early is
    // noticed.
    frames(26);  // 0.583 s
    EXPECT_EQ(shown("hezi"), "");
    EXPECT_TRUE(particles().empty());
    EXPECT_EQ(dressSounds(), 0);
    // The icon leaves the layer in this frame, so the pointers in flying must not be used from
    // here on.
    frames(1);  // 0.6 s
    EXPECT_EQ(shown("hezi"), "3/1/guan2.png");
    EXPECT_EQ(shown("hezikai"), "3/1/kai2.png");
    ASSERT_EQ(particles().size(), 1u);
    EXPECT_EQ(particles()[0]->getPosition(), worldOf("hezi"));
    EXPECT_EQ(dressSounds(), 1);
    EXPECT_TRUE(flyingIcons().empty());

    // Pulled out of the list and let go: it starts where the list's dragging view stands.
    auto dragging = Sprite::create("3/2/bu_ui5.png");
    effects()->addChild(dragging, 100, "drop_view");
    dragging->setPosition(222, 333);
    list->setDropingView(dragging.get());
    BrixListIconView* shoes = icon(3, "4/2/fixture_ui.png");
    view->onChooseItem("xiezi", shoes);
    ASSERT_EQ(flyingIcons().size(), 1u);
    EXPECT_EQ(flyingIcons()[0]->getPosition(), Vec2(222, 333));
    // Half of the 0.6 s has passed, so an even flight has x at the mean of start and end. The end
    // is the left foot, where the particles also appear.
    seconds(0.3);
    EXPECT_NEAR(flyingIcons()[0]->getPositionX(), (222 + worldOf("girl/tui_zuo/xie").x) / 2, 0.01);
    seconds(0.3);
    // Both feet, particles at the left one only.
    EXPECT_EQ(shown("girl/tui_you/jiao_you/xie"), "4/1/you3.png");
    EXPECT_EQ(shown("girl/tui_zuo/xie"), "4/1/zuo3.png");
    // The box's particles are still playing, so the shoes' system is the second one.
    ASSERT_EQ(particles().size(), 2u);
    EXPECT_EQ(particles()[1]->getPosition(), worldOf("girl/tui_zuo/xie"));
}

// The first icon leaves at 0 s with cloth 5 and the second at 0.3 s with cloth 1. At 0.6 s the
// first arrives and draws cloth 1, because the choice is read from BrixData on arrival. At 0.9 s
// the second draws it again, with its own particles and sound.
TEST_F(SaveFaceViewTest, TwoPicksInOneFlightBothFlyAndEachArrivalDrawsTheLaterPick) {
    // Without a box the cloth would show nothing. Drawing the box with false keeps its particles
    // out of the counts below.
    data()->setBoxHeZi(2);
    view->addHeZi(false, nullptr, Vec2());
    view->onChooseItem("caibu", icon(5, "3/2/bu_ui5.png"));
    seconds(0.3);
    view->onChooseItem("caibu", icon(1, "3/2/bu_ui5.png"));
    EXPECT_EQ(flyingIcons().size(), 2u);
    seconds(0.3);
    EXPECT_EQ(shown("caibu"), "3/1/caibu2_1.png");
    EXPECT_EQ(flyingIcons().size(), 1u);
    EXPECT_EQ(dressSounds(), 1);
    seconds(0.3);
    EXPECT_EQ(shown("caibu"), "3/1/caibu2_1.png");
    EXPECT_TRUE(flyingIcons().empty());
    EXPECT_EQ(particles().size(), 2u);
    EXPECT_EQ(dressSounds(), 2);
}

// An icon numbered 0 is the clear item. It puts the headwear back to 0 and the other categories of
// the table to item 1, which is drawn straight away.
TEST_F(SaveFaceViewTest, TheClearItemResetsAtOnceWithoutFlightOrParticles) {
    struct Case {
        const char* key;
        int (BrixData::*get)() const;
        void (BrixData::*set)(int);
        int cleared;
        const char* target;
        const char* drawn;
    } cases[] = {
        {"toushi", &BrixData::getDressTouShi, &BrixData::setDressTouShi, 0, "girl/toushi", ""},
        {"toufa", &BrixData::getDressTouFa, &BrixData::setDressTouFa, 1, "girl/toufa", "skeleton"},
        {"chibang", &BrixData::getDressChiBang, &BrixData::setDressChiBang, 1, "girl/chibang", "skeleton"},
        {"lianyiqun", &BrixData::getDressLianYiQun, &BrixData::setDressLianYiQun, 1, "girl/lianyiqun", "skeleton"},
        {"lizi", &BrixData::getDressLiZi, &BrixData::setDressLiZi, 1, "girl/lizi", "skeleton"},
        {"baoshi", &BrixData::getBoxBaoShi, &BrixData::setBoxBaoShi, 1, "baoshi", "3/1/baoshi1.png"},
        {"hezi", &BrixData::getBoxHeZi, &BrixData::setBoxHeZi, 1, "hezi", "3/1/guan1.png"},
    };
    BrixListIconView* clear = icon(0, "common/clear.png");
    // Each category starts from item 2, so falling back to 0 or 1 is a real change. Where both
    // items are skeletons the drawing reads the same, and the stored number is what proves the
    // reset.
    for (const auto& c : cases) {
        (data()->*(c.set))(2);
        view->applyCategory(c.key, false, nullptr, Vec2());
        ASSERT_TRUE(view->onChooseItem(c.key, clear));
        EXPECT_EQ((data()->*(c.get))(), c.cleared) << c.key;
        EXPECT_EQ(shown(c.target), c.drawn) << c.key;
    }
    EXPECT_TRUE(flyingIcons().empty());
    EXPECT_TRUE(particles().empty());
    EXPECT_EQ(dressSounds(), 0);
    EXPECT_FALSE(view->onChooseItem("hat", clear));
}

TEST_F(SaveFaceViewTest, AnIconArrivingAfterItsSceneLeftDrawsNothing) {
    view->onChooseItem("tietu", icon(3, "3/2/bu_ui5.png"));
    Node* sticker = targets.at("tietu");
    // Holds the target on its own, so its children can still be counted whatever becomes of the
    // tree after the view is removed.
    RefPtr<Node> keep(sticker);
    view->removeFromParent();
    // Longer than the 0.6 s flight, so the arrival would have happened by now.
    seconds(0.7);
    EXPECT_EQ(sticker->getChildrenCount(), 0u);
    EXPECT_TRUE(particles().empty());
    EXPECT_TRUE(flyingIcons().empty());
}

}  // namespace
