// The random-touch exerciser: plays every scene as a child would, on a fixed seed, with one,
// two or three fingers (taps, drags, a hand resting while the other plays, both on one
// target, a whole hand landing and lifting in any order),
// the back key, and going to the background and back, on game time. A run fails on a
// crash or sanitizer report, on a "drop_view" that no drag holds, or on a scene from which
// no touch leads anywhere within 30 s of game time.
//
// CI runs a few fixed seeds briefly. A longer campaign (docs/touch.md), one command:
//   TOOTHFAIRY_TOUCH_SEEDS=1-200 TOOTHFAIRY_TOUCH_SECONDS=60
//   build-asan/tests/game_tests --gtest_filter='TouchExerciser.Campaign'
// A failure prints the seed, the scene and the last actions as driver-script lines.
//
// With TOOTHFAIRY_TOUCH_STATE=DIR the campaign's seeds make one long day of play: each seed
// starts from the saved state (the key-value store) the seed before it left, and that start
// state is kept as DIR/seed-N.kv (empty: a first start), the state it leaves as
// DIR/seed-N.end.kv. TOOTHFAIRY_TOUCH_FROM=FILE starts the first seed from such a file, so a
// failing seed is replayed from the state it failed from.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <deque>
#include <iostream>
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/Facts.h"
#include "engine/scene/Label.h"
#include "game/framework/SavedKeys.h"
#include "game/host/DesktopHost.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixScreenManager.h"
#include "game/stage/LoadingView.h"
#include "game/widgets/BrixHeadManager.h"
#include "game/widgets/BrixListView.h"
#include "game/widgets/ToolView.h"
#include "tests/game/FreezeCheck.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

// Every scene the exerciser visits, in order; a new scene is one line here. When the
// random play is over, the escape below leaves it the shell's way.
struct SceneEntry {
    const char* name;
    int scene;
};
const SceneEntry kScenes[] = {
    {"home", SCENE_HOME},           {"map", SCENE_MAP},    {"opendoor", SCENE_OPENDOOR}, {"taketooth", SCENE_TAKETOOTH},
    {"box", SCENE_BOX},             {"dressup", SCENE_DRESSUP}, {"show", SCENE_SHOW},  {"trophy", SCENE_TROPHY},
};

// Nodes a random touch never aims at: quitting ends the run, not the game's fault.
bool isOffLimits(const Node* n) { return n->getName() == "tuichu"; }

constexpr double kFrame = 1.0 / 60;
constexpr double kEscapeSeconds = 30;

class Exerciser {
public:
    Exerciser(unsigned seed, double secondsPerScene) : rng_(seed), seed_(seed), budget_(secondsPerScene) {}

    // Plays every scene of the table; false (with a report in `failure`) on the first fault.
    bool run() {
        std::srand(seed_);  // the game's own draws follow the seed too
        for (const SceneEntry& entry : kScenes) {
            scene_ = entry.name;
            log("# scene " + std::string(entry.name));
            BrixScreenManager::getInstance()->changeScene(entry.scene, true);
            if (!settle()) return false;
            double played = 0;
            while (played < budget_) {
                int before = currentScene();
                played += act();
                ++stats.actions;
                if (currentScene() != before) ++stats.sceneChanges;
                if (!checkDropViews()) return false;
            }
            if (!escape()) return false;
        }
        return true;
    }

    std::string failure;
    // What the run did, so that a pass is seen to have played.
    struct Stats {
        int actions = 0, hints = 0, drags = 0, sceneChanges = 0;
    } stats;
    std::string summary() const {
        std::ostringstream s;
        s << "seed " << seed_ << ": " << stats.actions << " actions, " << stats.hints << " hints followed, " << stats.drags
          << " drop_views seen, " << stats.sceneChanges << " scene changes by play";
        return s.str();
    }

private:
    static Director* director() { return Director::getInstance(); }
    static EventDispatcher* events() { return director()->getEventDispatcher(); }
    static int currentScene() { return BrixScreenManager::getInstance()->getCurrentScene(); }

