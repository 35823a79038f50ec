// The saved keys across restarts, the language number and its table, the sound switch, and
// the stock effects.
#include <set>

#include "engine/bridge/JavaBridge.h"
#include "engine/core/Random.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/ParticleSystem.h"
#include "game/framework/SavedKeys.h"
#include "game/stage/BrixEffectManager.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using namespace game;

namespace {

class SavedStateTest : public gametest::GameTest {
protected:
    static LanguageManager* language() { return LanguageManager::getInstance(); }
    // The first entry's text of the loaded table: the language's name of the game.
    static std::string tableTitle() {
        // An unloaded table is empty, and the check keeps table[0] from reading past its end;
        // tests then see an empty title.
        const auto& table = language()->getLanguageTable();
        return table.empty() ? "" : table[0]["text"].asString();
    }
    // Keeps the names in the order the effects began and passes over other kinds of sound event. A
    // request dropped while sound is off leaves nothing here.
    std::vector<std::string> started() const {
        std::vector<std::string> out;
        for (auto& e : AudioEngine::getInstance()->getRecord())
            if (e.kind == SoundEvent::Kind::Started) out.push_back(e.name);
        return out;
    }
};

TEST_F(SavedStateTest, FileNamesOfTheLanguages) {
    EXPECT_EQ(LanguageManager::getFileName(LANGUAGE_EYU), "language/language_eyu.xml");
    EXPECT_EQ(LanguageManager::getFileName(LANGUAGE_TAIYU), "language/language_taiyu.xml");
    // Numbers outside the languages do not fail: they give a name with no language part, and no
    // file has that name.
    EXPECT_EQ(LanguageManager::getFileName(13), "language/language_.xml");
    EXPECT_EQ(LanguageManager::getFileName(-1), "language/language_.xml");
    // Every language has its file, and each is a table of its own.
    std::set<std::string> titles;
    // The titles go into a set, so two numbers that loaded the same file, or a table left over
    // from the language before, would make it smaller than 12.
    for (int n = LANGUAGE_ZHONGWEN; n <= LANGUAGE_TAIYU; ++n) {
        language()->setLanguage(n);
        EXPECT_FALSE(language()->getLanguageTable().empty()) << n;
        titles.insert(tableTitle());
    }
    EXPECT_EQ(titles.size(), 12u);
    // A value without a file is kept, with an empty table.
    language()->setLanguage(13);
    EXPECT_EQ(language()->getLanguage(), 13);
    EXPECT_TRUE(language()->getLanguageTable().empty());
}

TEST_F(SavedStateTest, SavedLanguageLoadsWithoutAskingTheHost) {
    int asked = 0;
    host.registerString("getLanguage", [&] {
        ++asked;
        return "2";
    });
    // 8 is LANGUAGE_EYU and differs from the host's answer 2, so the result tells which of the two
    // sources was used.
    store->setInt("language", 8);
    BrixLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(language()->getLanguage(), LANGUAGE_EYU);
    EXPECT_EQ(tableTitle(), "Зубная фея");
    EXPECT_EQ(asked, 0);
}

TEST_F(SavedStateTest, FirstStartTakesTheHostsLanguageAndSavesIt) {
    int asked = 0;
    host.registerString("getLanguage", [&] {
        ++asked;
        return "2";
    });
    // With no saved language the host is asked once, and its answer, a text, is turned into the
    // number: "2" becomes LANGUAGE_YINGYU.
    BrixLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(language()->getLanguage(), LANGUAGE_YINGYU);
    EXPECT_EQ(tableTitle(), "Tooth Fairy");
    // Reading alone saves nothing. The host's choice reaches the store with onWriteLocal(), and
    // from then on a start takes it from there.
    EXPECT_FALSE(store->has("language"));
    BrixLocalManager::getInstance()->onWriteLocal();
    restart();
    // The fallback of -1 is no language, so a missing key cannot pass for the saved 2.
    EXPECT_EQ(store->getInt("language", -1), 2);
    BrixLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(language()->getLanguage(), LANGUAGE_YINGYU);
}

TEST_F(SavedStateTest, WithoutTheHostMethodTheLanguageStaysChinese) {
    BrixLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(language()->getLanguage(), LANGUAGE_ZHONGWEN);
    // The language number has its starting value, but no table was loaded for it. After the write
    // and restart the same number comes from the store, and this time its table is loaded too.
    EXPECT_TRUE(language()->getLanguageTable().empty());
    BrixLocalManager::getInstance()->onWriteLocal();
    restart();
    BrixLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(language()->getLanguage(), LANGUAGE_ZHONGWEN);
    EXPECT_EQ(tableTitle(), "牙仙子");
}

TEST_F(SavedStateTest, HostAnswersThatAreNoLanguageLeaveItAsItIs) {
    // The last answer depends on how the text is parsed: with the base taken from the prefix, "
    // 0x5" would be 5, a real language, while a decimal reading stops at the x and gives 0, the
    // same as "0".
    for (const char* answer : {"0", "abc", "", " 0x5"}) {
        int asked = 0;
        // The callback refers to this round's counter and answer, so it has to be registered anew
        // in each round, before LANGUAGE_DEVICE asks.
        host.registerString("getLanguage", [&] {
            ++asked;
            return answer;
        });
        // French is set first as a marker: falling back to some default instead of leaving things
        // alone would change the number or the title.
        language()->setLanguage(LANGUAGE_FAYU);
        language()->setLanguage(LANGUAGE_DEVICE);
        EXPECT_EQ(asked, 1) << '"' << answer << '"';
        EXPECT_EQ(language()->getLanguage(), LANGUAGE_FAYU) << '"' << answer << '"';
        EXPECT_EQ(tableTitle(), "La Fée des Dents");
    }
}

TEST_F(SavedStateTest, SavedValuesOutOfTheirRangeReadAsTheirDefaults) {
    struct Case {
        const char* key;
        StoreValue stored;
        int reads;  // the value the owner is given (0/1 for a flag)
    };
    // A value counts if its type and range fit, not if its text would. The string "3" is no
    // language, so the host's 2 is used, and the string "false" leaves sound at its default, on.
    // For flags the integers 0 and 1 are accepted; 7, -1 and 2 give the default.
    const Case cases[] = {
        {"language", StoreValue::ofInt(-7), LANGUAGE_YINGYU},  // 0: the host is asked and answers 2
        {"language", StoreValue::ofInt(13), LANGUAGE_YINGYU},
        {"language", StoreValue::ofInt(INT32_MIN), LANGUAGE_YINGYU},
        {"language", StoreValue::ofString("3"), LANGUAGE_YINGYU},
        {"language", StoreValue::ofInt(LANGUAGE_TAIYU), LANGUAGE_TAIYU},
        {"sound_flag", StoreValue::ofInt(7), 1},
        {"sound_flag", StoreValue::ofInt(0), 0},
        {"sound_flag", StoreValue::ofString("false"), 1},
        {"collection1_open", StoreValue::ofInt(-1), 0},
        {"collection1_open", StoreValue::ofInt(1), 1},
        {"yinsi_agree", StoreValue::ofInt(2), 0},
        {"yinsi_agree", StoreValue::ofBool(true), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.stored.type == StoreValue::Type::String
                                                        ? '"' + c.stored.text + '"'
                                                        : std::to_string(c.stored.number)));
        // The store outlives restart(), so keys written by earlier rows are still in it. Each row
        // overwrites its own key and checks that one alone.
        restart();
        host.registerString("getLanguage", [] { return "2"; });
        // Stored through the setter of the row's type, so that a key can hold a type its owner
        // does not expect.
        switch (c.stored.type) {
            case StoreValue::Type::Int: store->setInt(c.key, static_cast<int>(c.stored.number)); break;
            case StoreValue::Type::Bool: store->setBool(c.key, c.stored.number != 0); break;
            case StoreValue::Type::String: store->setString(c.key, c.stored.text); break;
        }
        BrixLocalManager::getInstance()->onReadLocal();
        const std::string key = c.key;
        if (key == "language") {
            EXPECT_EQ(language()->getLanguage(), c.reads);
            EXPECT_FALSE(language()->getLanguageTable().empty());
        } else if (key == "sound_flag") {
            EXPECT_EQ(BrixSoundManager::getInstance()->getSoundFlag(), c.reads == 1);
        } else if (key == "collection1_open") {
            EXPECT_EQ(CollectionManager::getInstance()->getCollect(1).open, c.reads == 1);
        } else {
            EXPECT_EQ(savedkeys::getYinSiAgree(), c.reads == 1);
        }
        // What is written back is in range.
        BrixLocalManager::getInstance()->onWriteLocal();
        if (key != "yinsi_agree") {
            // Written back, flags have become real booleans: the integer 0 stored for sound_flag
            // returns as "false", and the integer 1 of collection1_open as "true". The language
            // returns as a plain number.
            EXPECT_EQ(store->getText(key), key == "language" ? std::to_string(c.reads) : (c.reads ? "true" : "false"));
        }
    }
}

