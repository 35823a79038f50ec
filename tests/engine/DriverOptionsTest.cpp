/*
 * Checks how command lines become driver options and settings, how named facts are kept and asked,
 * and how node paths find their node. The option tests parse small word lists and compare fields
 * or expect a refusal with a message. One test sends a mixed line through the settings first and
 * the driver second. The path tests share a fixture that builds one fixed tree, and its find
 * helper parses a path and resolves it from the root. Facts are shared by the whole process, so
 * the test that uses them clears them before and after.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "engine/driver/Facts.h"
#include "engine/driver/NodePath.h"
#include "engine/driver/Options.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace engine::driver;

namespace {

// Each literal is copied into a std::string, so the list must hold no null pointers. The program's
// own name is left out, as parseCommandLine gets only the words after it.
bool parse(std::vector<const char*> args, Options& o, std::string& error) {
    return parseCommandLine(std::vector<std::string>(args.begin(), args.end()), o, error);
}

TEST(DriverOptions, ParsesEveryOption) {
    Options o;
    std::string error;
    // Most values follow as a separate word, while --banner-height=60 and --sample-every=0.5 use
    // the inline form, so both spellings are covered by one line.
    ASSERT_TRUE(parse({"--headless", "--size", "540x960", "--safe-area", "0,40,540,880", "--installed",
                       "com.a,com.b", "--language", "8", "--banner-height=60", "--no-ads", "--host-log",
                       "host.log", "--seed", "42", "--script", "s.txt", "--screenshot", "out.png", "--frames", "5", "--sample", "mem.csv", "--sample-every=0.5",
                       "--memory-class", "192", "--stop-on-exit", "--density", "2.75", "--record-draws", "draws"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.windowSize(), Size(540, 960));
    // This stops the test if the area was not given, since the next line dereferences the
    // optional.
    ASSERT_TRUE(o.safeArea);
    EXPECT_EQ(*o.safeArea, Rect(0, 40, 540, 880));
    EXPECT_EQ(o.installed, (std::vector<std::string>{"com.a", "com.b"}));
    EXPECT_EQ(o.language, 8);
    EXPECT_EQ(o.bannerHeight, 60);
    EXPECT_TRUE(o.noAds);
    EXPECT_TRUE(o.stopOnExit);
    EXPECT_EQ(o.hostLog, "host.log");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.sampleFile, "mem.csv");
    EXPECT_FLOAT_EQ(o.sampleEvery, 0.5f);
    EXPECT_EQ(o.memoryClassMb, 192);
    EXPECT_FLOAT_EQ(o.density, 2.75f);
    EXPECT_EQ(o.recordDraws, "draws");
    EXPECT_FALSE(o.demoScene);
}

TEST(DriverOptions, TheDemoSceneMayBeNamed) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--demo-scene"}, o, error)) << error;
    EXPECT_TRUE(o.demoScene);
    EXPECT_EQ(o.demoName, "");
    ASSERT_TRUE(parse({"--demo-scene=widgets"}, o, error)) << error;
    EXPECT_TRUE(o.demoScene);
    EXPECT_EQ(o.demoName, "widgets");
    // The bare option leaves the name empty, but an equals sign with nothing after it is refused
    // instead of being read as the bare form.
    EXPECT_FALSE(parse({"--demo-scene="}, o, error));
    // Only the inline form names one: a following word is no name.
    EXPECT_FALSE(parse({"--demo-scene", "widgets"}, o, error));
}

TEST(DriverOptions, DefaultSizeDependsOnTheBackend) {
    Options o;
    std::string error;
    // The size is not given here, so windowSize() has to choose it: 540 x 960 without --headless,
    // 1080 x 1920 with it.
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_EQ(o.windowSize(), Size(540, 960));
    EXPECT_FALSE(o.installed);  // not given: the desktop host falls back to its own default
    ASSERT_TRUE(parse({"--headless"}, o, error));
    EXPECT_EQ(o.windowSize(), Size(1080, 1920));
    ASSERT_TRUE(parse({"--installed", ""}, o, error));
    EXPECT_EQ(o.installed, std::vector<std::string>{});  // given, and empty
}

TEST(DriverOptions, RefusesBadCommandLines) {
    // Covered here are unknown options, missing values, malformed or non-positive sizes, numbers
    // with trailing letters or out of range, values given to flags, and options that exclude each
    // other. An option standing last with no word after it, such as --size, counts as missing its
    // value.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"--size"},
        {"--size", "540"},
        {"--size", "0x960"},
        {"--size", "540x960x2"},
        {"--size", "-5x10"},
        {"--safe-area", "0,0,540"},
        {"--safe-area", "0,0,0,960"},
        {"--safe-area", "a,0,10,10"},
        {"--seed", "-1"},
        {"--seed", "12abc"},
        {"--language", "x"},
        {"--banner-height", ""},
        {"--script"},
        {"--frames", "-3"},
        {"--memory-class", "0"},
        {"--memory-class", "lots"},
        {"--density", "0.2"},
        {"--density", "9"},
        {"--density", "dense"},
        {"--sample"},
        {"--sample-every", "0"},
        {"--sample-every", "0.001"},  // less than a frame
        {"--sample-every", "nan"},
        {"--record-draws"},
        {"--record-draws", "d", "--window-renderer"},  // what is recorded is our rasteriser's
        {"headless"},
        {"--headless=yes"},
        {"--server", "http://x"},  // the settings' option: not the driver's
    };
    for (const auto& args : bad) {
        // Options and error are new for each line, so a message left by one line cannot satisfy
        // the check of the next.
        Options o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// The settings take their options wherever they stand; the driver gets the rest.
TEST(DriverOptions, SettingsTakeTheirOptionsAndTheDriverTheRest) {
    // The process id in the folder's name keeps test runs going on at the same time out of each
    // other's data.
    auto data = std::filesystem::temp_directory_path() / ("driver_opts_" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    // The list borrows data's characters through c_str(), so data must stay alive and unchanged
    // until the last loadCommandLine call. The first word is the program's name, as in main.
    std::vector<const char*> argv = {"toothfairy", "--server", "http://127.0.0.1:8080/", "--headless",
                                     "--data-dir", data.c_str(), "--package=com.brix.tooth", "--seed", "3"};
    Settings settings;
    Options o;
    std::string error;
    // Answering null for every variable keeps the environment of the machine running the test out
    // of the settings.
    auto noEnv = [](const char*) -> const char* { return nullptr; };
    ASSERT_TRUE(loadCommandLine(static_cast<int>(argv.size()), argv.data(), settings, o, error, noEnv)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 3u);
    // The address was given with a slash at the end and comes back without it.
    EXPECT_EQ(settings.getServerUrl(), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.getPackageName(), "com.brix.tooth");
    EXPECT_EQ(settings.getDataDir(), data.string());
    // A word that neither side knows makes the whole load fail, and the message names it.
    argv.push_back("--nonsense");
    EXPECT_FALSE(loadCommandLine(static_cast<int>(argv.size()), argv.data(), settings, o, error, noEnv));
    EXPECT_NE(error.find("--nonsense"), std::string::npos);
    std::filesystem::remove_all(data);
}

TEST(DriverFacts, IntegerAndTextFactsFromValuesAndSources) {
    facts::clear();
    int scene = 3;
    // The source captures a local by reference and is called on each question, which is why
    // changing the local to 4 below shows at once. It is removed before the local goes out of
    // scope.
    facts::provideInt("scene", [&] { return scene; });
    facts::setString("language", "eyu");
    EXPECT_EQ(facts::getInt("scene"), 3);
    scene = 4;  // asked each time
    EXPECT_EQ(facts::getInt("scene"), 4);
    EXPECT_EQ(facts::getString("scene"), "4");
    EXPECT_EQ(facts::getString("language"), "eyu");
    // A text fact has no integer value, so asking gives an empty optional, as for an unknown name.
    // The other way works: the integer 4 reads as the text "4".
    EXPECT_FALSE(facts::getInt("language"));
    EXPECT_FALSE(facts::getInt("nothing"));
    facts::remove("scene");
    EXPECT_FALSE(facts::has("scene"));
    facts::clear();
}

// A small tree:
//   root
//     tanchu
//       hua
//         shuzhi#1
//         shuzhi#2      <- first "hua/shuzhi#2"
//     ~Sprite "loose"
//       shuzhi#2        <- "~Sprite/*/..." does not reach it (one level), "loose/shuzhi#2" does
//     other
//       hua
//         shuzhi#2
class NodePathTest : public ::testing::Test {
public:
    // The order of these calls matters. All children share the default z-order, so the order of
    // adding decides which of several matching nodes a depth-first search meets first.
    void SetUp() override {
        root = Node::create();
        root->setName("root");
        tanchu = add(root, "tanchu", -1);
        hua = add(tanchu, "hua", -1);
        stem1 = add(hua, "shuzhi", 1);
        stem2 = add(hua, "shuzhi", 2);
        loose = Sprite::create();
        loose->setName("loose");
        root->addChild(loose);
        looseStem = add(loose, "shuzhi", 2);
        other = add(root, "other", 5);
        otherHua = add(other, "hua", -1);
        otherStem = add(otherHua, "shuzhi", 2);
    }
    // The returned pointer does not own the node. The parent's child list keeps it alive, so it is
    // valid as long as the tree under root stands.
    static Node* add(Node* parent, const std::string& name, int tag) {
        auto n = Node::create();
        n->setName(name);
        n->setTag(tag);
        parent->addChild(n);
        return n;
    }
    // A path that does not parse fails the test here as well as giving null, so a test expecting
    // no match cannot pass because of a misspelt path.
    Node* find(const std::string& path) {
        std::string error;
        auto p = NodePath::parse(path, &error);
        EXPECT_TRUE(p) << path << ": " << error;
        return p ? p->resolve(root) : nullptr;
    }