    void log(const std::string& line) {
        recent_.push_back(line);
        if (recent_.size() > 40) recent_.pop_front();
    }
    bool fail(const std::string& why) {
        std::ostringstream out;
        out << "seed " << seed_ << ", scene " << scene_ << ": " << why << "\nlast actions:\n";
        for (auto& l : recent_) out << "  " << l << "\n";
        failure = out.str();
        return false;
    }
    static std::string at(Vec2 p) {
        std::ostringstream s;
        s << static_cast<int>(p.x) << "," << static_cast<int>(p.y);
        return s.str();
    }

    double frames(int n) {
        for (int i = 0; i < n; ++i) {
            director()->stepFrame(kFrame);
            size_t views = gametest::dropViewCount();
            if (views > dropViews_) stats.drags += static_cast<int>(views - dropViews_);
            dropViews_ = views;
        }
        return n * kFrame;
    }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // A random point: often a tool of a tool bar or an icon of an item list (where a child's
    // fingers go first), more often the centre of any visible node, else anywhere.
    Vec2 point() {
        Size win = director()->getWinSize();
        if (chance(0.3)) {
            std::vector<Node*> targets;
            collectWidgetTargets(director()->getRunningScene(), targets);
            if (!targets.empty())
                return targets[static_cast<size_t>(below(static_cast<int>(targets.size())))]->getWorldBoundingBox().center();
        }
        if (chance(0.6)) {
            std::vector<Node*> nodes;
            collect(director()->getRunningScene(), nodes);
            if (!nodes.empty()) return nodes[static_cast<size_t>(below(static_cast<int>(nodes.size())))]->getWorldBoundingBox().center();
        }
        return {static_cast<float>(below(static_cast<int>(win.width))), static_cast<float>(below(static_cast<int>(win.height)))};
    }
    static void collectWidgetTargets(Node* node, std::vector<Node*>& out) {
        if (!node || !node->isVisible()) return;
        if (auto* bar = dynamic_cast<ToolView*>(node)) {
            if (Node* tool = bar->getToolNode())
                for (auto& group : tool->getChildren())
                    for (auto& t : group->getChildren())
                        if (t->isVisibleInTree() && t->getName() != "yingzi" && t->getName() != "noclick") out.push_back(t.get());
        }
        if (auto* list = dynamic_cast<BrixListView*>(node)) {
            for (auto& icon : list->getIcons())
                if (icon->isRunning() && icon->isVisibleInTree()) out.push_back(icon.get());
        }
        for (auto& child : node->getChildren()) collectWidgetTargets(child.get(), out);
    }
    void collect(Node* node, std::vector<Node*>& out) {
        if (!node || !node->isVisible() || isOffLimits(node)) return;
        Rect box = node->getWorldBoundingBox();
        Size win = director()->getWinSize();
        Vec2 c = box.center();
        if (box.size.width > 4 && box.size.height > 4 && c.x >= 0 && c.y >= 0 && c.x < win.width && c.y < win.height)
            out.push_back(node);
        for (auto& child : node->getChildren()) collect(child.get(), out);
    }

    void down(int f, Vec2 p) { log("down " + std::to_string(f) + " " + at(p)), events()->touchBegan(f, p); }
    void move(int f, Vec2 p) { events()->touchMoved(f, p); }
    void up(int f, Vec2 p) { log("up " + std::to_string(f) + " " + at(p)), events()->touchEnded(f, p); }
    // A move over `n` frames, one move a frame, logged as the driver's moves.
    double slide(int f, Vec2 from, Vec2 to, int n) {
        double t = 0;
        for (int i = 1; i <= n; ++i) {
            move(f, Vec2::lerp(from, to, static_cast<float>(i) / n));
            t += frames(1);
        }
        log("move " + std::to_string(f) + " " + at(to) + "  # over " + std::to_string(n) + " frames");
        return t;
    }

