/*
 * Plays effects through the plain AudioEngine and through SdlAudio, then checks what each reports
 * as playing and what it wrote to its event record. The fixture points the shared FileUtils at a
 * temporary root with one playable WAV and one that cannot be decoded, and puts the old root and
 * search paths back afterwards. Ids tie the calls together: playEffect hands one out, stopEffect
 * takes it, and getPlaying and getRecord report by it. Whether a record is kept is a static
 * setting, so it carries over from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ServicesSupport.h"
#include "TestSupport.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::TempDir;
using enginetest::writeFile;

namespace {

// A mono 16-bit WAV of silence, long enough to be still playing while a test looks.
std::string makeWav(int samples) {
    // Appends v with its least significant byte first, as RIFF wants whatever the host's own
    // order: 22050 is 0x5622, so four bytes of it go out as 22 56 00 00.
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    std::string w = "RIFF";
    // The RIFF size leaves out the 8 bytes before WAVE: 4 for that word, 24 for the fmt chunk and
    // 8 for the data chunk's header make 36, plus two bytes a sample.
    le(w, 36 + samples * 2, 4);
    w += "WAVEfmt ";
    le(w, 16, 4);
    le(w, 1, 2);      // PCM
    le(w, 1, 2);      // mono
    le(w, 22050, 4);  // rate
    le(w, 44100, 4);  // bytes per second
    le(w, 2, 2);
    le(w, 16, 2);
    w += "data";
    le(w, samples * 2, 4);
    w += std::string(samples * 2, '\0');
    return w;
}

class AudioTest : public enginetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        fu = FileUtils::getInstance();
        // Saved before anything is changed, since FileUtils is shared with the tests that run
        // after this one.
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        fu->setResourceRoot(res.path());
        fu->clearSearchPaths();
        // Lets a test name a file without its directory: click_btn.wav is found as
        // sound/click_btn.wav.
        fu->addSearchPath("sound");
        writeFile(res / "sound/click_btn.wav", makeWav(22050 * 5));
        writeFile(res / "sound/broken.wav", "RIFF but nothing a decoder wants");
    }
    void TearDown() override {
        fu->setResourceRoot(savedRoot);
        fu->clearSearchPaths();
        for (const auto& p : savedPaths) fu->addSearchPath(p);
        SceneTest::TearDown();
    }
    FileUtils* fu = nullptr;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    TempDir res;
};

TEST_F(AudioTest, TheHeadlessBackendRecordsStartsAndStopsOnGameTime) {
    AudioEngine audio;
    // Thirty frames are half a second of game time, so the starts fall at 0.5 and 1.0 and the
    // stops, 120 frames in, at 2.0.
    frames(30);
    int a = audio.playEffect("click_btn.wav");
    frames(30);
    int b = audio.playEffect("click_btn.wav");
    EXPECT_NE(a, AudioEngine::kNoEffect);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio.getPlaying().size(), 2u);
    frames(60);
    audio.stopAllEffects();
    audio.stopAllEffects();  // nothing left to stop: harmless, nothing recorded
    const auto& r = audio.getRecord();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].kind, SoundEvent::Kind::Started);
    EXPECT_EQ(r[0].name, "click_btn.wav");
    EXPECT_NEAR(r[0].time, 0.5, 1e-9);
    EXPECT_EQ(r[1].id, b);
    EXPECT_NEAR(r[1].time, 1.0, 1e-9);
    EXPECT_EQ(r[2].kind, SoundEvent::Kind::Stopped);
    EXPECT_EQ(r[3].kind, SoundEvent::Kind::Stopped);
    EXPECT_NEAR(r[3].time, 2.0, 1e-9);
    EXPECT_TRUE(audio.getPlaying().empty());

    audio.setBackgroundMusicVolume(0);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    // Volumes are held to the range 0 to 1, so 3 reads back as 1.
    audio.setBackgroundMusicVolume(3);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
}

// A game that plays all day keeps no record unless a reader asked for one, and a kept record
// holds only the newest events.
TEST_F(AudioTest, TheRecordIsKeptOnlyWhenAskedForAndThenBounded) {
    AudioEngine audio;
    AudioEngine::setRecordKept(false);
    for (int i = 0; i < 100; ++i) audio.stopEffect(audio.playEffect("click_btn.wav"));
    EXPECT_TRUE(audio.getRecord().empty());
    // Static, so it must be on again before this test ends: the other tests read records without
    // asking for them.
    AudioEngine::setRecordKept(true);
    const int plays = static_cast<int>(AudioEngine::kMaxRecord);  // two events each
    int last = AudioEngine::kNoEffect;
    for (int i = 0; i < plays; ++i) audio.stopEffect(last = audio.playEffect("click_btn.wav"));
    ASSERT_EQ(audio.getRecord().size(), AudioEngine::kMaxRecord);
    EXPECT_EQ(audio.getRecord().back().id, last);
    EXPECT_EQ(audio.getRecord().back().kind, SoundEvent::Kind::Stopped);
    // Half the plays survive, as each leaves a start and a stop. With a bound of 8, eight plays
    // make 16 events and the newest 8 belong to the last four ids, so the front one is last - 3.
    // This counts on ids rising by one a play and on an even bound.
    EXPECT_EQ(audio.getRecord().front().id, last - plays / 2 + 1);
}

TEST_F(AudioTest, AMissingFilePlaysNothingAndIsLoggedOnce) {
    AudioEngine audio;
    LogCapture log;
    EXPECT_EQ(audio.playEffect("nope.mp3"), AudioEngine::kNoEffect);
    EXPECT_EQ(audio.playEffect("nope.mp3"), AudioEngine::kNoEffect);
    EXPECT_EQ(audio.playEffect("../escape.mp3"), AudioEngine::kNoEffect);
    // Two failed plays of the same name give one error, so a game that retries every frame does
    // not flood the log.
    EXPECT_EQ(log.errorsContaining("nope.mp3"), 1);
    EXPECT_TRUE(audio.getRecord().empty());
    audio.stopEffect(12345);  // unknown ids are ignored
}

TEST_F(AudioTest, TheGameSeesTheInstalledBackend) {
    auto* fallback = AudioEngine::getInstance();
    ASSERT_NE(fallback, nullptr);
    auto mine = std::make_unique<AudioEngine>();
    auto* raw = mine.get();
    // Ownership moves to AudioEngine here; raw only watches, and is not used once another instance
    // is set.
    AudioEngine::setInstance(std::move(mine));
    EXPECT_EQ(AudioEngine::getInstance(), raw);
    AudioEngine::getInstance()->playEffect("click_btn.wav");
    EXPECT_EQ(raw->getRecord().size(), 1u);
    // Installing null does not leave the game without audio: getInstance still has an engine to
    // give.
    AudioEngine::setInstance(nullptr);
    EXPECT_NE(AudioEngine::getInstance(), nullptr);
}

TEST_F(AudioTest, TheMixerBackendPlaysABurstAndRefusesUndecodableFilesOnce) {
    // The final 0 keeps a driver already chosen in the environment; otherwise SDL's dummy driver
    // lets the mixer run without a sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto audio = SdlAudio::create();
    if (!audio) GTEST_SKIP() << "no audio driver";
    std::vector<int> ids;
    for (int i = 0; i < SdlAudio::kChannels + 8; ++i) ids.push_back(audio->playEffect("click_btn.wav"));
    for (int id : ids) EXPECT_NE(id, AudioEngine::kNoEffect);
    // One event a play: an effect pushed off its channel by a newer one adds no Stopped event.
    EXPECT_EQ(audio->getRecord().size(), ids.size());
    // The oldest gave way to the last eight; every channel is busy with the newest.
    EXPECT_EQ(audio->getPlaying().size(), static_cast<size_t>(SdlAudio::kChannels));
    EXPECT_EQ(audio->getPlaying().count(ids.back()), 1u);
    audio->stopAllEffects();
    EXPECT_TRUE(audio->getPlaying().empty());

    LogCapture log;
    EXPECT_EQ(audio->playEffect("broken.wav"), AudioEngine::kNoEffect);
    EXPECT_EQ(audio->playEffect("broken.wav"), AudioEngine::kNoEffect);
    EXPECT_EQ(log.errorsContaining("broken.wav"), 1);
    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
}

// An activity paused: what sounds is held (the mixer's channels still hold it), nothing new
// starts, and after resume both go on.
TEST_F(AudioTest, PausedTheMixerHoldsWhatSoundsAndStartsNothing) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto audio = SdlAudio::create();
    if (!audio) GTEST_SKIP() << "no audio driver";
    int held = audio->playEffect("click_btn.wav");
    ASSERT_NE(held, AudioEngine::kNoEffect);
    audio->pause();
    // Pauses do not add up: the single resume below undoes both.
    audio->pause();
    EXPECT_TRUE(audio->isPaused());
    EXPECT_EQ(audio->playEffect("click_btn.wav"), AudioEngine::kNoEffect);
    EXPECT_EQ(audio->getPlaying().count(held), 1u);
    // Only the held effect's start is there; the play refused during the pause left no event.
    EXPECT_EQ(audio->getRecord().size(), 1u);
    audio->resume();
    EXPECT_FALSE(audio->isPaused());
    EXPECT_EQ(audio->getPlaying().count(held), 1u);
    EXPECT_NE(audio->playEffect("click_btn.wav"), AudioEngine::kNoEffect);
    audio->stopAllEffects();
}

}  // namespace