TEST_F(SavedStateTest, EmptyStoreGivesTheDefaults) {
    BrixLocalManager::getInstance()->onReadLocal();
    EXPECT_TRUE(BrixSoundManager::getInstance()->getSoundFlag());
    EXPECT_FALSE(savedkeys::getYinSiAgree());
    BrixData* data = BrixData::getInstance();
    // The defaults are not all zero: two of these items start at 1, so a getter falling back to 0
    // for every key would be caught here.
    EXPECT_EQ(data->getDressXieZi(), 1);
    EXPECT_EQ(data->getDressTouShi(), 0);
    EXPECT_EQ(data->getBoxHeZi(), 0);
    EXPECT_EQ(data->getMoFaBangBaoShi(), 1);
    EXPECT_EQ(data->getYaoShi(), 0);
    EXPECT_FALSE(data->getFirstHome());
    EXPECT_TRUE(data->getAppList().empty());
}

TEST_F(SavedStateTest, SoundSwitchIsSavedAndSurvivesARestart) {
    auto* sound = BrixSoundManager::getInstance();
    // The language has to be read before the sound is switched. onStopSound() writes the other
    // keys from memory too, and would replace the stored 5 with whatever language was current.
    store->setInt("language", 5);
    BrixLocalManager::getInstance()->onReadLocal();
    sound->onStopSound();
    // The fallback is the opposite of the expected value, here and after onPlaySound(), so a key
    // that was never written fails the check.
    EXPECT_FALSE(store->getBool("sound_flag", true));
    EXPECT_EQ(store->getInt("language", 0), 5);  // written together with the rest
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), 0);
    restart();
    BrixLocalManager::getInstance()->onReadLocal();
    EXPECT_FALSE(BrixSoundManager::getInstance()->getSoundFlag());
    BrixSoundManager::getInstance()->onPlaySound();
    EXPECT_TRUE(store->getBool("sound_flag", false));
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), 1);
}