    // Does what the hint hand shows, as a child mostly does: the story moves on, so that its
    // pop-ups, lists and tools come up to be played with.
    bool followHint(double& t) {
        Vec2 from, to;
        if (BrixHeadManager::getInstance()->getMoveHeadPath(&from, &to)) {
            ++stats.hints;
            log("# the moving hand");
            down(1, from);
            t += slide(1, from, to, 10 + below(20));
            up(1, to);
            return true;
        }
        if (Node* hand = BrixEffectLayer::getInstance()->getChildByName(BrixHeadManager::kClickHeadName)) {
            ++stats.hints;
            log("# the tapping hand");
            Vec2 p = hand->getParent()->convertToWorldSpace(hand->getPosition());
            down(1, p);
            up(1, p);
            return true;
        }
        return false;
    }

    // One random action; returns the game time it took.
    double act() {
        double t = 0;
        if (chance(0.35) && followHint(t)) return t + frames(below(30));
        switch (below(10)) {
            case 2: {  // a pull sideways out of a strip, on to somewhere on the picture
                Vec2 from = point();
                Vec2 out = from + Vec2(-static_cast<float>(60 + below(80)), static_cast<float>(below(61) - 30));
                down(1, from);
                t += slide(1, from, out, 2 + below(6));
                Vec2 to = point();
                t += slide(1, out, to, 5 + below(30));
                up(1, to);
                break;
            }
            case 0:
            case 1: {  // a tap, sometimes with a wobble
                Vec2 p = point();
                down(1, p);
                if (chance(0.5)) t += slide(1, p, p + Vec2(static_cast<float>(below(41) - 20), static_cast<float>(below(41) - 20)), 1 + below(3));
                up(1, p);
                break;
            }
            case 3:
            case 4: {  // a drag, quick or slow
                Vec2 from = point(), to = point();
                down(1, from);
                t += slide(1, from, to, 2 + below(40));
                up(1, to);
                break;
            }
            case 5: {  // two fingers on one target, lifted in either order
                Vec2 p = point();
                down(1, p);
                down(2, p);
                if (chance(0.5)) t += frames(1 + below(10));
                if (chance(0.5)) up(1, p), up(2, p);
                else up(2, p), up(1, p);
                break;
            }
            case 6: {  // one hand rests (or drags) while the other taps or drags
                Vec2 a = point(), b = point(), c = point();
                down(2, a);
                t += slide(2, a, c, 1 + below(10));
                down(1, b);
                t += frames(below(20));
                up(1, b);
                t += slide(2, c, point(), 1 + below(20));
                if (chance(0.2)) {
                    log("cancel 2");
                    Vec2 where;
                    if (events()->touchLocation(2, &where)) events()->touchCancelled(2, where);
                } else {
                    up(2, c);
                }
                break;
            }
            case 7: {  // the back key, rarely
                if (chance(0.3)) {
                    log("back");
                    events()->keyPressed(KeyCode::Back);
                    events()->keyReleased(KeyCode::Back);
                }
                break;
            }
            case 8: {  // background and back, rarely; the system takes every finger first
                if (chance(0.3)) {
                    Vec2 p = point();
                    down(1, p);
                    t += frames(below(10));
                    log("background");
                    gametest::cancelAllFingers();
                    Application::getInstance()->enterBackground();
                    log("foreground");
                    Application::getInstance()->enterForeground();
                }
                break;
            }
            case 9: {  // a whole hand: three fingers land, wander and lift (or are taken) in any order
                Vec2 p[3] = {point(), point(), point()};
                for (int f = 1; f <= 3; ++f) {
                    down(f, p[f - 1]);
                    if (chance(0.5)) t += frames(below(4));
                }
                for (int step = 0, n = below(8); step < n; ++step) {
                    int f = 1 + below(3);
                    Vec2 to = p[f - 1] + Vec2(static_cast<float>(below(81) - 40), static_cast<float>(below(81) - 40));
                    t += slide(f, p[f - 1], to, 1 + below(6));
                    p[f - 1] = to;
                }
                int order[3] = {1, 2, 3};
                std::shuffle(std::begin(order), std::end(order), rng_);
                for (int f : order) {
                    if (chance(0.15)) {
                        log("cancel " + std::to_string(f));
                        events()->touchCancelled(f, p[f - 1]);
                    } else {
                        up(f, p[f - 1]);
                    }
                    if (chance(0.5)) t += frames(below(6));
                }
                break;
            }
            default: break;
        }
        int pause = below(30);
        if (pause > 0) log("wait " + std::to_string(pause) + "/60");
        return t + frames(pause);
    }