    RefPtr<Node> root;
    RefPtr<Sprite> loose;
    Node *tanchu, *hua, *stem1, *stem2, *looseStem, *other, *otherHua, *otherStem;
};

TEST_F(NodePathTest, ResolvesSegmentsFromAnyDepthInDepthFirstOrder) {
    struct Case {
        const char* path;
        // A pointer to member lets the table name a node of the fixture, and this->* reads its
        // value when the case runs.
        Node* NodePathTest::*expected;
    };
    const Case cases[] = {
        {"tanchu/hua/shuzhi#2", &NodePathTest::stem2},
        {"hua/shuzhi#2", &NodePathTest::stem2},       // s1 at any depth; the first in depth-first order
        {"shuzhi", &NodePathTest::stem1},
        {"#2", &NodePathTest::stem2},
        {"hua/#1", &NodePathTest::stem1},
        {"~Sprite/shuzhi#2", &NodePathTest::looseStem},
        {"loose/*", &NodePathTest::looseStem},
        {"other/*/shuzhi", &NodePathTest::otherStem},
        {"#5/hua", &NodePathTest::otherHua},
        {"other#5/hua/shuzhi#2", &NodePathTest::otherStem},
        {"root/other", &NodePathTest::other},
    };
    for (const auto& c : cases) EXPECT_EQ(find(c.path), this->*c.expected) << c.path;
    EXPECT_EQ(find("*"), root.get());      // the root is the first node searched
    EXPECT_EQ(find("~Node"), root.get());
    EXPECT_EQ(find("root"), root.get());
}

TEST_F(NodePathTest, MatchesNothingWhenTheChainBreaks) {
    for (const char* path : {"tanchu/shuzhi", "hua/shuzhi#3", "other/shuzhi", "~Label", "loose/*/*",
                             "nobody", "x/root", "shuzhi#1/*"})
        EXPECT_EQ(find(path), nullptr) << path;
}

TEST_F(NodePathTest, RefusesMalformedPaths) {
    // An empty segment, a hash without an integer after it and a tilde without a type are refused
    // when parsed, before any tree is searched.
    for (const char* path : {"", "/", "a//b", "a/", "/a", "#", "#x", "a#1.5", "~", "a/~"}) {
        std::string error;
        EXPECT_FALSE(NodePath::parse(path, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

}  // namespace
