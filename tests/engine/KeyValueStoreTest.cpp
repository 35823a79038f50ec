/*
 * Checks that KeyValueStore keeps its values through restarts, damaged files, newer formats,
 * unwritable directories and sudden kills. The tests lay out files in a temporary directory with
 * encodeStore() or raw bytes, open a store on it, change values, and then read the directory back
 * with decodeStore(). A changed value reaches the disk by way of the end of a frame, a flush, a
 * move to the background or the closing of the store, so one of these has to come before a look at
 * the file. Beside the current file there may be the previous generation and files set aside as
 * damaged. Two tests fork a child process, one to lose the right to read a file and one to be
 * killed while writing.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

#include "ServicesSupport.h"
#include "TestSupport.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Application.h"
#include "engine/scene/Scheduler.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::readFile;
using enginetest::TempDir;
using enginetest::writeFile;

namespace {

namespace fs = std::filesystem;

// One data directory per test, so several stores opened in turn on dir act as restarts of the same
// game.
class KeyValueStoreTest : public enginetest::SceneTest {
protected:
    std::string file() const { return dir / KeyValueStore::kFileName; }
    TempDir dir;
};

TEST_F(KeyValueStoreTest, KeepsTypedValuesAcrossRestartsWithDefaultsForTheRest) {
    {
        // The inner block closes this store before the second one opens the same directory.
        KeyValueStore store(dir.path());
        EXPECT_TRUE(store.getBool("sound_flag", true));  // empty store: the defaults
        EXPECT_EQ(store.getInt("language"), 0);
        store.setBool("yinsi_agree", true);
        store.setBool("sound_flag", false);
        store.setInt("language", 3);
        store.setInt("trophy1_x", -120);
        // The line break and the " = 1" would upset a format that split its entries by line or by
        // sign.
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
    // A value of the wrong kind counts as missing for the typed getters, so the caller's default
    // comes back.
    EXPECT_EQ(store.getInt("note", -1), -1);
    EXPECT_EQ(store.getString("language", "none"), "none");
    // getText() gives a bool, an int or a string as text, where getString() above fell back to its
    // default for a number. A missing key gives no value at all.
    EXPECT_EQ(store.getText("yinsi_agree"), "true");
    EXPECT_EQ(store.getText("trophy1_x"), "-120");
    EXPECT_EQ(store.getText("note"), "two words\nand a line = 1");
    EXPECT_FALSE(store.getText("missing"));
}

TEST_F(KeyValueStoreTest, ABurstWrittenInAFrameIsPersistedOnceAtTheEndOfThatFrame) {
    KeyValueStore store(dir.path());
    // Scheduled to run once, so that the writes happen inside a frame, as they would in the game,
    // and not between two frames.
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
    // The callback made 22 calls to setInt(), and all of them must have gone into one write.
    EXPECT_EQ(store.getPersistCount(), 1u);
    auto onDisk = decodeStore(readFile(file()));
    ASSERT_TRUE(onDisk);
    // Twenty collection keys and language, which was set twice but is one entry.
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
    // The file is read below without a flush, so the write must be complete by the time these
    // calls return; a suspended app may get no later chance.
    Application::getInstance()->enterBackground();
    Application::getInstance()->enterForeground();
    auto onDisk = decodeStore(readFile(file()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->count("sound_flag"), 1u);
    // The Application is one instance shared by the tests of this process, so it is not left in
    // the state this test brought about.
    Application::getInstance()->reset();
}

// Two generations as a store leaves them on disk: the current one and the one before it.
const StoreMap kOlder = {{"language", StoreValue::ofInt(1)}, {"yinsi_agree", StoreValue::ofBool(true)}};
// Only language differs between the two, so the value a start reads tells its source: 2 is the
// current file, 1 the previous one, and 0 the default when neither could be used.
const StoreMap kNewer = {{"language", StoreValue::ofInt(2)}, {"yinsi_agree", StoreValue::ofBool(true)}};

// What one start saw; the run then saves language 5 and quits.
struct StartSeen {
    // The -1 values are ones the cases never expect, so an answer that failed to arrive from the
    // child shows up. Plain ints and bools only, because the struct is sent through a pipe as raw
    // bytes.
    int language = -1;
    bool agreed = false;
    bool persisting = false;
    int errors = -1;
};

// The log is captured before the store opens, so that errors from loading count too. Values are
// read before language is overwritten, and flush() waits for the writer, so persisting and errors
// include the outcome of the save.
StartSeen startAndSave(const std::string& dir) {
    LogCapture log;
    KeyValueStore store(dir);
    StartSeen seen{store.getInt("language"), store.getBool("yinsi_agree"), false, 0};
    store.setInt("language", 5);
    store.flush();
    seen.persisting = store.isPersisting();
    seen.errors = log.errors();
    return seen;
}

// The same start in a child process that cannot read what chmod made unreadable: running as
// root, the child drops to an unprivileged user that owns the data directory.
StartSeen startAndSaveAsAnotherUser(const std::string& dir) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            // The order matters: changing the owner, the groups and the group id needs the rights
            // that setuid() gives up, so it comes last. Only the directory changes hands; the
            // files keep their owner, and the child can still create and rename files beside them.
            if (chown(dir.c_str(), nobody, nobody) != 0 || setgroups(0, nullptr) != 0 || setgid(nobody) != 0 ||
                setuid(nobody) != 0)
                _exit(2);
        }
        StartSeen seen = startAndSave(dir);
        // _exit() leaves without running the test program's own cleanup a second time in the
        // child. Status 2 means the rights could not be dropped, 3 that the result was not sent
        // whole.
        _exit(write(fds[1], &seen, sizeof seen) == sizeof seen ? 0 : 3);
    }
    // With its own copy of the write end closed, the parent's read() ends when the child dies
    // early and does not block for good.
    close(fds[1]);
    StartSeen seen;
    EXPECT_EQ(read(fds[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return seen;
}

// Directory order is unspecified, so the names are sorted to let callers compare whole lists and
// pick the first.
std::vector<std::string> setAsideFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind(KeyValueStore::kSetAsidePrefix, 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Each case starts from the same two whole generations, damages them, runs one start that saves
// language 5, checks the directory, and then starts once more.
TEST_F(KeyValueStoreTest, ADamagedFileFallsBackToThePreviousGenerationAndIsKeptAside) {
    enum class Finds { Current, Previous, Defaults };
    struct Case {
        std::string name;
        // Called with the paths of the current and the previous file, both already written.
        std::function<void(const std::string& current, const std::string& previous)> damage;
        Finds finds;
        int setAside;             // files this start moves aside
        bool unreadable = false;  // left as it is; the run keeps its values in memory only
        int nextLanguage = 5;     // what the start after finds (5: what the run saved)
    };
    const std::string newer = encodeStore(kNewer);
    // Builds a damage function that owns its bytes, since it runs long after the string passed in
    // is gone.
    const auto replaceWith = [](std::string bytes) {
        return [bytes](const std::string& current, const std::string&) { writeFile(current, bytes); };
    };
    const auto hugeFile = [](std::string head) {
        return [head](const std::string& current, const std::string&) {
            writeFile(current, head);
            // The shift is done in off_t: 4 << 30 is 4294967296, which does not fit a 32-bit int.
            // The file reads as zeros after the head, and a start that loaded it whole would need
            // 4 GiB of memory.
            ASSERT_EQ(truncate(current.c_str(), off_t{4} << 30), 0);  // sparse: no disk used
        };
    };
    // Two cases expect a nextLanguage other than 5, because nothing is saved while a file is
    // unreadable. With the current file locked, the start after it is unlocked finds 2. With junk
    // in the current file and the previous one locked, the junk is moved aside and the later start
    // finds 1.
    std::vector<Case> cases = {
        {"intact", [](auto&, auto&) {}, Finds::Current, 0},
        {"leftover temporary files",
         [](const std::string& current, const std::string& previous) {
             writeFile(current + ".tmp", "TFKV 1\n3\ni 8 1\nlangu");
             writeFile(previous + ".tmp", "TFKV");
         },
         Finds::Current, 0},
        {"unreadable", [](const std::string& current, auto&) { fs::permissions(current, fs::perms::none); },
         Finds::Previous, 0, true, 2},
        {"damaged, the previous generation unreadable",
         [](const std::string& current, const std::string& previous) {
             writeFile(current, "junk");
             fs::permissions(previous, fs::perms::none);
         },
         Finds::Defaults, 1, true, 1},
        {"missing, the previous generation whole",
         [](const std::string& current, auto&) { fs::remove(current); }, Finds::Previous, 0},
        {"4 GiB of zeros", hugeFile(""), Finds::Previous, 1},
        {"4 GiB behind a store header", hugeFile(kStoreHeader), Finds::Previous, 1},
        {"an intact store larger than any real one",
         replaceWith(encodeStore({{"language", StoreValue::ofInt(3)},
                                  {"junk", StoreValue::ofString(std::string(kMaxStoreFileBytes, 'x'))}})),
         Finds::Previous, 1},
        {"a directory",
         [](const std::string& current, auto&) {
             fs::remove(current);
             fs::create_directory(current);
         },
         Finds::Previous, 1},
        {"a named pipe",
         [](const std::string& current, auto&) {
             fs::remove(current);
             ASSERT_EQ(mkfifo(current.c_str(), 0644), 0);
         },
         Finds::Previous, 1},
        {"both generations damaged",
         [&](const std::string& current, const std::string& previous) {
             writeFile(current, newer.substr(0, 20));
             writeFile(previous, "junk");
         },
         Finds::Defaults, 2},
        {"damaged without a previous generation",
         [&](const std::string& current, const std::string& previous) {
             writeFile(current, "junk");
             fs::remove(previous);
         },
         Finds::Defaults, 1},
    };
    // Starts at 0, so the empty file is among the cuts; the whole file is not.
    for (size_t n = 0; n < newer.size(); ++n)
        cases.push_back({"cut to " + std::to_string(n) + " bytes", replaceWith(newer.substr(0, n)), Finds::Previous, 1});
    for (size_t i = 0; i < newer.size(); ++i) {
        std::string flipped = newer;
        // Flips the lowest bit only. In the header, for instance, the version digit '1' becomes
        // '0', which has to count as damage and not as a newer format.
        flipped[i] ^= 0x01;
        cases.push_back({"byte " + std::to_string(i) + " flipped", replaceWith(flipped), Finds::Previous, 1});
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const std::string current = data / KeyValueStore::kFileName;
        const std::string previous = data / KeyValueStore::kPreviousFileName;
        writeFile(previous, encodeStore(kOlder));
        writeFile(current, newer);
        c.damage(current, previous);
        std::error_code ec;
        // Notes kind, size and content before the start, to compare with what is set aside later.
        // The error code keeps a missing file from throwing. A pipe is not opened, since reading
        // it could block, and the 4 GiB files are not loaded.
        const bool regular = fs::is_regular_file(current, ec);
        const uintmax_t size = regular ? fs::file_size(current) : 0;
        const std::string before = regular && size <= kMaxStoreFileBytes * 2 ? readFile(current) : "";
        // The files whose permission bits the damage cleared; they are checked and unlocked again
        // after the run.
        std::vector<std::string> locked;
        for (const auto& f : {current, previous})
            if (fs::exists(f) && (fs::status(f).permissions() & fs::perms::all) == fs::perms::none) locked.push_back(f);

        StartSeen seen = c.unreadable ? startAndSaveAsAnotherUser(data.path()) : startAndSave(data.path());
        // Null stands for a start from defaults, where language reads 0 and yinsi_agree false.
        const StoreMap* startedFrom = c.finds == Finds::Current ? &kNewer : c.finds == Finds::Previous ? &kOlder : nullptr;
        EXPECT_EQ(seen.language, startedFrom ? startedFrom->at("language").number : 0);
        EXPECT_EQ(seen.agreed, startedFrom != nullptr);
        EXPECT_EQ(seen.persisting, !c.unreadable);
        // Errors are expected just when a file was moved aside or could not be read. A missing
        // current file with a whole previous one is taken over without any.
        EXPECT_EQ(seen.errors > 0, c.setAside > 0 || c.unreadable) << seen.errors << " errors";

        // Set aside whole, without being read, copied or replaced.
        auto aside = setAsideFiles(data.path());
        ASSERT_EQ(aside.size(), static_cast<size_t>(c.setAside));
        if (c.setAside > 0) {
            // When both generations were moved, the lowest name is expected to be the current
            // file, which is the one measured above.
            const std::string first = data / aside[0];
            // A directory or a pipe must be moved as what it is, not turned into a regular file.
            EXPECT_EQ(fs::is_regular_file(first), regular);
            if (regular) {
                EXPECT_EQ(fs::file_size(first), size);
            }
            if (!before.empty()) {
                EXPECT_EQ(readFile(first), before);
            }
        }
        // Holds for the leftovers planted by one of the cases as well as for those of the run
        // itself.
        EXPECT_FALSE(fs::exists(current + ".tmp"));
        EXPECT_FALSE(fs::exists(previous + ".tmp"));
        if (c.unreadable) {
            // Nothing written or replaced; readable again, the files hold what they held.
            for (const auto& f : locked) {
                EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms::none) << f;
                // Gives the rights back, so that the comparisons below and the next start can read
                // the file.
                fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
            }
            // The current file is absent here when it was junk and was moved aside, while the
            // locked one was the previous generation.
            if (fs::exists(current)) {
                EXPECT_EQ(readFile(current), before);
            }
            EXPECT_EQ(decodeStore(readFile(previous)), kOlder);
        } else {
            // The generation the run started from is now the previous one (none after defaults).
            if (startedFrom) {
                EXPECT_EQ(decodeStore(readFile(previous)), *startedFrom);
            } else {
                EXPECT_FALSE(fs::exists(previous));
            }
        }

        // The next start finds what the run saved, or, once readable again, what was there.
        LogCapture log;
        KeyValueStore next(data.path());
        EXPECT_EQ(next.getInt("language"), c.nextLanguage);
        // After a start from defaults the run saved language alone, so yinsi_agree is false next
        // time. The exception is the case that expects 1, where the unlocked older file supplies
        // it again.
        EXPECT_EQ(next.getBool("yinsi_agree"), startedFrom != nullptr || c.nextLanguage != 5);
        // Damage is reported by the start that meets it and not again by the next one.
        EXPECT_EQ(log.errors(), 0);
        EXPECT_EQ(setAsideFiles(data.path()).size(), static_cast<size_t>(c.setAside));
    }
}

// A store a later release of the game wrote is no damage: it stays exactly as it is, and a
// run of this release works in memory only (from the previous generation when that is one
// it can read), start after start.
TEST_F(KeyValueStoreTest, AStoreOfANewerFormatIsNamedSoAndLeftUntouched) {
    struct Case {
        const char* what;
        std::string current, previous;
        int language;  // what the run starts from
    };
    // Only the first line follows the known format. The rest is free text, so the version alone
    // must decide, before anything after it is parsed.
    const std::string later = "TFKV 2\n7\nwhatever a later release keeps\n";
    // An empty previous means that no such file is written. In the two-digit case substr(7)
    // removes "TFKV 2" and its line break, and the version must be read as 12, not as a 1 followed
    // by something else.
    const Case cases[] = {
        {"newer current, older previous", later, encodeStore(kOlder), 1},
        {"newer current, two-digit version", "TFKV 12\n" + later.substr(7), encodeStore(kOlder), 1},
        {"both newer", later, later + "(older)", 0},
        {"newer current, no previous", later, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data;
        const std::string current = data / KeyValueStore::kFileName;
        const std::string previous = data / KeyValueStore::kPreviousFileName;
        writeFile(current, c.current);
        if (!c.previous.empty()) writeFile(previous, c.previous);
        // The second start must find the same as the first: the 5 set below was kept in memory
        // only and is gone with its store.
        for (int start = 0; start < 2; ++start) {
            LogCapture log;
            KeyValueStore store(data.path());
            EXPECT_EQ(store.getInt("language"), c.language);
            EXPECT_FALSE(store.isPersisting());
            std::vector<std::string> told;  // warnings and errors
            for (const auto& [level, line] : LogCapture::lines())
                if (level >= LogLevel::Warning) told.push_back(line);
            // One message in all, even when both files are of a newer format, and it must not
            // speak of damage.
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("newer release"), std::string::npos) << told[0];
            EXPECT_EQ(told[0].find("damaged"), std::string::npos) << told[0];
            store.setInt("language", 5);
            EXPECT_EQ(store.getInt("language"), 5);  // in memory
            store.flush();
        }
        EXPECT_EQ(readFile(current), c.current);
        if (c.previous.empty()) {
            EXPECT_FALSE(fs::exists(previous));
        } else {
            EXPECT_EQ(readFile(previous), c.previous);
        }
        EXPECT_TRUE(setAsideFiles(data.path()).empty());
    }
}

TEST_F(KeyValueStoreTest, SetAsideFilesAreNumberedAndOnlyTheNewestAreKept) {
    // This name lies outside the numbered ones, so it must be neither counted nor removed when old
    // files are cleared away.
    writeFile(file() + ".corrupt", "kept by an older version");
    // Each round damages the file anew, and the start sets it aside under the next number. If
    // three were kept, rounds 1 to 5 would leave 3, 4 and 5.
    for (int i = 1; i <= KeyValueStore::kKeptAside + 2; ++i) {
        writeFile(file(), "junk " + std::to_string(i));
        KeyValueStore store(dir.path());
        // With no previous generation to fall back on, the default comes back. Nothing is set
        // either, so no store is written between the rounds.
        EXPECT_EQ(store.getInt("language", -1), -1);
    }
    std::vector<std::string> expected;
    for (int i = 3; i <= KeyValueStore::kKeptAside + 2; ++i) {  // the two oldest are gone
        expected.push_back(std::string(KeyValueStore::kSetAsidePrefix) + std::to_string(i));
        EXPECT_EQ(readFile(dir / expected.back()), "junk " + std::to_string(i));
    }
    EXPECT_EQ(setAsideFiles(dir.path()), expected);
    EXPECT_EQ(readFile(file() + ".corrupt"), "kept by an older version");
}

// In this format the header line is followed by the number of entries. Each entry gives its kind,
// key length and value length, then key and value without a gap: "i 8 1" is an int whose key
// "language" has 8 bytes and whose value "8" has 1. A checksum line ends the file.
TEST_F(KeyValueStoreTest, AFileFromAnEarlierReleaseLoadsAndGainsAPreviousGeneration) {
    // Byte for byte what the first release wrote: one file, no previous generation.
    const std::string earlier =
        "TFKV 1\n3\ni 8 1\nlanguage8\nb 10 1\nsound_flag0\nb 11 1\nyinsi_agree1\ncrc32 e11219b8\n";
    writeFile(file(), earlier);
    LogCapture log;
    {
        KeyValueStore store(dir.path());
        EXPECT_EQ(store.getInt("language"), 8);
        EXPECT_FALSE(store.getBool("sound_flag", true));
        EXPECT_TRUE(store.getBool("yinsi_agree"));
        store.setInt("language", 2);
    }
    EXPECT_EQ(log.errors(), 0);
    // The file the store was opened on has become the previous generation byte for byte, not
    // encoded anew.
    EXPECT_EQ(readFile(dir / KeyValueStore::kPreviousFileName), earlier);
    EXPECT_EQ(decodeStore(readFile(file()))->at("language").number, 2);
}

TEST_F(KeyValueStoreTest, AnUnwritableDataDirectoryIsLoggedOnceAndValuesLiveOnInMemory) {
    // A regular file in the place of a parent directory makes creation fail even for root, which
    // missing permissions would not.
    writeFile(dir / "plain-file", "x");
    LogCapture log;
    KeyValueStore store(dir / "plain-file/data");  // cannot be created under a file
    for (int i = 0; i < 5; ++i) {
        store.setInt("language", i);
        frames(1);
        store.flush();
    }
    EXPECT_FALSE(store.isPersisting());
    // Five rounds of changes and flushes fail, but the player's log must tell of it once only.
    EXPECT_EQ(log.errorsContaining("kept in memory"), 1);
    EXPECT_EQ(store.getInt("language"), 4);
}

// A store the game wrote on x86-64 (with numbers past 32 bits and text of high bytes added):
// every processor reads the same values from it and writes it back byte for byte.
TEST_F(KeyValueStoreTest, AStoreWrittenOnX86_64ReadsTheSameOnEveryProcessor) {
    const std::string written = readFile(fs::path(TEST_FIXTURE_DIR) / "store" / "x86_64.kv");
    std::string error;
    auto values = decodeStore(written, &error);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->size(), 25u);
    // 6000000000 is above 2^32, and -2147483649 below is one less than a 32-bit int can hold, so a
    // reader that went through 32 bits would change both.
    EXPECT_EQ(values->at("zz_int_beyond_32_bits"), StoreValue::ofInt(6000000000LL));
    EXPECT_EQ(values->at("zz_int_negative"), StoreValue::ofInt(-2147483649LL));
    EXPECT_EQ(values->at("zz_int_min"), StoreValue::ofInt(INT64_MIN));
    EXPECT_EQ(values->at("zz_text_high_bytes"),
              StoreValue::ofString("\xe7\x89\x99\xe4\xbb\x99\xe5\xa5\xb3 \xff\x80\n\x01"));
    EXPECT_EQ(values->at("zz_text_empty"), StoreValue::ofString(""));
    // Encoding the decoded values must give back the same bytes, which ties down the order of
    // entries and the spelling of numbers as well as the values.
    EXPECT_EQ(encodeStore(*values), written);

    writeFile(file(), written);
    KeyValueStore store(dir.path());
    EXPECT_TRUE(store.getBool("yinsi_agree"));
    EXPECT_TRUE(store.getBool("map3_open"));
    EXPECT_FALSE(store.getBool("collection4_open", true));
    EXPECT_EQ(store.getInt("language"), 2);
    EXPECT_EQ(store.getText("zz_int_beyond_32_bits"), "6000000000");
    EXPECT_EQ(store.getString("zz_text_high_bytes"), values->at("zz_text_high_bytes").text);
}

TEST(StoreFormat, RoundTripsAnyKeyAndValueBytes) {
    // Line breaks, zero bytes and a value that looks like a checksum line can be told from the
    // format's own text because each entry states its lengths first.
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
// random points; after every kill the file must hold one complete burst, and so must the
// previous generation kept beside it.
TEST(KeyValueStoreCrash, EveryReopenAfterAKillReadsOneCompleteBurst) {
    TempDir dir;
    const int kKeys = 20;
    // A new seed for each run varies the kill points; the trace shows it when a check fails. The
    // moment of a kill still depends on timing, so the seed alone does not repeat a run.
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The burst numbers found after the previous kill. They carry over between rounds because the
    // directory does, and neither may ever go down.
    int lastBurst = 0, lastKeptBurst = 0;
    int rounds = 0, cutWrites = 0, roundsWithPrevious = 0;
    for (; rounds < 40 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            KeyValueStore store(dir.path());
            // Goes on from the number on disk, so that burst numbers keep rising over the rounds
            // and a lost state shows as a step back.
            int burst = store.getInt("k0");
            for (;;) {
                ++burst;
                for (int k = 0; k < kKeys; ++k) store.setInt("k" + std::to_string(k), burst);
                store.setString("name", "burst " + std::to_string(burst));
                store.setBool("odd", burst % 2 == 1);
                // The end of the frame hands the whole burst over as one state; that is why a mix
                // of two bursts must never be found on disk.
                Director::getInstance()->stepFrame(1.0 / 60);
                // Waiting for the writer only at every fifth burst lets kills fall both into
                // writes that lag behind and right after finished ones.
                if (burst % 5 == 0) store.flush();
                char c = 1;
                // One byte per burst tells the parent how far the child is. The loop has no other
                // exit, so the child never returns into the test runner.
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
            // Turns false after 10 s of silence or when the pipe ends, which means that the writer
            // stopped before it was killed.
            alive = poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(alive) << "the writer stopped on its own";
        ASSERT_TRUE(WIFSIGNALED(status));

        // A temporary file left behind means the kill fell into a write. This has to be counted
        // before the store is opened below, as a start clears such leftovers.
        cutWrites += fs::exists(dir / (std::string(KeyValueStore::kFileName) + ".tmp"));
        LogCapture log;
        KeyValueStore store(dir.path());
        // A kill may cost the latest bursts but must not look like damage: no error is logged and
        // nothing is set aside.
        ASSERT_EQ(log.errors(), 0) << "round " << rounds;
        ASSERT_TRUE(setAsideFiles(dir.path()).empty());
        int burst = store.getInt("k0");
        // The generation kept beside the current one is always one whole, older burst.
        const std::string previous = dir / KeyValueStore::kPreviousFileName;
        if (fs::exists(previous)) {
            auto kept = decodeStore(readFile(previous));
            ASSERT_TRUE(kept) << "round " << rounds;
            int keptBurst = static_cast<int>(kept->at("k0").number);
            ASSERT_LE(keptBurst, burst);
            // Equal is allowed, since a round can be killed before it completes a new write.
            ASSERT_GE(keptBurst, lastKeptBurst);
            for (int k = 0; k < kKeys; ++k) ASSERT_EQ(kept->at("k" + std::to_string(k)).number, keptBurst);
            ASSERT_EQ(kept->at("name").text, "burst " + std::to_string(keptBurst));
            lastKeptBurst = keptBurst;
            ++roundsWithPrevious;
        }
        if (burst == 0) {
            // Reading 0 means that no burst was ever saved, which is acceptable only as long as no
            // earlier round found one.
            ASSERT_EQ(lastBurst, 0) << "a persisted state was lost";
            ASSERT_FALSE(store.has("name"));
        }
        // All keys must carry the number read from k0. One that differed would mean that parts of
        // two bursts were mixed.
        for (int k = 0; k < kKeys; ++k) ASSERT_EQ(store.getInt("k" + std::to_string(k)), burst) << "key " << k;
        if (burst > 0) {
            ASSERT_EQ(store.getString("name"), "burst " + std::to_string(burst));
            ASSERT_EQ(store.getBool("odd"), burst % 2 == 1);
        }
        ASSERT_GE(burst, lastBurst);
        lastBurst = burst;
    }
    // Guards against a run that proves nothing: too few rounds on a slow machine, no burst saved,
    // or no previous generation ever seen.
    EXPECT_GE(rounds, 5);
    EXPECT_GT(lastBurst, 0);
    EXPECT_GT(roundsWithPrevious, 0);
    RecordProperty("rounds", rounds);
    // Reported but not checked, because whether a kill falls into a write is a matter of chance.
    RecordProperty("kills_during_a_write", cutWrites);
}

}  // namespace