    bool checkDropViews() {
        if (!gametest::strayDropViews().empty()) return fail("a drop_view that no drag holds");
        if (gametest::dropViewCount() > 0 && events()->activeTouchIds().empty()) {
            // No finger down: whatever is left must be flying back and gone within 0.3 s.
            for (int i = 0; i < 20 && gametest::dropViewCount() > 0; ++i) frames(1);
            if (gametest::dropViewCount() > 0) return fail("a drop_view outlives every finger");
        }
        return true;
    }

    static bool curtainUp() {
        for (auto& c : BrixEffectLayer::getInstance()->getChildren())
            if (dynamic_cast<LoadingView*>(c.get())) return true;
        return false;
    }
    // The curtain of a change goes within its 2.6 s.
    bool settle() {
        for (int i = 0; i < 4 * 60 && curtainUp(); ++i) frames(1);
        if (curtainUp()) return fail("the curtain stays up");
        return true;
    }

    static Node* find(Node* node, const std::string& name) {
        if (!node) return nullptr;
        if (node->getName() == name && node->isVisibleInTree()) return node;
        for (auto& c : node->getChildren())
            if (Node* n = find(c.get(), name)) return n;
        return nullptr;
    }
    // The same, but the one drawn last (on top): a pop-up over another is closed first.
    static Node* findTopmost(Node* node, const std::string& name) {
        if (!node) return nullptr;
        const auto& children = node->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (Node* n = findTopmost(it->get(), name)) return n;
        return node->getName() == name && node->isVisibleInTree() ? node : nullptr;
    }
    void tapNode(Node* n) {
        Vec2 p = n->getWorldBoundingBox().center();
        down(1, p);
        up(1, p);
    }

    // Some touch must lead out of the scene within 30 s: close what is open, then the shell's
    // way on (the start button at home, a step on the map, the map button elsewhere).
    bool escape() {
        log("# leaving");
        gametest::cancelAllFingers();
        int from = currentScene();
        Node* root = director()->getRunningScene();
        for (double t = 0; t < kEscapeSeconds; t += frames(30)) {
            if (currentScene() != from) return settle();
            Node* close = findTopmost(root, "close");
            if (!close) close = findTopmost(root, "btn_close");  // the you-may-like pop-up's
            if (close) {
                tapNode(close);
                continue;
            }
            Node* target = nullptr;
            if (from == SCENE_HOME) target = find(root, "start");
            else if (from == SCENE_MAP) target = find(root, "step");
            else target = BrixButtonLayer::getInstance()->getMapButton();
            if (target && target->isVisibleInTree()) tapNode(target);
        }
        if (currentScene() != from) return settle();
        return fail("no touch leads anywhere for 30 s of game time");
    }

    std::mt19937 rng_;
    unsigned seed_;
    double budget_;
    std::string scene_;
    std::deque<std::string> recent_;
    size_t dropViews_ = 0;
};

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TouchExerciser : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A carried-over day of play: the store the seed before left, read as at a start.
        if (!startState.empty()) {
            std::ofstream(dataDir / engine::KeyValueStore::kFileName, std::ios::binary) << startState;
            store = engine::KeyValueStore::resetInstance(dataDir.string());
        }
        savedkeys::setYinSiAgree(true);
        // The desktop host answers the game's calls (splash, banners, interstitials), all
        // but quitting, which would end the run.
        desktop.install(host);
        host.registerVoid("onExit", [] {});
        ASSERT_TRUE(launch());
        seconds(0.5);
    }
    void play(unsigned seed, double secondsPerScene) {
        Exerciser ex(seed, secondsPerScene);
        EXPECT_TRUE(ex.run()) << ex.failure;
        std::cout << ex.summary() << std::endl;
    }
    // What the run saved so far, as the store's file holds it.
    std::string savedState() {
        store->flush();
        return readBytes(dataDir / engine::KeyValueStore::kFileName);
    }
    DesktopHost desktop;
    std::string startState;  // empty: a first start
};

