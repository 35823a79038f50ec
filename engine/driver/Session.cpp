/*
 * Takes one game from launch to teardown, on fixed headless steps or in a window. The constructor
 * applies the options and picks the backend, start() builds and launches it, step() is called
 * until it returns false, and finish() reports the outcome and takes everything down. status_
 * carries the result between them, while started_, finished_, paused_ and surface_ decide which
 * calls have an effect. Touches, the back key and the activity's comings and goings are passed on
 * to the shared Director, Application and AudioEngine.
 */
#include "engine/driver/Session.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Numbers.h"
#include "engine/core/Random.h"
#include "engine/driver/Facts.h"
#include "engine/driver/Records.h"
#include "engine/driver/Sampler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/io/AudioEngine.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture.h"

namespace engine::driver {

namespace {

// Used when no frame count is given and no script runs: 2 s of game time at 1/60 s a step.
constexpr int kDefaultHeadlessFrames = 120;

// One headless step; with samples asked for, the frames that are sampled are drawn too.
void headlessStep(HeadlessBackend& backend, Sampler* sampler) {
    backend.step();
    if (!sampler) return;
    Director* director = Director::getInstance();
    // Drawing goes in as a callback, so a step costs no drawing unless the sampler asks for it.
    sampler->afterFrame(director->getFrameCount(), director->getGameTime(), [&] { backend.draw(); });
}

// Scripts step the backend without drawing; a frame is drawn only for a screenshot.
class HeadlessTarget : public ScriptTarget {
public:
    // Keeps a reference and a bare pointer, so the backend and the sampler must outlive it;
    // `sampler` may be null.
    HeadlessTarget(HeadlessBackend& backend, Sampler* sampler, std::string drawsDir)
        : backend_(backend), sampler_(sampler), drawsDir_(std::move(drawsDir)) {}
    void step() override { headlessStep(backend_, sampler_); }
    void draw() override { backend_.draw(); }
    bool shot(const std::string& path) override {
        // Steps do not draw, so without this the picture would not show the current frame.
        backend_.draw();
        return backend_.saveScreenshot(path);
    }
    void startRecording() override {
        // An empty folder name means that no recording was asked for. The three recording calls
        // make the same test, so the backend sees all of them or none.
        if (!drawsDir_.empty()) backend_.startRecording();
    }
    void endRecordedFrame() override {
        if (!drawsDir_.empty()) backend_.endRecordedFrame();
    }
    std::string saveDraw(const std::string& name) override {
        if (drawsDir_.empty()) return {};
        // The name becomes a file name in the folder, nothing more.
        bool plain = !name.empty() && name[0] != '.' && name.size() <= 100;
        // The cast is needed because isalnum is undefined for negative char values. A slash fails
        // here and a leading dot fails above, so `level-1.a` passes while `../x` and `a/b` do not.
        for (char c : name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.');
        if (!plain) {
            backend_.dropRecordedDraw();  // else the recording would go on to the next measure
            return "the name must be letters, digits, '_', '-' or '.'";
        }
        std::error_code ec;
        // An error here is not reported by itself; the answer depends on whether the save below
        // works.
        std::filesystem::create_directories(drawsDir_, ec);
        std::string error;
        if (!backend_.saveRecordedDraw((std::filesystem::path(drawsDir_) / (name + ".draws")).string(), error))
            return error;
        return {};
    }

private:
    HeadlessBackend& backend_;
    Sampler* sampler_;
    std::string drawsDir_;
};

}  // namespace

// Members stand after the ones they refer to: the target uses the backend and the sampler, the
// script uses the target and the records. Destruction runs in reverse order, so keep this order
// when adding one.
struct Session::Impl {
    // Only a script reads the records back; without one nothing is kept in memory.
    explicit Impl(bool scripted) : records(scripted) {}
    // Listening starts before launch: the first host calls come from the game's start-up.
    Records records;
    std::unique_ptr<HeadlessBackend> headless;
    std::unique_ptr<Sampler> sampler;
    std::unique_ptr<HeadlessTarget> target;
    std::unique_ptr<ScriptRunner> script;
    std::unique_ptr<WindowBackend> window;
};

Session::Session(const Options& options, ApplicationDelegate& delegate)
    : options_(options), delegate_(delegate), impl_(std::make_unique<Impl>(!options.script.empty())) {
    setCurrent(options_);
    // Tests whether a seed is present, not its value, so a seed of 0 is applied too.
    if (options_.seed) seedRandom(*options_.seed);
    if (options_.memoryClassMb > 0) setMemoryClassMb(options_.memoryClassMb);
    // The store condition reads the game's store (opened in the settings' data directory).
    facts::setStoreReader([](const std::string& key) { return KeyValueStore::getInstance()->getText(key); });
    // A script always runs on fixed steps, so it needs the headless backend.
    headless_ = options_.headless || options_.windowRenderer || scripted() || !WindowBackend::displayAvailable();
}

// Covers a caller that never called finish(); after an earlier call this does nothing.
Session::~Session() { finish(); }

// Works once per session. On failure status_ stays 1, which keeps step() from running frames, and
// because started_ is already set, finish() still takes down whatever was built.
bool Session::start() {
    if (started_ || finished_) return false;
    started_ = true;
    status_ = 1;  // until the launch has worked
    if (!options_.hostLog.empty() && !impl_->records.openHostLog(options_.hostLog)) {
        std::fprintf(stderr, "toothfairy: cannot open the host log '%s'\n", options_.hostLog.c_str());
        return false;
    }
    // Has to be in place before either backend starts the game; finish() takes it out again.
    Application::getInstance()->setDelegate(&delegate_);
    Director* director = Director::getInstance();
    if (headless_) {
        impl_->headless = std::make_unique<HeadlessBackend>(
            options_.windowSize(),
            options_.windowRenderer ? HeadlessBackend::Output::Window : HeadlessBackend::Output::Offscreen,
            options_.rasterThreads, !options_.recordDraws.empty());
        if (!impl_->headless->isReady()) return false;
        // Set after the backend is made but before launch, so that the game's start-up code
        // already finds these values.
        if (options_.safeArea) director->setSafeAreaRect(*options_.safeArea);
        if (options_.density > 0) director->setScreenDensity(options_.density);
        if (!impl_->headless->launch()) {
            std::fprintf(stderr, "toothfairy: the application did not launch\n");
            return false;
        }
        if (!options_.sampleFile.empty()) {
            // Seconds to the nearest whole number of frames: 0.33 s gives 19.8 + 0.5, cut to 20.
            int every = static_cast<int>(options_.sampleEvery * 60 + 0.5f);
            impl_->sampler = std::make_unique<Sampler>(options_.sampleFile, every);
            if (!impl_->sampler->open()) return false;
        }
        if (scripted()) {
            impl_->target = std::make_unique<HeadlessTarget>(*impl_->headless, impl_->sampler.get(),
                                                            options_.recordDraws);
            impl_->script = std::make_unique<ScriptRunner>(*impl_->target, impl_->records, std::cout);
            // The answer is not needed here: an unreadable file counts as a failed check and ends
            // the script, and finish() turns that into status 1.
            impl_->script->startFile(options_.script);
        }
    } else {
        if (options_.safeArea) director->setSafeAreaRect(*options_.safeArea);
        if (options_.density > 0) director->setScreenDensity(options_.density);
        impl_->window = std::make_unique<WindowBackend>(options_.windowSize(), "My Game");
        if (!impl_->window->start()) return false;
    }
    status_ = 0;
    return true;
}

// False means that the run is over. While paused or without a surface it answers true without
// running a frame, so the caller's loop keeps going until the director is ending.
bool Session::step() {
    if (!started_ || finished_ || status_ != 0) return false;
    // The activity is away: the run is not over, but no frame runs.
    if (paused_ || !surface_) return !Director::getInstance()->isEnding();
    Director* director = Director::getInstance();
    // A script goes on past the host's exit, so that it can check what follows, unless asked
    // to stop there as a person's run does.
    if (impl_->script && !(options_.stopOnExit && director->isEnding())) return impl_->script->stepFrame();
    if (director->isEnding()) return false;
    if (impl_->window) {
        // In a window a negative count means no limit, unlike the headless case below.
        if (options_.frames >= 0 && frames_ >= options_.frames) return false;
        if (!impl_->window->frame()) return false;
        ++frames_;
        return true;
    }
    int limit = options_.frames < 0 ? kDefaultHeadlessFrames : options_.frames;
    // Checked before stepping: with a limit of 120, 120 calls answer true and the next one false;
    // a limit of 0 runs nothing.
    if (frames_ >= limit) return false;
    headlessStep(*impl_->headless, impl_->sampler.get());
    ++frames_;
    return true;
}

ScriptResult Session::scriptResult() const { return impl_->script ? impl_->script->result() : ScriptResult{}; }

// Can be called again: later calls return the stored status. A session that was never started
// leaves the shared director and application alone.
int Session::finish() {
    if (finished_) return status_;
    finished_ = true;
    if (!started_) return status_;
    Director* director = Director::getInstance();
    // After a failed start there is no summary and no screenshot, but the teardown below still
    // runs.
    if (status_ == 0) {
        if (impl_->script) {
            // Must be read before the runner is destroyed further down.
            ScriptResult result = impl_->script->result();
            std::cout << summaryLine(result) << std::endl;
            if (result.failed > 0) status_ = 1;
        } else if (impl_->headless) {
            std::fputs(formatC("toothfairy: ran %lu frames, %.3f s of game time\n", director->getFrameCount(),
                               director->getGameTime())
                           .c_str(),
                       stdout);
        }
        if (!options_.screenshot.empty()) {
            bool written = false;
            if (impl_->headless) {
                // Headless steps leave the last frame undrawn, so it is drawn before saving.
                impl_->headless->draw();
                written = impl_->headless->saveScreenshot(options_.screenshot);
            } else if (impl_->window) {
                written = impl_->window->saveScreenshot(options_.screenshot);
            }
            if (!written) {
                std::fprintf(stderr, "toothfairy: cannot write the screenshot '%s'\n", options_.screenshot.c_str());
                // A screenshot that cannot be written fails the run even when all the checks
                // passed.
                status_ = 1;
            }
        }
    }
    fingers_.clear();
    // Users go before what they use: the script before its target, the target before the sampler
    // and the backend. The director is reset while the backend still exists, for whatever the
    // scene lets go of.
    impl_->script.reset();
    impl_->target.reset();
    impl_->sampler.reset();
    director->reset();
    impl_->window.reset();
    impl_->headless.reset();
    Application::getInstance()->setDelegate(nullptr);
    return status_;
}

// Keeps the last position of each finger that is down in fingers_, so that a cancel can be sent
// later without a new position from the host.
void Session::touch(TouchPhase phase, int id, float x, float yFromTop) {
    // A paused activity gets no input; its fingers were lifted when it paused.
    if (!started_ || finished_ || paused_) return;
    // The host measures y from the top, the game from the bottom: in a window 960 high, 100 from
    // the top becomes 860.
    Vec2 p(x, Director::getInstance()->getWinSize().height - yFromTop);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    bool down = fingers_.count(id) > 0;
    switch (phase) {
        case TouchPhase::Down:
            // A second down without an up: the first touch is over for the game.
            if (down) events->touchCancelled(id, fingers_[id]);
            fingers_[id] = p;
            events->touchBegan(id, p);
            break;
        case TouchPhase::Move:
            // Happens when a finger stays on the glass through a pause: its touch was cancelled
            // then, so the rest of its moves and its up are dropped.
            if (!down) return;
            fingers_[id] = p;
            events->touchMoved(id, p);
            break;
        case TouchPhase::Up:
        case TouchPhase::Cancel:
            if (!down) return;
            // Erased before the event goes out, so that a handler that leads to enterBackground()
            // does not get this finger cancelled a second time.
            fingers_.erase(id);
            if (phase == TouchPhase::Up)
                events->touchEnded(id, p);
            else
                events->touchCancelled(id, p);
            break;
    }
}

void Session::back() {
    if (!started_ || finished_ || paused_) return;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // The key has no holding time here: press and release reach the game within the same call.
    events->keyPressed(KeyCode::Back);
    events->keyReleased(KeyCode::Back);
}

void Session::enterBackground() {
    if (!started_ || finished_) return;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    std::map<int, Vec2> lifted;
    // The map is emptied before the first cancel, so handlers that change fingers_ cannot disturb
    // the loop, and a late up for one of these fingers is ignored. The cancels come before the
    // application is told, so the game goes to the background with no touch open.
    lifted.swap(fingers_);
    for (auto& [id, at] : lifted) events->touchCancelled(id, at);
    Application::getInstance()->enterBackground();
}

void Session::enterForeground() {
    if (!started_ || finished_) return;
    Application::getInstance()->enterForeground();
}

void Session::pause() {
    if (!started_ || finished_ || paused_) return;
    // Set first, so input that arrives while the game handles the change is already refused;
    // enterBackground() does not look at this flag.
    paused_ = true;
    enterBackground();
    AudioEngine::getInstance()->pause();
}

// Undoes pause() in reverse: sound is running again before the game is told. The window's clock is
// restarted last, after the game's own work on returning.
void Session::resume() {
    if (!started_ || finished_ || !paused_) return;
    paused_ = false;
    AudioEngine::getInstance()->resume();
    enterForeground();
    if (impl_->window) impl_->window->restartClock();
}

// Returns the bytes of pictures dropped, or 0 outside a running session. It also works while
// paused.
size_t Session::lowMemory() {
    if (!started_ || finished_) return 0;
    long before = residentKib();
    size_t dropped = TextureCache::getInstance()->releaseKeptTextures();
    // What these caches free is not in the returned number; it can show just in the resident sizes
    // logged below.
    if (impl_->headless) impl_->headless->releaseCaches();
    long after = residentKib();
    ENGINE_LOG_INFO("low memory: %zu KiB of pictures dropped; resident %ld KiB before, %ld KiB after", dropped / 1024,
                    before, after);
    return dropped;
}

// From here step() runs no frames until surfaceMade(). A second loss in a row is ignored.
void Session::surfaceLost() {
    if (!started_ || finished_ || !surface_) return;
    surface_ = false;
    if (impl_->headless) impl_->headless->forgetTextures();
    if (impl_->window) impl_->window->forgetTextures();
}

void Session::surfaceMade() {
    if (!started_ || finished_ || surface_) return;
    surface_ = true;
    // Anything drawn since the loss went to no surface: forgotten again.
    if (impl_->headless) impl_->headless->forgetTextures();
    if (impl_->window) {
        impl_->window->forgetTextures();
        // No frames ran while the surface was gone, so the window must not measure from the last
        // one.
        impl_->window->restartClock();
    }
}

bool Session::setSafeArea(const Rect& area) {
    if (!started_ || finished_) return false;
    Director* director = Director::getInstance();
    Size win = director->getWinSize();
    // Written as the negation of what must hold, so a NaN, which fails each comparison, is
    // refused. Touching the edge is allowed: in a 640x960 window, y 40 with height 920 ends at 960
    // and passes, while y 41 does not. A refused area leaves the previous one in force.
    if (!(area.size.width > 0 && area.size.height > 0 && area.minX() >= 0 && area.minY() >= 0 &&
          area.maxX() <= win.width && area.maxY() <= win.height)) {
        ENGINE_LOG_WARN("safe area %d,%d,%dx%d refused: not inside the %dx%d window", int(area.minX()),
                        int(area.minY()), int(area.size.width), int(area.size.height), int(win.width),
                        int(win.height));
        return false;
    }
    director->setSafeAreaRect(area);
    return true;
}

// Just asks the director to end; the teardown waits for finish(). Without a script, the next
// step() sees the ending and returns false, while a script runs on unless stopOnExit is set.
void Session::quit() {
    if (!started_ || finished_) return;
    Director::getInstance()->end();
}

}  // namespace engine::driver