TEST_F(SavedStateTest, EffectsPlayOnlyWhileSoundIsOn) {
    // The effects are requested by bare file name, so the folder must be on the search path before
    // the first one plays.
    FileUtils::getInstance()->addSearchPath("sound");
    auto* sound = BrixSoundManager::getInstance();
    auto* audio = AudioEngine::getInstance();
    sound->onPlayEffect("click_btn.mp3");
    EXPECT_EQ(started(), (std::vector<std::string>{"click_btn.mp3"}));
    EXPECT_EQ(audio->getPlaying().size(), 1u);
    // Turning sound off also ends effects already playing, not just later requests.
    sound->onStopSound();
    EXPECT_TRUE(audio->getPlaying().empty());
    sound->onPlayEffect("dress.mp3");
    sound->onPlaySound();
    EXPECT_EQ(started().size(), 1u);  // the request made while off is not brought back
    EXPECT_TRUE(audio->getPlaying().empty());
    sound->onPlayEffect("dress.mp3");
    EXPECT_EQ(started().back(), "dress.mp3");
    sound->onStopAllEffect();
    EXPECT_TRUE(audio->getPlaying().empty());
}

TEST_F(SavedStateTest, AfterAdvertMusicComesBackOnlyWithSoundOn) {
    auto* sound = BrixSoundManager::getInstance();
    auto* audio = AudioEngine::getInstance();
    // The volume is set to 0 by hand, and onPlayBgSoundAD() is then called twice with nothing but
    // the flag changed in between. With the flag off it must leave the volume alone.
    sound->setSoundFlag(false);
    audio->setBackgroundMusicVolume(0);
    sound->onPlayBgSoundAD();
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0);
    sound->setSoundFlag(true);
    sound->onPlayBgSoundAD();
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1);
}