class TouchExerciserSeeds : public TouchExerciser, public ::testing::WithParamInterface<unsigned> {};

TEST_P(TouchExerciserSeeds, EveryScenePlaysOnAndCanBeLeft) { play(GetParam(), 10); }

INSTANTIATE_TEST_SUITE_P(FixedSeeds, TouchExerciserSeeds, ::testing::Values(1u, 2u, 3u));

// A seed played on from another seed's saved state plays the same when it is replayed from
// that state alone, so a campaign's failing seed can be looked at by itself.
TEST_F(TouchExerciser, ACarriedOverSeedReplaysTheSameFromTheStateItStartedFrom) {
    Exerciser first(21, 4);
    ASSERT_TRUE(first.run()) << first.failure;
    startState = savedState();
    ASSERT_FALSE(startState.empty());
    std::string summaries[2];
    for (std::string& summary : summaries) {
        TearDown();
        SetUp();  // a fresh launch over the state the first seed left
        Exerciser carried(22, 4);
        ASSERT_TRUE(carried.run()) << carried.failure;
        summary = carried.summary();
    }
    EXPECT_EQ(summaries[0], summaries[1]);
    EXPECT_NE(summaries[0].find(" actions"), std::string::npos);
}

// The long campaign, on demand: seeds "A-B" or "A,B,C" and seconds per scene.
TEST_F(TouchExerciser, Campaign) {
    const char* seeds = std::getenv("TOOTHFAIRY_TOUCH_SEEDS");
    if (!seeds) GTEST_SKIP() << "set TOOTHFAIRY_TOUCH_SEEDS (for example 1-200) to run the campaign";
    const char* secs = std::getenv("TOOTHFAIRY_TOUCH_SECONDS");
    double perScene = secs ? std::atof(secs) : 30;
    std::vector<unsigned> list;
    std::string text(seeds);
    if (auto dash = text.find('-'); dash != std::string::npos) {
        unsigned a = static_cast<unsigned>(std::stoul(text.substr(0, dash)));
        unsigned b = static_cast<unsigned>(std::stoul(text.substr(dash + 1)));
        for (unsigned s = a; s <= b; ++s) list.push_back(s);
    } else {
        std::stringstream in(text);
        for (std::string s; std::getline(in, s, ',');) list.push_back(static_cast<unsigned>(std::stoul(s)));
    }
    const char* stateDir = std::getenv("TOOTHFAIRY_TOUCH_STATE");
    const char* from = std::getenv("TOOTHFAIRY_TOUCH_FROM");
    std::string carried = from ? readBytes(from) : std::string();  // empty: a first start
    if (stateDir) std::filesystem::create_directories(stateDir);
    for (unsigned s : list) {
        SCOPED_TRACE(testing::Message() << "seed " << s);
        // Every seed is a fresh launch; carried over, it starts from the state the one before left.
        TearDown();
        startState = carried;
        SetUp();
        if (stateDir) std::ofstream(std::filesystem::path(stateDir) / ("seed-" + std::to_string(s) + ".kv"), std::ios::binary) << carried;
        play(s, perScene);
        if (HasFailure()) break;
        if (!stateDir) continue;
        carried = savedState();
        std::ofstream(std::filesystem::path(stateDir) / ("seed-" + std::to_string(s) + ".end.kv"), std::ios::binary) << carried;
    }
}

}  // namespace
