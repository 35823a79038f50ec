#include "engine/driver/Driver.h"

#include <cstdio>
#include <iostream>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/driver/Records.h"
#include "engine/driver/Script.h"
#include "engine/driver/Facts.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/HttpClient.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Settings.h"
#include "engine/scene/Label.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"

namespace engine::driver {

namespace {

constexpr int kDefaultHeadlessFrames = 120;

// Scripts step the backend without drawing; a frame is drawn only for a screenshot.
class HeadlessTarget : public ScriptTarget {
public:
    explicit HeadlessTarget(HeadlessBackend& backend) : backend_(backend) {}
    void step() override { backend_.step(); }
    bool shot(const std::string& path) override {
        backend_.draw();
        return backend_.saveScreenshot(path);
    }

private:
    HeadlessBackend& backend_;
};

int runHeadless(const Options& o, Records& records) {
    HeadlessBackend backend(o.windowSize());
    if (!backend.isReady()) return 1;
    if (o.safeArea) Director::getInstance()->setSafeAreaRect(*o.safeArea);
    if (!backend.launch()) {
        std::fprintf(stderr, "toothfairy: the application did not launch\n");
        return 1;
    }
    int status = 0;
    auto* director = Director::getInstance();
    if (!o.script.empty()) {
        HeadlessTarget target(backend);
        ScriptRunner runner(target, records, std::cout);
        ScriptResult result = runner.runFile(o.script);
        std::cout << summaryLine(result) << std::endl;
        if (result.failed > 0) status = 1;
    } else {
        int frames = o.frames < 0 ? kDefaultHeadlessFrames : o.frames;
        for (int i = 0; i < frames && !director->isEnding(); ++i) backend.step();
        std::printf("toothfairy: ran %lu frames, %.3f s of game time\n", director->getFrameCount(),
                    director->getGameTime());
    }
    if (!o.screenshot.empty()) {
        backend.draw();
        if (!backend.saveScreenshot(o.screenshot)) {
            std::fprintf(stderr, "toothfairy: cannot write the screenshot '%s'\n", o.screenshot.c_str());
            status = 1;
        }
    }
    director->reset();
    return status;
}

}  // namespace

int run(const Options& o, ApplicationDelegate& delegate) {
    setCurrent(o);
    if (o.seed) seedRandom(*o.seed);
    // The store condition reads the game's store (opened in the settings' data directory).
    facts::setStoreReader([](const std::string& key) { return KeyValueStore::getInstance()->getText(key); });
    // Listening starts before launch: the first host calls come from the game's start-up.
    Records records;
    if (!o.hostLog.empty() && !records.openHostLog(o.hostLog)) {
        std::fprintf(stderr, "toothfairy: cannot open the host log '%s'\n", o.hostLog.c_str());
        return 1;
    }
    auto* app = Application::getInstance();
    app->setDelegate(&delegate);
    int status = 0;
    // A script always runs on fixed steps, so it needs the headless backend.
    if (o.headless || !o.script.empty() || !WindowBackend::displayAvailable()) {
        status = runHeadless(o, records);
    } else {
        if (o.safeArea) Director::getInstance()->setSafeAreaRect(*o.safeArea);
        WindowBackend window(o.windowSize(), "My Game");
        // A person hears the effects; without an audio device the silent recorder stays.
        if (auto audio = SdlAudio::create()) AudioEngine::setInstance(std::move(audio));
        status = window.run(o.screenshot, o.frames);
        Director::getInstance()->reset();
        AudioEngine::setInstance(nullptr);  // close the device while SDL is still up
    }
    app->setDelegate(nullptr);
    return status;
}

int main(int argc, const char* const* argv, ApplicationDelegate& game, ApplicationDelegate* demo) {
    Options options;
    std::string error;
    Settings* settings = Settings::getInstance();
    if (!loadCommandLine(argc, argv, *settings, options, error)) {
        std::fprintf(stderr, "toothfairy: %s\n%s", error.c_str(), usage());
        return 2;
    }
    if (options.demoScene && !demo) {
        std::fprintf(stderr, "toothfairy: this build has no demo scene\n");
        return 2;
    }
    settings->apply();
    Label::setDefaultFontPaths(settings->getFontPaths());
    int status = run(options, options.demoScene ? *demo : game);
    // Quitting: pending transfers are cancelled (the store flushes itself at exit).
    HttpClient::destroyInstance();
    return status;
}

}  // namespace engine::driver
