// Every layout of the resource tree against the node paths the code declares it looks up.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/io/FileUtils.h"
#include "engine/studio/LayoutReader.h"
#include "game/framework/LayoutContract.h"

using namespace game;
using engine::studio::LayoutData;
using engine::studio::readLayout;

namespace {

// Runtime names of every layout in the resource tree.
std::set<std::string> layoutsInTree() {
    namespace fs = std::filesystem;
    // The set is ordered, so the layouts are checked and reported in the same sequence on every
    // run, whatever order the file system lists them in.
    std::set<std::string> out;
    fs::path root = engine::FileUtils::getInstance()->getResourceRoot();
    std::error_code ec;
    // A root that cannot be opened, or a failed step, ends the walk through ec instead of an
    // exception; the caller's check for an empty set then reports a missing root. Names are kept
    // relative to the root with forward slashes, the form in which they are looked up against the
    // contracts.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".csb")
            out.insert(it->path().lexically_relative(root).generic_string());
    return out;
}

TEST(LayoutContractTest, EveryLayoutInTheTreeMeetsItsContracts) {
    std::set<std::string> tree = layoutsInTree();
    // Without this check an empty tree would pass the loop below without testing anything.
    ASSERT_FALSE(tree.empty()) << "no layouts under " << engine::FileUtils::getInstance()->getResourceRoot();
    for (const auto& file : tree) {
        LayoutData d = engine::studio::loadLayout(file);
        EXPECT_TRUE(d.valid) << file << ": cannot be read";
    }
    ASSERT_FALSE(LayoutContracts::all().empty());
    for (const auto& c : LayoutContracts::all()) {
        // Skipping the check here leaves a missing file with one failure that names its declaring
        // source, and the loop goes on to the other contracts.
        if (!tree.count(c.layout)) {
            ADD_FAILURE() << c.layout << ": not in the resource tree (declared in " << c.declaredIn << ")";
            continue;
        }
        for (const auto& problem : LayoutContracts::check(c, engine::studio::loadLayout(c.layout)))
            ADD_FAILURE() << problem;
    }
}

TEST(LayoutContractTest, PathsWalkFromTheRootAndFailWithFileAndPath) {
    // Two siblings share the name shuzhi and differ only by tag, so a path needs #1 or #2 to pick
    // between them.
    LayoutData d = readLayout(R"({"format": "toothfairy-layout", "version": 1, "root": {"name": "scene", "children": [
        {"name": "tanchu", "children": [
          {"name": "hua", "children": [{"name": "shuzhi", "tag": 1}, {"name": "shuzhi", "tag": 2}]},
          {"name": "yingzi", "tag": 2}]},
        {"name": "next_btn", "tag": 9}]}})",
                              "fixture.csb");
    ASSERT_TRUE(d.valid);
    struct Case {
        const char* path;
        bool found;
    } cases[] = {
        {"tanchu/hua/shuzhi#2", true}, {"tanchu/hua/#1", true},  {"*/hua/shuzhi", true},
        {"**/shuzhi#2", true},         {"**/next_btn#9", true},  {"tanchu/**/shuzhi", true},
        {"tanchu/hua/shuzhi#3", false}, {"hua/shuzhi", false},   {"tanchu/shuzhi", false},
        {"scene/tanchu", false},       {"tanchu//hua", false},   {"next_btn#x", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutContracts::hasPath(d.root, c.path), c.found) << c.path;

    // Only the second path is absent from the fixture, so exactly one problem is expected.
    LayoutContract contract{"fixture.csb", {"tanchu/hua/shuzhi#2", "tanchu/hua/huaduo", "next_btn"}, "HuaView.cpp"};
    auto problems = LayoutContracts::check(contract, d);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "fixture.csb: no node tanchu/hua/huaduo (declared in HuaView.cpp)");
    // A default LayoutData counts as unreadable and gives one problem for the whole layout, not
    // one for each of the three paths.
    auto unreadable = LayoutContracts::check(contract, LayoutData{});
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_NE(unreadable[0].find("fixture.csb: cannot be read"), std::string::npos);
}

}  // namespace
