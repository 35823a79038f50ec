// The same lookups over a folder and over a zip archive holding the files under assets/.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "ServicesSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/io/GameFiles.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::TempDir;
using enginetest::writeFile;

namespace {

// Every file of `dir` as "assets/<name>", and the extra entries as named.
void makeArchive(const std::string& dir, const std::string& zipPath,
                 const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    // A failed ASSERT returns from this helper alone, which is why it returns void; the calling
    // test carries on and sees the failure recorded. ZIP_TRUNCATE starts from an empty archive
    // even if the path already exists.
    int code = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        std::string rel = std::filesystem::relative(e.path(), dir).generic_string();
        if (e.is_directory()) {
            // Directories get entries of their own; libzip appends the slash, so "common" is
            // stored as "assets/common/". The lookups below then meet a real directory entry that
            // must not count as a file.
            zip_dir_add(z, ("assets/" + rel).c_str(), 0);
            continue;
        }
        // A length of -1 means up to the end of the file. libzip reads the source when the archive
        // is closed, so the files under dir must still exist at zip_close.
        zip_source_t* src = zip_source_file(z, e.path().c_str(), 0, -1);
        ASSERT_GE(zip_file_add(z, ("assets/" + rel).c_str(), src, 0), 0);
    }
    for (const auto& [name, text] : extra) {
        // The last argument of zip_source_buffer hands this buffer to libzip, which releases it
        // with free(), hence malloc and not new. The extra byte keeps the allocation non-empty for
        // an empty text.
        void* copy = std::malloc(text.size() + 1);
        std::memcpy(copy, text.data(), text.size());
        zip_source_t* src = zip_source_buffer(z, copy, text.size(), 1);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, 0), 0);
    }
    // The archive is written here, so errors in reading a source or writing the zip show up as a
    // non-zero result.
    ASSERT_EQ(zip_close(z), 0);
}

// Runs each TEST_P twice, with the parameter false for a plain folder and true for a zip of the
// same files. FileUtils is a shared instance, so its root and search paths are put back after each
// test.
class FileUtilsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        fu = FileUtils::getInstance();
        // Saved before the first assertion: TearDown runs even when SetUp fails, and needs these
        // values.
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        fu->clearSearchPaths();
        // The name a.png exists in three places with different text, so the text read back tells
        // which place won the lookup.
        writeFile(res / "common/a.png", "common-a");
        writeFile(res / "sound/a.png", "sound-a");
        writeFile(res / "sound/click.mp3", "click");
        writeFile(res / "a.png", "root-a");
        writeFile(res / "only-root.txt", "root");
        writeFile(outside / "secret.txt", "secret");
        if (archived()) {
            location = packed / "game.zip";
            // Beside assets/: not a game file.
            makeArchive(res.path(), location, {{"outside.txt", "not a game file"}});
        } else {
            location = res.path();
        }
        ASSERT_TRUE(fu->setResourceRoot(location)) << fu->getResourceError();
        ASSERT_EQ(fu->isResourceArchive(), archived());
    }
    bool archived() const { return GetParam(); }
    void TearDown() override {
        fu->setResourceRoot(savedRoot);
        fu->clearSearchPaths();
        for (const auto& p : savedPaths) fu->addSearchPath(p);
    }
    FileUtils* fu = nullptr;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    // As members these outlive TearDown, so the root is switched back before the directories'
    // objects are destroyed.
    TempDir res, outside, packed;
    std::string location;
};

INSTANTIATE_TEST_SUITE_P(FolderAndArchive, FileUtilsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Archive" : "Folder"; });

TEST_P(FileUtilsTest, SearchPathsInOrderThenTheRoot) {
    fu->addSearchPath("sound");
    fu->addSearchPath("common");
    // All three copies match: "sound" wins because it was added before "common", and the root
    // comes last.
    EXPECT_EQ(fu->getStringFromFile("a.png"), "sound-a");
    EXPECT_EQ(fu->getStringFromFile("click.mp3"), "click");
    EXPECT_EQ(fu->getStringFromFile("only-root.txt"), "root");
    EXPECT_EQ(fu->getStringFromFile("common/a.png"), "common-a");  // a path under the root
    EXPECT_FALSE(fu->getStringFromFile("missing.png"));
    EXPECT_FALSE(fu->isFileExist("common"));  // a directory is not a file

    EXPECT_FALSE(fu->isFileExist("outside.txt"));  // beside the archive's assets/
    // With the slash the name equals the stored directory entry "assets/sound/", so an exact match
    // on entry names is not enough to call it a file.
    EXPECT_FALSE(fu->isFileExist("sound/"));

    fu->clearSearchPaths();
    EXPECT_EQ(fu->getStringFromFile("a.png"), "root-a");
}

TEST_P(FileUtilsTest, FullPathsItHandsOutReadBackEvenWithARelativeRoot) {
    // A relative root is made absolute, so the full path stays a valid lookup later.
    auto cwd = std::filesystem::current_path();
    // From the parent directory the last path component alone names the location, such as
    // "game.zip" in the archive run.
    std::filesystem::current_path(std::filesystem::path(location).parent_path());
    fu->setResourceRoot(std::filesystem::path(location).filename().string() + (archived() ? "" : "/"));
    // Moved back before any lookup: a root kept in relative form would now resolve against the
    // wrong directory.
    std::filesystem::current_path(cwd);
    fu->addSearchPath("common");
    std::string full = fu->fullPathForFilename("a.png");
    ASSERT_FALSE(full.empty());
    EXPECT_TRUE(std::filesystem::path(full).is_absolute());
    EXPECT_EQ(fu->fullPathForFilename(full), full);
    EXPECT_EQ(fu->getStringFromFile(full), "common-a");
    auto bytes = fu->getDataFromFile(full);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 8u);

    // The picture decoder's thread reads by full path while the root may change.
    std::optional<std::vector<uint8_t>> onWorker;
    // The static call gets nothing but the path, which in the archive run has to lead to an entry
    // inside the zip. The join comes before onWorker is read, so the two threads do not race on
    // it.
    std::thread worker([&] { onWorker = FileUtils::readFile(full); });
    worker.join();
    ASSERT_TRUE(onWorker);
    EXPECT_EQ(std::string(onWorker->begin(), onWorker->end()), "common-a");
}

