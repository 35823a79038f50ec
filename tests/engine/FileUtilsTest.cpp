/*
 * Checks how file names are resolved against a resource root and an ordered list of search paths,
 * and that names leading outside the root are refused. The tests share one FileUtils instance, so
 * the fixture saves its root and paths, points it at a temporary folder, and puts everything back
 * afterwards. Most of the test files contain a hint of their own location, so the text read back
 * shows which folder won the lookup.
 */
#include <gtest/gtest.h>

#include "ServicesSupport.h"
#include "engine/io/FileUtils.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::TempDir;
using enginetest::writeFile;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fu = FileUtils::getInstance();
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        fu->setResourceRoot(res.path());
        fu->clearSearchPaths();
        writeFile(res / "common/a.png", "common-a");
        writeFile(res / "sound/a.png", "sound-a");
        writeFile(res / "sound/click.mp3", "click");
        writeFile(res / "a.png", "root-a");
        writeFile(res / "only-root.txt", "root");
        writeFile(outside / "secret.txt", "secret");
    }
    void TearDown() override {
        fu->setResourceRoot(savedRoot);
        // Clearing comes before adding, since addSearchPath would otherwise append to whatever the
        // test left behind.
        fu->clearSearchPaths();
        for (const auto& p : savedPaths) fu->addSearchPath(p);
    }
    FileUtils* fu = nullptr;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    TempDir res, outside;
};

TEST_F(FileUtilsTest, SearchPathsInOrderThenTheRoot) {
    fu->addSearchPath("sound");
    fu->addSearchPath("common");
    // Three files are called a.png; "sound" was added first, so it beats both "common" and the
    // root.
    EXPECT_EQ(fu->getStringFromFile("a.png"), "sound-a");
    EXPECT_EQ(fu->getStringFromFile("click.mp3"), "click");
    EXPECT_EQ(fu->getStringFromFile("only-root.txt"), "root");
    EXPECT_EQ(fu->getStringFromFile("common/a.png"), "common-a");  // a path under the root
    EXPECT_FALSE(fu->getStringFromFile("missing.png"));
    EXPECT_FALSE(fu->isFileExist("common"));  // a directory is not a file

    fu->clearSearchPaths();
    EXPECT_EQ(fu->getStringFromFile("a.png"), "root-a");
}

TEST_F(FileUtilsTest, FullPathsItHandsOutReadBackEvenWithARelativeRoot) {
    // A relative root is made absolute, so the full path stays a valid lookup later.
    auto cwd = std::filesystem::current_path();
    // The bare folder name set as root below is only valid from its parent folder. Going back
    // before the lookup means a root kept in relative form would no longer be found.
    std::filesystem::current_path(std::filesystem::path(res.path()).parent_path());
    fu->setResourceRoot(std::filesystem::path(res.path()).filename().string() + "/");
    std::filesystem::current_path(cwd);
    fu->addSearchPath("common");
    std::string full = fu->fullPathForFilename("a.png");
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(std::filesystem::path(full).is_absolute());
    EXPECT_EQ(fu->fullPathForFilename(full), full);
    EXPECT_EQ(fu->getStringFromFile(full), "common-a");
    auto bytes = fu->getDataFromFile(full);
    ASSERT_TRUE(bytes);
    // "common-a" is 8 bytes long.
    EXPECT_EQ(bytes->size(), 8u);
}

TEST_F(FileUtilsTest, NamesThatLeaveTheRootAreRefusedAndLogged) {
    fu->addSearchPath("common");
    const std::string rel = "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.txt";
    const std::vector<std::string> refused = {
        outside / "secret.txt",      // absolute, outside the root
        rel,                         // climbs out
        "common/../../x/secret.txt", // climbs out through a search path
        res.path() + "/../" + std::filesystem::path(outside.path()).filename().string() + "/secret.txt",
        "/etc/passwd",
    };
    for (const auto& name : refused) {
        // A new capture for each name, so an error logged for one cannot satisfy the check for the
        // next.
        LogCapture log;
        EXPECT_EQ(fu->fullPathForFilename(name), "") << name;
        EXPECT_FALSE(fu->getStringFromFile(name)) << name;
        EXPECT_GE(log.errors(), 1) << name;
    }
    // ".." is refused even when it would land inside the root again.
    EXPECT_EQ(fu->fullPathForFilename("common/../a.png"), "");

    LogCapture log;
    fu->addSearchPath("../outside");
    EXPECT_EQ(log.errors(), 1);
    // The refused path leaves the list as it was, with only the entry added at the top.
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{"common"});
}

}  // namespace
