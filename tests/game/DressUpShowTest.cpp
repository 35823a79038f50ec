// The dress-up scene (the girl, her tool bar and item list) and the show scene (fireworks, the
// drag and the flip), on the real layouts and wardrobe of the resource tree.
#include <cmath>
#include <filesystem>
#include <set>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/core/Random.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/framework/DragonBonesView.h"
#include "game/framework/MapManager.h"
#include "game/framework/TrophyManager.h"
#include "game/scenes/dressup/DressUpList.h"
#include "game/scenes/dressup/DressUpToolView.h"
#include "game/scenes/dressup/DressUpView.h"
#include "game/scenes/show/ShowView.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;
using namespace game;

namespace {

class GirlTest : public gametest::WidgetTest {
protected:
    static BrixData* data() { return BrixData::getInstance(); }
    static Node* girlOf(BrixBaseView* view) { return view->getUINode()->getChildByName("girl"); }
    static Node* at(Node* from, const std::string& path) {
        size_t start = 0;
        while (from && start <= path.size()) {
            size_t slash = path.find('/', start);
            from = from->getChildByName(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return from;
    }
    // What a decoration node shows: a picture's name, "skeleton <file>" or "" when empty.
    static std::string shown(BrixBaseView* view, const std::string& node) {
        Node* n = at(girlOf(view), node);
        if (!n) return "no node " + node;
        if (n->getChildrenCount() != 1) return n->getChildrenCount() == 0 ? "" : "several";
        Node* child = n->getChildren()[0].get();
        if (auto* s = dynamic_cast<Sprite*>(child)) return s->getPictureName();
        if (auto* bones = dynamic_cast<DragonBonesView*>(child))
            return bones->getArmatureDisplay() ? "skeleton" : "empty skeleton";
        return "other";
    }
    static void expectStartChoices(BrixBaseView* view) {
        EXPECT_EQ(shown(view, "toufa"), "skeleton");
        EXPECT_EQ(shown(view, "lizi"), "skeleton");
        EXPECT_EQ(shown(view, "chibang"), "skeleton");
        EXPECT_EQ(shown(view, "lianyiqun"), "skeleton");
        EXPECT_EQ(shown(view, "tui_you/jiao_you/xie"), "4/1/you1.png");
        EXPECT_EQ(shown(view, "tui_zuo/xie"), "4/1/zuo1.png");
        EXPECT_EQ(shown(view, "shouchi"), "4/1/mofa1.png");
        EXPECT_EQ(shown(view, "toushi"), "");
    }
    static std::vector<ParticleSystem*> particles() {
        std::vector<ParticleSystem*> out;
        for (auto& c : effects()->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) out.push_back(p);
        return out;
    }
    static size_t emitting() {
        size_t n = 0;
        for (ParticleSystem* p : particles())
            if (p->isActive()) ++n;
        return n;
    }
    static size_t flyingIcons() {
        size_t n = 0;
        for (auto& c : effects()->getChildren())
            if (dynamic_cast<Sprite*>(c.get()) && c->getName().empty()) ++n;
        return n;
    }
    // The node's box in window coordinates (its parents are only moved and scaled).
    static Rect worldBox(Node* n) {
        Rect b = n->getBoundingBox();
        Vec2 lo = n->getParent()->convertToWorldSpace(Vec2(b.minX(), b.minY()));
        Vec2 hi = n->getParent()->convertToWorldSpace(Vec2(b.maxX(), b.maxY()));
        return Rect(lo, Size(hi.x - lo.x, hi.y - lo.y));
    }
    static Vec2 centre(Node* n) { return worldBox(n).center(); }
    template <class V>
    V* enter() {
        auto v = V::create();
        main()->addChild(v);
        frames(1);
        return v.get();
    }
};

// --- the dress-up scene

class DressUpTest : public GirlTest {
protected:
    DressUpView* scene() {
        if (!view) view = enter<DressUpView>();
        return view;
    }
    DressUpListView* list() { return scene()->getListView(); }
    DressUpToolView* bar() { return scene()->getToolView(); }
    Node* tool(const std::string& name) {
        Node* pages = bar()->getToolNode();
        for (const char* page : {"tool1", "tool2"})
            if (Node* t = at(pages, std::string(page) + "/" + name)) return t;
        return nullptr;
    }
    // The list's icons as (number, style, picture).
    std::vector<std::string> iconRows() {
        std::vector<std::string> rows;
        for (auto& i : list()->getIcons())
            rows.push_back(std::to_string(i->getIconNum()) + " " + std::to_string(i->getIconStyle()) + " " +
                           i->getFileName());
        return rows;
    }
    BrixListIconView* icon(int n) {
        for (auto& i : list()->getIcons())
            if (i->getIconNum() == n) return i.get();
        return nullptr;
    }
    DressUpView* view = nullptr;
};

TEST_F(DressUpTest, EntryShowsTheStartChoicesSilentlyAndRecordsTheStep) {
    MapManager::getInstance()->setMapOpen(5, false);
    DressUpView* v = scene();
    expectStartChoices(v);
    EXPECT_TRUE(particles().empty());
    EXPECT_FALSE(played("dress.mp3"));
    EXPECT_TRUE(MapManager::getInstance()->getMap(5).open);
    EXPECT_EQ(MapManager::getInstance()->getNewOpenMap(), 5);
    // The trophy list is empty: nothing is won, so no later scene change waits for a trophy.
    EXPECT_FALSE(TrophyManager::getInstance()->getIsNewOpenTrophy());
    EXPECT_FALSE(list()->isVisible());

    // She floats 50 points up in 1 s and back in the next (one frame has passed since entry).
    Vec2 p = v->getUINode()->getPosition() - Vec2(0, 50.0f / 60);
    frames(59);
    EXPECT_NEAR(v->getUINode()->getPositionY(), p.y + 50, 0.01f);
    frames(60);
    EXPECT_NEAR(v->getUINode()->getPositionY(), p.y, 0.01f);
}

TEST_F(DressUpTest, EachListHoldsTheClearItemThenEveryItemInOrder) {
    struct Case {
        int type;
        const char* prefix;
        size_t icons;
    } cases[] = {{DRESS_TOUFA, "4/2/toufa_ui", 11},     {DRESS_LIZI, "4/2/lizi_ui", 9},
                 {DRESS_CHIBANG, "4/2/chibang_ui", 11}, {DRESS_LIANYIQUN, "4/2/yifu_ui", 17},
                 {DRESS_XIEZI, "4/2/xie_ui", 11},       {DRESS_TOUSHI, "4/2/toushi_ui", 11},
                 {DRESS_SHOUCHI, "4/2/shouchi_ui", 11}};
    for (const auto& c : cases) {
        scene()->onAddList(c.type);
        std::vector<std::string> rows = iconRows();
        ASSERT_EQ(rows.size(), c.icons) << c.type;
        EXPECT_EQ(rows[0], "0 " + std::to_string(c.type) + " clear.png");
        for (size_t n = 1; n < rows.size(); ++n)
            EXPECT_EQ(rows[n], std::to_string(n) + " " + std::to_string(c.type) + " " + c.prefix + std::to_string(n) + ".png");
        EXPECT_TRUE(list()->isVisible());
        EXPECT_TRUE(list()->getIsDroped());
        // Every picture of the list exists.
        for (auto& i : list()->getIcons()) EXPECT_NE(i->getChildByName(BrixListIconView::kIconName), nullptr);
    }
    // No category: the list slides out and hides.
    for (int type : {0, 8, -1}) {
        scene()->onAddList(DRESS_TOUFA);
        seconds(0.6);
        scene()->onAddList(type);
        seconds(0.7);
        EXPECT_FALSE(list()->isVisible()) << type;
    }
}

TEST_F(DressUpTest, EveryToolOpensItsCategoryOnEitherPage) {
    struct Case {
        const char* tool;
        int type;
        int page;
    } cases[] = {{"toufa", DRESS_TOUFA, 1},         {"lizi", DRESS_LIZI, 1},     {"chibang", DRESS_CHIBANG, 1},
                 {"lianyiqun", DRESS_LIANYIQUN, 1}, {"xiezi", DRESS_XIEZI, 2},   {"toushi", DRESS_TOUSHI, 2},
                 {"shouchi", DRESS_SHOUCHI, 2}};
    scene();
    seconds(0.5);  // the pages have rolled in
    for (const auto& c : cases) {
        if (bar()->getCurrentPage() != c.page) {
            // A swipe over the bar's strip turns the page.
            Vec2 from(400, 100), to = from + Vec2(c.page == 2 ? -200.0f : 200.0f, 0);
            down(from);
            move(to);
            up(to);
            seconds(0.3);
            ASSERT_EQ(bar()->getCurrentPage(), c.page);
        }
        Node* t = tool(c.tool);
        ASSERT_NE(t, nullptr) << c.tool;
        AudioEngine::getInstance()->clearRecord();
        Vec2 p = centre(t);
        down(p);
        up(p);
        EXPECT_TRUE(played("click_btn.mp3")) << c.tool;
        ASSERT_FALSE(list()->getIcons().empty()) << c.tool;
        EXPECT_EQ(list()->getIcons()[1]->getIconStyle(), c.type) << c.tool;
        seconds(0.3);
        // The tapped tool stands lifted; the others are home.
        EXPECT_GT(t->getPositionY(), 92 + 20) << c.tool;
    }
}

TEST_F(DressUpTest, OnlyPagesOverTheBarAreShownAndTouchable) {
    scene();
    seconds(0.5);
    Node* pages = bar()->getToolNode();
    Node* page1 = pages->getChildByName("tool1");
    Node* page2 = pages->getChildByName("tool2");
    EXPECT_TRUE(page1->isVisible());
    EXPECT_FALSE(page2->isVisible());
    // Where a page-2 tool would stand beside the bar on a wide screen, nothing is hit.
    EXPECT_FALSE(BrixBaseView::getIsClickNode(tool("toushi"), centre(tool("toushi"))));
    // Mid-swipe both pages show; after it only the second.
    down(Vec2(400, 100));
    move(Vec2(250, 100));
    frames(1);
    EXPECT_TRUE(page1->isVisible());
    EXPECT_TRUE(page2->isVisible());
    up(Vec2(200, 100));
    seconds(0.3);
    EXPECT_FALSE(page1->isVisible());
    EXPECT_TRUE(page2->isVisible());
}

TEST_F(DressUpTest, PickedItemsFlyOntoTheGirlAndClearItemsTakeThemOff) {
    struct Case {
        int type;
        int n;
        const char* node;
        const char* drawn;
        int (BrixData::*get)() const;
    } cases[] = {
        {DRESS_TOUFA, 9, "toufa", "4/1/toufa9.png", &BrixData::getDressTouFa},
        {DRESS_TOUFA, 3, "toufa", "skeleton", &BrixData::getDressTouFa},
        {DRESS_LIZI, 8, "lizi", "skeleton", &BrixData::getDressLiZi},
        {DRESS_CHIBANG, 10, "chibang", "skeleton", &BrixData::getDressChiBang},
        {DRESS_LIANYIQUN, 9, "lianyiqun", "4/1/yifu9.png", &BrixData::getDressLianYiQun},
        {DRESS_LIANYIQUN, 16, "lianyiqun", "skeleton", &BrixData::getDressLianYiQun},
        {DRESS_XIEZI, 7, "tui_zuo/xie", "4/1/zuo7.png", &BrixData::getDressXieZi},
        {DRESS_TOUSHI, 4, "toushi", "4/1/toushi4.png", &BrixData::getDressTouShi},
        {DRESS_SHOUCHI, 10, "shouchi", "4/1/mofa10.png", &BrixData::getDressShouChi},
    };
    for (const auto& c : cases) {
        scene()->onAddList(c.type);
        size_t sparks = particles().size();
        icon(c.n)->onClick();
        // Stored at once; drawn when the icon lands, with the particles. The earlier items'
        // bursts have stopped emitting by then (and may have gone): the new one is the only one.
        EXPECT_EQ((data()->*c.get)(), c.n);
        EXPECT_EQ(flyingIcons(), 1u);
        EXPECT_EQ(particles().size(), sparks);
        seconds(0.65);
        EXPECT_EQ(shown(view, c.node), c.drawn) << c.type << " " << c.n;
        EXPECT_EQ(flyingIcons(), 0u);
        EXPECT_EQ(emitting(), 1u) << c.type;
    }
    EXPECT_EQ(shown(view, "tui_you/jiao_you/xie"), "4/1/you7.png");

    // The clear items: no headwear; item 1 of every other category. At once, silently.
    size_t sparks = particles().size();
    for (int type = DRESS_TOUFA; type <= DRESS_SHOUCHI; ++type) {
        scene()->onAddList(type);
        icon(0)->onClick();
        EXPECT_EQ(flyingIcons(), 0u);
    }
    expectStartChoices(view);
    EXPECT_EQ(data()->getDressTouShi(), 0);
    EXPECT_EQ(data()->getDressLianYiQun(), 1);
    EXPECT_EQ(particles().size(), sparks);
}

TEST_F(DressUpTest, ReEntryShowsTheEarlierChoicesWithoutParticles) {
    data()->setDressTouFa(10);
    data()->setDressTouShi(3);
    data()->setDressLianYiQun(9);
    data()->setDressXieZi(5);
    data()->setDressShouChi(6);
    data()->setDressChiBang(7);
    data()->setDressLiZi(4);
    DressUpView* v = scene();
    EXPECT_EQ(shown(v, "toufa"), "4/1/toufa10.png");
    EXPECT_EQ(shown(v, "toushi"), "4/1/toushi3.png");
    EXPECT_EQ(shown(v, "lianyiqun"), "4/1/yifu9.png");
    EXPECT_EQ(shown(v, "tui_zuo/xie"), "4/1/zuo5.png");
    EXPECT_EQ(shown(v, "shouchi"), "4/1/mofa6.png");
    EXPECT_EQ(shown(v, "chibang"), "skeleton");
    EXPECT_EQ(shown(v, "lizi"), "skeleton");
    EXPECT_TRUE(particles().empty());
    EXPECT_FALSE(played("dress.mp3"));
}

// --- the show scene

class ShowTest : public GirlTest {
protected:
    ShowView* scene() {
        if (!view) view = enter<ShowView>();
        return view;
    }
    Node* girl() { return girlOf(scene()); }
    static void down(int id, Vec2 p) { events()->touchBegan(id, p); }
    static void move(int id, Vec2 p) { events()->touchMoved(id, p); }
    static void up(int id, Vec2 p) { events()->touchEnded(id, p); }
    ShowView* view = nullptr;
};

TEST_F(ShowTest, BeforeAnyDressUpSheShowsTheStartChoicesToApplause) {
    expectStartChoices(scene());
    EXPECT_TRUE(played("hecai.mp3"));
    EXPECT_FALSE(played("dress.mp3"));
}

TEST_F(ShowTest, ChoicesFromTheDressUpSceneCarryOver) {
    data()->setDressTouShi(8);
    data()->setDressLianYiQun(12);
    data()->setDressTouFa(5);
    EXPECT_EQ(shown(scene(), "toushi"), "4/1/toushi8.png");
    EXPECT_EQ(shown(scene(), "lianyiqun"), "skeleton");
    EXPECT_EQ(shown(scene(), "toufa"), "4/1/toufa5.png");
}

TEST_F(ShowTest, BurstsComeAtOnceThenEveryThreeSecondsAtRandomPlaces) {
    // The first burst draws x, then y, then the file.
    seedRandom(7);
    int x = randomMod(540), y = randomMod(960), k = randomMod(2) + 1;
    seedRandom(7);
    scene();
    std::vector<ParticleSystem*> bursts = particles();
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->getPosition(), Vec2(static_cast<float>(x), static_cast<float>(y)));
    EXPECT_EQ(bursts[0]->getConfig().textureFileName, k == 1 ? "zhanshi_spark.png" : "zhanshi_dot.png");
    // A burst: (nearly) every spark out within a fraction of a second.
    seconds(0.2);
    EXPECT_FALSE(bursts[0]->isActive());
    EXPECT_GE(bursts[0]->getParticleCount() * 10, static_cast<size_t>(bursts[0]->getConfig().maxParticles) * 9);
    EXPECT_NE(bursts[0]->getTexture(), nullptr);
    // Played out (0.15 s of sparks that live at most 1.6 s), a burst leaves the layer.
    seconds(2.7);
    EXPECT_TRUE(particles().empty());
    seconds(0.2);
    ASSERT_EQ(particles().size(), 1u);
    // Two more in the next six seconds, each on the screen; never more than one at a time.
    std::vector<ParticleSystem*> last = particles();
    int fresh = 0;
    for (int f = 0; f < 6 * 60; ++f) {
        frames(1);
        std::vector<ParticleSystem*> now = particles();
        ASSERT_LE(now.size(), 1u);
        for (ParticleSystem* p : now) {
            if (std::find(last.begin(), last.end(), p) != last.end()) continue;
            ++fresh;
            EXPECT_GE(p->getPositionX(), 0);
            EXPECT_LT(p->getPositionX(), 540);
            EXPECT_GE(p->getPositionY(), 0);
            EXPECT_LT(p->getPositionY(), 960);
        }
        last = now;
    }
    EXPECT_EQ(fresh, 2);
}

TEST_F(ShowTest, ATapFlipsHerADragMovesHer) {
    struct Case {
        Vec2 move;
        bool flips;
    } cases[] = {
        {{0, 0}, true},   {{10, -10}, true},  {{10.9f, 0}, true}, {{-10.9f, 10.9f}, true},
        {{11, 0}, false}, {{0, -11}, false}, {{80, 40}, false},
    };
    Node* g = girl();
    int id = 1;
    for (const auto& c : cases) {
        float sx = g->getScaleX();
        Vec2 at = g->getPosition();
        Vec2 p = centre(g);
        down(id, p);
        move(id, p + c.move * 0.5f);
        move(id, p + c.move);
        up(id, p + c.move);
        EXPECT_EQ(g->getScaleX(), c.flips ? -sx : sx) << c.move.x << "," << c.move.y;
        // She follows the finger, in her parent's space.
        Vec2 moved = g->getPosition() - at;
        float s = g->getParent()->getScale();
        EXPECT_NEAR(moved.x * s, c.move.x, 0.01f);
        EXPECT_NEAR(moved.y * s, c.move.y, 0.01f);
        ++id;
        frames(1);
    }
    // Two taps: flipped and back.
    float sx = g->getScaleX();
    for (int i = 0; i < 2; ++i) {
        down(id, centre(g));
        up(id, centre(g));
        ++id;
    }
    EXPECT_EQ(g->getScaleX(), sx);
}

TEST_F(ShowTest, ATouchBesideHerIsLeftToTheViewsBelow) {
    auto below = gametest::CountingView::create();
    main()->addChild(below, -1);
    Node* g = girl();
    Rect box = worldBox(g);
    float sx = g->getScaleX();
    Vec2 beside(box.maxX() + 5, box.midY());
    ASSERT_LT(beside.x, 540);
    down(1, beside);
    up(1, beside);
    EXPECT_EQ(below->began, 1);
    down(2, centre(g));
    up(2, centre(g));
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(g->getScaleX(), -sx);
}

TEST_F(ShowTest, OneHandHoldsHerAndATakenFingerIsNoTap) {
    Node* g = girl();
    float sx = g->getScaleX();
    Vec2 at = g->getPosition();
    Vec2 p = centre(g);
    down(1, p);
    // A second hand on her is not claimed, and neither moves nor flips her.
    down(2, p + Vec2(5, 5));
    move(2, p + Vec2(100, 5));
    up(2, p + Vec2(100, 5));
    EXPECT_EQ(g->getPosition(), at);
    EXPECT_EQ(g->getScaleX(), sx);
    // The system takes the first finger away: no flip.
    events()->touchCancelled(1, p);
    EXPECT_EQ(g->getScaleX(), sx);
    // And she answers the next touch.
    down(3, p);
    up(3, p);
    EXPECT_EQ(g->getScaleX(), -sx);
    // A finger lifted while the scene was paused never ends here; she is not held by it after.
    down(4, p);
    events()->setNodePaused(scene(), true);
    up(4, p);
    events()->setNodePaused(scene(), false);
    down(5, p);
    up(5, p);
    EXPECT_EQ(g->getScaleX(), sx);
}

// --- a contact sheet of combinations

class ContactSheetTest : public GirlTest {
protected:
    void SetUp() override {
        windowSize = {270, 480};
        GirlTest::SetUp();
    }
    static bool near(Color4B c, int r, int g, int b, int slack = 12) {
        return std::abs(c.r - r) <= slack && std::abs(c.g - g) <= slack && std::abs(c.b - b) <= slack;
    }
    // The window pixel at a point of `node`'s own space.
    Color4B pixelOf(Node* node, Vec2 local) {
        Vec2 w = node->convertToWorldSpace(local);
        return backend->pixelAt(static_cast<int>(w.x), static_cast<int>(w.y));
    }
};

// Sixteen combinations, between them every item of every category (and no headwear), drawn
// by the show scene into tests/screenshots/dressup_combinations.png of the build tree (8 x 2
// cells of 270 x 480).
TEST_F(ContactSheetTest, EveryCombinationSitsOnHerBodyInTheRightOrder) {
    constexpr int kCells = 16, kCols = 8, kW = 270, kH = 480;
    std::vector<uint8_t> sheet(static_cast<size_t>(kW) * kCols * kH * 2 * 4, 0);
    std::set<std::vector<uint8_t>> cells;
    for (int i = 0; i < kCells; ++i) {
        data()->setDressTouFa(i % 10 + 1);
        data()->setDressLianYiQun(i + 1);
        data()->setDressChiBang((i + 4) % 10 + 1);
        data()->setDressLiZi(i % 8 + 1);
        data()->setDressXieZi((i + 3) % 10 + 1);
        data()->setDressTouShi(i % 11);
        data()->setDressShouChi((i + 5) % 10 + 1);
        auto show = ShowView::create();
        main()->addChild(show);
        frames(1);
        // A still picture: no fireworks.
        show->stopAllActions();
        for (ParticleSystem* p : particles()) p->removeFromParent();
        backend->draw();

        Node* g = girlOf(show.get());
        // Her face is never covered: hair and headwear leave it free (the tip of the nose).
        Node* head = g->getChildByName("tou");
        EXPECT_TRUE(near(pixelOf(head, {90, 85}), 0xff, 0xe4, 0xcf)) << "combination " << i;
        // The skirt lies over the tops of her legs.
        Node* dress = g->getChildByName("lianyiqun");
        EXPECT_FALSE(near(pixelOf(dress, {190 - 50, 600 - 480}), 0xff, 0xe4, 0xcf, 30)) << "combination " << i;
        // The shoes cover her feet.
        for (const char* shoe : {"tui_zuo/xie", "tui_you/jiao_you/xie"})
            EXPECT_FALSE(near(pixelOf(at(g, shoe), {42, 22}), 0xff, 0xe4, 0xcf, 30)) << shoe << " " << i;

        const auto& px = backend->pixels();
        std::vector<uint8_t> cell(px.begin(), px.end());
        EXPECT_TRUE(cells.insert(cell).second) << "combination " << i << " looks like an earlier one";
        int cx = (i % kCols) * kW, cy = (i / kCols) * kH;
        for (int row = 0; row < kH; ++row)
            std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(row) * kW * 4, kW * 4,
                        sheet.begin() + (static_cast<std::ptrdiff_t>(cy + row) * kW * kCols + cx) * 4);
        show->removeFromParent();
    }
    std::filesystem::create_directories(TEST_SCREENSHOT_DIR);
    EXPECT_TRUE(backend::writePng(TEST_SCREENSHOT_DIR "/dressup_combinations.png", kW * kCols, kH * 2, sheet));
}

}  // namespace