TEST_P(FileUtilsTest, NamesThatLeaveTheRootAreRefusedAndLogged) {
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
        // A new capture for each name, so errors logged for an earlier name cannot satisfy this
        // one's check.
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
    // The refused path is not stored; the earlier one stays.
    EXPECT_EQ(fu->getSearchPaths(), std::vector<std::string>{"common"});
}

// A location that cannot serve game files is refused as a whole, with its reason; nothing is
// found through it afterwards.
TEST(GameFiles, UnreadableLocationsAreRefusedWithAReason) {
    TempDir dir, tree;
    writeFile(tree / "a.png", "a");
    makeArchive(tree.path(), dir / "good.zip");
    std::ifstream in(dir / "good.zip", std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), {});
    writeFile(dir / "empty.zip", "");
    writeFile(dir / "garbage.zip", std::string(4000, 'x'));
    // A zip keeps its directory of entries at the end, so the first half alone has none.
    writeFile(dir / "truncated.zip", good.substr(0, good.size() / 2));
    TempDir other;
    writeFile(other / "readme.txt", "no assets");
    {
        int code = 0;
        zip_t* z = zip_open((dir / "no-assets.zip").c_str(), ZIP_CREATE, &code);
        zip_file_add(z, "readme.txt", zip_source_file(z, (other / "readme.txt").c_str(), 0, -1), 0);
        // The assets/ directory exists but is empty, so this case is about missing files, not a
        // missing directory.
        zip_dir_add(z, "assets/", 0);
        zip_close(z);
    }
    struct Case {
        std::string location;
        const char* reason;
    } cases[] = {
        {dir / "missing.zip", "no such folder or archive"},
        {dir / "empty.zip", "not a readable zip archive"},
        {dir / "garbage.zip", "not a readable zip archive"},
        {dir / "truncated.zip", "not a readable zip archive"},
        {dir / "no-assets.zip", "no game files under assets/"},
        {"/dev/null", "neither a folder nor an archive"},
    };
    FileUtils* fu = FileUtils::getInstance();
    std::string saved = fu->getResourceRoot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        std::string error;
        EXPECT_EQ(GameFiles::open(c.location, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(fu->setResourceRoot(c.location));
        // Opening directly and switching the root must report the same reason.
        EXPECT_EQ(fu->getResourceError(), error);
        EXPECT_EQ(fu->fullPathForFilename("a.png"), "");
        EXPECT_FALSE(fu->getDataFromFile("a.png"));
    }
    // Six refusals in a row must not stop a good archive from being accepted.
    EXPECT_TRUE(fu->setResourceRoot(dir / "good.zip"));
    EXPECT_EQ(fu->getStringFromFile("a.png"), "a");
    fu->setResourceRoot(saved);
}

// A damaged entry (its bytes changed in the archive) is one logged error and nothing read.
TEST(GameFiles, ADamagedEntryIsAnErrorNotItsBytes) {
    TempDir dir, tree;
    const std::string text(3000, 'q');
    writeFile(tree / "p.txt", text);
    makeArchive(tree.path(), dir / "g.zip");
    std::fstream f(dir / "g.zip", std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), {});
    // The compressed data follows the local header (30 bytes, the name "assets/p.txt").
    size_t at = 30 + std::string("assets/p.txt").size() + 4;
    ASSERT_LT(at, bytes.size());
    // The buffer iterators above do not set the stream's end-of-file state, so seeking works
    // without clear().
    f.seekp(static_cast<std::streamoff>(at));
    // XOR with a non-zero value always changes the byte, and the file keeps its length, so the
    // entry directory stays intact and the archive still opens.
    f.put(static_cast<char>(bytes[at] ^ 0x5a));
    // Closing flushes the changed byte before the archive is opened again.
    f.close();
    std::string error;
    auto files = GameFiles::open(dir / "g.zip", &error);
    ASSERT_NE(files, nullptr) << error;
    EXPECT_TRUE(files->isFile("p.txt"));
    // Started after opening, so the count covers the read alone.
    LogCapture log;
    auto read = files->read("p.txt");
    EXPECT_TRUE(!read || *read != std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_FALSE(read);
    EXPECT_EQ(log.errorsContaining("p.txt"), 1);
}

}  // namespace
