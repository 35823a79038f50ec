#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "ServicesSupport.h"
#include "TestSupport.h"
#include "engine/action/Scheduler.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Application.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::readFile;
using enginetest::TempDir;
using enginetest::writeFile;

namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public enginetest::SceneTest {
protected:
    std::string file() const { return dir / KeyValueStore::kFileName; }
    TempDir dir;
};

TEST_F(KeyValueStoreTest, KeepsTypedValuesAcrossRestartsWithDefaultsForTheRest) {
    {
        KeyValueStore store(dir.path());
        EXPECT_TRUE(store.getBool("sound_flag", true));  // empty store: the defaults
        EXPECT_EQ(store.getInt("language"), 0);
        store.setBool("yinsi_agree", true);
        store.setBool("sound_flag", false);
        store.setInt("language", 3);
        store.setInt("trophy1_x", -120);
        store.setString("note", "two words\nand a line = 1");
        store.setString("gone", "x");
        store.remove("gone");
        frames(1);
    }  // closing flushes
    KeyValueStore store(dir.path());
    EXPECT_TRUE(store.getBool("yinsi_agree"));
    EXPECT_FALSE(store.getBool("sound_flag", true));
    EXPECT_EQ(store.getInt("language"), 3);
    EXPECT_EQ(store.getInt("trophy1_x"), -120);
    EXPECT_EQ(store.getString("note"), "two words\nand a line = 1");
    EXPECT_FALSE(store.has("gone"));
    EXPECT_EQ(store.getInt("map3_open", 7), 7);
    // Bools and ints read as each other; text and numbers do not mix.
    EXPECT_EQ(store.getInt("yinsi_agree"), 1);
    EXPECT_TRUE(store.getBool("language"));
    EXPECT_EQ(store.getInt("note", -1), -1);
    EXPECT_EQ(store.getString("language", "none"), "none");
    EXPECT_EQ(store.getText("yinsi_agree"), "true");
    EXPECT_EQ(store.getText("trophy1_x"), "-120");
    EXPECT_EQ(store.getText("note"), "two words\nand a line = 1");
    EXPECT_FALSE(store.getText("missing"));
}