// Runs a bare scene of its own, without launching the game, so that the nodes added to it are the
// ones the frames drive.
class EffectTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        // The reference is dropped before the base class cleans up. Left to the member's own
        // destructor, the scene would be released after TearDown() had finished.
        scene = nullptr;
        GameTest::TearDown();
    }
    RefPtr<Scene> scene;
};

TEST_F(EffectTest, PopPeaksAtOneFifthMoreAndComesBack) {
    auto node = Node::create();
    // A start other than 1 shows that the effect is relative to the node's own scale: the peak is
    // 0.5 x 1.2 = 0.6, not 1.2.
    node->setScale(0.5f);
    scene->addChild(node);
    BrixEffectManager::getInstance()->playToBigToSmall(node);
    // Twelve frames at 60 a second are 0.2 s for the way up, and the loop below runs the same
    // again for the way down.
    frames(12);
    EXPECT_FLOAT_EQ(node->getScale(), 0.6f);
    float most = 0;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        most = std::max(most, node->getScale());
    }
    EXPECT_LT(most, 0.6f);  // the second half only comes down (after its small overshoot below)
    EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectTest, GrowInStartsFromNothing) {
    auto node = Node::create();
    node->setScale(2);
    scene->addChild(node);
    BrixEffectManager::getInstance()->playBySmallToBig(node);
    // Zero at once, before a frame has run, so the node is not drawn at full size first. Its scale
    // of 2 is remembered as the target.
    EXPECT_EQ(node->getScale(), 0);
    frames(29);
    EXPECT_GT(node->getScale(), 2);  // the back-out overshoot
    // The 30th frame, at 0.5 s, lands exactly on the old scale; one frame earlier it is still
    // above it.
    frames(1);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
}

}  // namespace

namespace {

TEST_F(EffectTest, DecorationSparkleIsOneOfThreeBurstsWithItsChime) {
    FileUtils::getInstance()->addSearchPath("particle");
    FileUtils::getInstance()->addSearchPath("sound");
    auto* effects = BrixEffectLayer::getInstance();
    // The effect layer is a shared instance. It has to hang in the running scene, or the bursts
    // would not be driven and would never finish.
    scene->addChild(effects);
    auto parent = Node::create();
    parent->setPosition(100, 200);
    scene->addChild(parent);
    auto item = Node::create();
    // The burst belongs to the layer and not to the item, so the item's place is converted through
    // its parent: 100 + 10 and 200 + 20 give (110, 220).
    item->setPosition(10, 20);
    parent->addChild(item);

    seedRandom(3);
    std::set<std::string> pictures;
    // Thirty draws from a fixed seed, enough for all three pictures to turn up in the same way on
    // each run.
    for (int i = 0; i < 30; ++i) BrixEffectManager::getInstance()->addDressUpPar(item);
    ASSERT_EQ(effects->getChildrenCount(), 30u);
    for (auto& child : effects->getChildren()) {
        auto* particle = dynamic_cast<ParticleSystem*>(child.get());
        ASSERT_NE(particle, nullptr);
        pictures.insert(particle->getConfig().textureFileName);
        EXPECT_EQ(particle->getPosition(), Vec2(110, 220));  // the item's place in the window
        EXPECT_FLOAT_EQ(particle->getScale(), BrixScreenManager::getScreenSmallScale(680, 1024));
    }
    EXPECT_EQ(pictures, (std::set<std::string>{"sanhua_heart.png", "sanhua_petal.png", "sanhua_star.png"}));
    size_t chimes = 0;
    for (auto& e : AudioEngine::getInstance()->getRecord())
        if (e.kind == SoundEvent::Kind::Started && e.name == "dress.mp3") ++chimes;
    EXPECT_EQ(chimes, 30u);

    // Played out, the bursts leave the layer: a child tapping on and on piles up nothing.
    long nodes = Node::liveCount();
    // Counted while the 30 bursts are alive. A fall of exactly 30 shows that they were freed and
    // not just taken off the layer.
    seconds(5);
    EXPECT_EQ(effects->getChildrenCount(), 0u);
    EXPECT_EQ(Node::liveCount(), nodes - 30);
    // The shared layer is taken off again, so it does not stay a child of a scene that TearDown()
    // lets go.
    effects->removeFromParent();
}

}  // namespace