TEST_F(KeyValueStoreTest, ABurstWrittenInAFrameIsPersistedOnceAtTheEndOfThatFrame) {
    KeyValueStore store(dir.path());
    director()->getScheduler()->schedule(
        [&](float) {
            for (int i = 1; i <= 20; ++i) store.setInt("collection" + std::to_string(i) + "_open", 1);
            store.setInt("language", 1);
            store.setInt("language", 2);  // the last write wins
        },
        scene.get(), "burst", 0, 0, 0, false);
    EXPECT_FALSE(fs::exists(file()));
    frames(1);
    // The scheduled writes were handed over by the end of the same frame...
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(store.getInt("language"), 2);
    store.flush();  // ...so this only waits for the writer.
    EXPECT_EQ(store.getPersistCount(), 1u);
    auto onDisk = decodeStore(readFile(file()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->size(), 21u);
    EXPECT_EQ(onDisk->at("language").number, 2);

    // Frames without changes, and writes of the value already held, write nothing.
    store.setInt("language", 2);
    frames(3);
    store.flush();
    EXPECT_EQ(store.getPersistCount(), 1u);
}

TEST_F(KeyValueStoreTest, GoingToTheBackgroundPersistsWritesAtOnce) {
    KeyValueStore store(dir.path());
    store.setBool("sound_flag", false);  // no frame ends before the app is suspended
    Application::getInstance()->enterBackground();
    Application::getInstance()->enterForeground();
    auto onDisk = decodeStore(readFile(file()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->count("sound_flag"), 1u);
    Application::getInstance()->reset();
}

TEST_F(KeyValueStoreTest, ACorruptOrUnreadableFileGivesDefaultsAndIsKeptAside) {
    std::string good = encodeStore({{"language", StoreValue::ofInt(2)}, {"sound_flag", StoreValue::ofBool(false)}});
    std::string flipped = good;
    flipped[flipped.find("i 8 1") + 10] = '7';
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage", "\x01\x02 not a store"},
        {"empty", ""},
        {"cut off", good.substr(0, good.size() - 9)},
        {"one byte changed", flipped},
        {"trailing bytes", good + "x"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        fs::remove(file() + ".corrupt");
        writeFile(file(), bytes);
        LogCapture log;
        KeyValueStore store(dir.path());
        EXPECT_EQ(store.getInt("language"), 0);
        EXPECT_TRUE(store.getBool("sound_flag", true));
        EXPECT_EQ(log.errorsContaining(".corrupt"), 1);
        EXPECT_EQ(readFile(file() + ".corrupt"), bytes);
        EXPECT_FALSE(fs::exists(file()));
        store.setInt("language", 4);  // the store works on from the defaults
        store.flush();
        EXPECT_EQ(decodeStore(readFile(file()))->at("language").number, 4);
    }
    {
        SCOPED_TRACE("a directory where the file belongs");
        fs::remove(file());
        fs::remove(file() + ".corrupt");
        fs::create_directories(file());
        LogCapture log;
        KeyValueStore store(dir.path());
        EXPECT_EQ(log.errors(), 1);
        EXPECT_TRUE(fs::is_directory(file() + ".corrupt"));
        EXPECT_EQ(store.getInt("language", 9), 9);
    }
}

TEST_F(KeyValueStoreTest, AnUnwritableDataDirectoryIsLoggedOnceAndValuesLiveOnInMemory) {
    writeFile(dir / "plain-file", "x");
    LogCapture log;
    KeyValueStore store(dir / "plain-file/data");  // cannot be created under a file
    for (int i = 0; i < 5; ++i) {
        store.setInt("language", i);
        frames(1);
        store.flush();
    }
    EXPECT_FALSE(store.isPersisting());
    EXPECT_EQ(log.errorsContaining("kept in memory"), 1);
    EXPECT_EQ(store.getInt("language"), 4);
}

TEST_F(KeyValueStoreTest, ALeftoverTemporaryFileIsIgnored) {
    writeFile(file(), encodeStore({{"language", StoreValue::ofInt(5)}}));
    writeFile(file() + ".tmp", "TFKV 1\n3\ni 8 1\nlangu");  // a write cut short by a crash
    LogCapture log;
    KeyValueStore store(dir.path());
    EXPECT_EQ(store.getInt("language"), 5);
    EXPECT_EQ(log.errors(), 0);
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

TEST(StoreFormat, RoundTripsAnyKeyAndValueBytes) {
    StoreMap values = {
        {"", StoreValue::ofString("")},
        {"key with spaces\nand lines", StoreValue::ofString("crc32 00000000\n")},
        {std::string("\0\xff", 2), StoreValue::ofString(std::string("\0bin\n", 5))},
        {"min", StoreValue::ofInt(INT64_MIN)},
        {"max", StoreValue::ofInt(INT64_MAX)},
        {"t", StoreValue::ofBool(true)},
        {"f", StoreValue::ofBool(false)},
    };
    std::string bytes = encodeStore(values);
    auto back = decodeStore(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, values);
    // Every strict prefix is refused: a cut-off file is never taken for a shorter store.
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(decodeStore(bytes.substr(0, n))) << n;
}

// A child process writes bursts of keys as fast as it can and is killed with SIGKILL at
// random points; after every kill the file must hold one complete burst.
TEST(KeyValueStoreCrash, EveryReopenAfterAKillReadsOneCompleteBurst) {
    TempDir dir;
    const int kKeys = 20;
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int lastBurst = 0;
    int rounds = 0, cutWrites = 0;
    for (; rounds < 40 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            KeyValueStore store(dir.path());
            int burst = store.getInt("k0");
            for (;;) {
                ++burst;
                for (int k = 0; k < kKeys; ++k) store.setInt("k" + std::to_string(k), burst);
                store.setString("name", "burst " + std::to_string(burst));
                store.setBool("odd", burst % 2 == 1);
                Director::getInstance()->stepFrame(1.0 / 60);
                if (burst % 5 == 0) store.flush();
                char c = 1;
                if (write(fds[1], &c, 1) != 1) _exit(1);
            }
        }
        close(fds[1]);
        // Let it run for a random number of bursts, then kill it wherever it is.
        int bursts = std::uniform_int_distribution<int>(1, 40)(rng);
        bool alive = true;
        for (int i = 0; i < bursts && alive; ++i) {
            pollfd p{fds[0], POLLIN, 0};
            char c;
            alive = poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(alive) << "the writer stopped on its own";
        ASSERT_TRUE(WIFSIGNALED(status));

        cutWrites += fs::exists(dir / (std::string(KeyValueStore::kFileName) + ".tmp"));
        LogCapture log;
        KeyValueStore store(dir.path());
        ASSERT_EQ(log.errors(), 0) << "round " << rounds;
        ASSERT_FALSE(fs::exists(dir / (std::string(KeyValueStore::kFileName) + ".corrupt")));
        int burst = store.getInt("k0");
        if (burst == 0) {
            ASSERT_EQ(lastBurst, 0) << "a persisted state was lost";
            ASSERT_FALSE(store.has("name"));
        }
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(store.getInt("k" + std::to_string(k)), burst) << "key " << k;
        if (burst > 0) {
            ASSERT_EQ(store.getString("name"), "burst " + std::to_string(burst));
            ASSERT_EQ(store.getBool("odd"), burst % 2 == 1);
        }
        ASSERT_GE(burst, lastBurst);
        lastBurst = burst;
    }
    EXPECT_GE(rounds, 5);
    EXPECT_GT(lastBurst, 0);
    RecordProperty("rounds", rounds);
    RecordProperty("kills_during_a_write", cutWrites);
}

}  // namespace
