#include "engine/backend/sdl/WindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/platform/Platform.h"
#include "engine/backend/sdl/InputRouter.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/io/AudioEngine.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// A long stall (a debugger, a dragged window) must not turn into one huge game step.
constexpr double kMaxFrameDelta = 0.25;

// Several keys share one code, so the game sees Escape, Backspace and Android's back key alike;
// handle() drops whatever comes back as Unknown.
KeyCode keyFor(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        default: return KeyCode::Unknown;
    }
}
}  // namespace

// Applies to every GL context made afterwards, the renderer's included; a driver that
// cannot meet it falls back as SDL decides (the software renderer needs none).
static void requestGraphicsContext(const GraphicsContextRequest& r) {
    // SDL takes multisampling as two values, a switch and a count: 4 samples give 1 and 4, 0
    // samples give 0 and 0.
    const std::pair<SDL_GLattr, int> attributes[] = {
        {SDL_GL_RED_SIZE, r.redBits},
        {SDL_GL_GREEN_SIZE, r.greenBits},
        {SDL_GL_BLUE_SIZE, r.blueBits},
        {SDL_GL_ALPHA_SIZE, r.alphaBits},
        {SDL_GL_DEPTH_SIZE, r.depthBits},
        {SDL_GL_STENCIL_SIZE, r.stencilBits},
        {SDL_GL_MULTISAMPLEBUFFERS, r.multisamples > 0 ? 1 : 0},
        {SDL_GL_MULTISAMPLESAMPLES, r.multisamples},
    };
    for (const auto& [attribute, value] : attributes)
        if (SDL_GL_SetAttribute(attribute, value) != 0)
            ENGINE_LOG_WARN("graphics context: attribute %d = %d not taken: %s", static_cast<int>(attribute), value,
                            SDL_GetError());
}

struct WindowBackend::Impl : ApplicationView {
    Size size;
    std::string title;
    SDL_Window* window = nullptr;
    std::unique_ptr<backend::SdlRenderer> renderer;
    InputRouter input{Director::getInstance()->getEventDispatcher()};
    bool minimised = false;
    bool quit = false;
    bool videoUp = false;
    bool audioInstalled = false;  // this backend put its mixer in as the AudioEngine
    double last = 0;  // when the last frame was stepped, in seconds

    static double now() {
        static const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        return static_cast<double>(SDL_GetPerformanceCounter()) / freq;
    }

    bool hasView() const override { return window != nullptr; }

    bool createView(const std::string& t) override {
        if (window) {
            SDL_SetWindowTitle(window, t.c_str());
            return true;
        }
        requestGraphicsContext(Application::getInstance()->graphicsContextRequest());
        window = SDL_CreateWindow(t.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  static_cast<int>(size.width), static_cast<int>(size.height), SDL_WINDOW_SHOWN);
        if (!window) {
            ENGINE_LOG_ERROR("cannot open the window: %s", SDL_GetError());
            return false;
        }
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!r) {
            ENGINE_LOG_WARN("no GPU renderer (%s); drawing in software", SDL_GetError());
            r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!r) {
            ENGINE_LOG_ERROR("no renderer for the window: %s", SDL_GetError());
            SDL_DestroyWindow(window);
            window = nullptr;
            return false;
        }
        // Named in the log, so that a run can tell which of SDL's renderers drew it.
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(r, &info) == 0) ENGINE_LOG_INFO("window renderer: %s", info.name);
        renderer = std::make_unique<backend::SdlRenderer>(r);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        Size px(static_cast<float>(w), static_cast<float>(h));
        Director::getInstance()->setWinSize(px);
        Director::getInstance()->setRenderer(renderer.get());
        input.setWindowSize(px);
        return true;
    }

    void handle(const SDL_Event& e) {
        Application* app = Application::getInstance();
        EventDispatcher* events = Director::getInstance()->getEventDispatcher();
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        if (!minimised) {
                            minimised = true;
                            input.cancelAll();
                            app->enterBackground();
                        }
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (minimised) {
                            minimised = false;
                            app->enterForeground();
                        }
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: input.cancelAll(); break;
                    case SDL_WINDOWEVENT_CLOSE: quit = true; break;
                    default: break;
                }
                break;
            // A lost device takes every texture with it; lost render targets keep their
            // textures but not what was drawn into them. Both are made again in full: each
            // texture is uploaded again and each target drawn again on its next use.
            case SDL_RENDER_DEVICE_RESET:
            case SDL_RENDER_TARGETS_RESET:
                if (renderer) renderer->forgetTextures();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                minimised = true;
                input.cancelAll();
                app->enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                minimised = false;
                app->enterForeground();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.mouseDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.mouseMoved(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.mouseUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_FINGERDOWN: input.fingerDown(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y); break;
            case SDL_FINGERMOTION: input.fingerMoved(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y); break;
            case SDL_FINGERUP: input.fingerUp(e.tfinger.fingerId, e.tfinger.x, e.tfinger.y); break;
            case SDL_KEYDOWN:
                if (!e.key.repeat) {
                    KeyCode k = keyFor(e.key.keysym.sym);
                    if (k != KeyCode::Unknown) events->keyPressed(k);
                }
                break;
            case SDL_KEYUP: {
                KeyCode k = keyFor(e.key.keysym.sym);
                if (k != KeyCode::Unknown) events->keyReleased(k);
                break;
            }
            default: break;
        }
    }
};

// Opens the video subsystem just to see which driver SDL settles on, then closes it again. SDL
// counts these calls, so a video subsystem already in use stays up.
bool WindowBackend::displayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
    // Without X11 or Wayland there is nothing to show a window on; asking SDL would only
    // print the probes' complaints.
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) return false;
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // SDL falls back to drivers that show nothing; they count only when asked for by name
    // (SDL_VIDEODRIVER), as the smoke test does.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    bool showsNothing = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    // When SDL lands on "offscreen" by itself the answer is false; with SDL_VIDEODRIVER=offscreen
    // in the environment it is true.
    bool available = !showsNothing || (asked && *asked);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return available;
}

WindowBackend::WindowBackend(Size size, std::string title) : impl_(std::make_unique<Impl>()) {
    impl_->size = size;
    impl_->title = std::move(title);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENGINE_LOG_ERROR("no video: %s", SDL_GetError());
        return;
    }
    impl_->videoUp = true;
    // The mouse stays a mouse and touches stay touches; we pair them up ourselves.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Director::getInstance()->setWinSize(size);
    impl_->input.setWindowSize(size);
    Application::getInstance()->setView(impl_.get());
    // A person hears the effects; without an audio device the silent engine stays.
    if (auto audio = SdlAudio::create()) {
        AudioEngine::setInstance(std::move(audio));
        impl_->audioInstalled = true;
    }
}

WindowBackend::~WindowBackend() {
    Director* d = Director::getInstance();
    if (impl_->renderer && d->getRenderer() == impl_->renderer.get()) d->setRenderer(nullptr);
    if (Application::getInstance()->getView() == impl_.get()) Application::getInstance()->setView(nullptr);
    impl_->renderer.reset();
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->audioInstalled) AudioEngine::setInstance(nullptr);  // close the device while SDL is still up
    if (impl_->videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool WindowBackend::start() {
    if (!impl_->videoUp) return false;
    if (!Application::getInstance()->finishLaunching()) {
        ENGINE_LOG_ERROR("the application did not launch");
        return false;
    }
    if (!impl_->window && !impl_->createView(impl_->title)) return false;
    // The clock starts here so that the time spent launching is not counted in the first step.
    impl_->last = impl_->now();
    return true;
}

void WindowBackend::restartClock() { impl_->last = impl_->now(); }

void WindowBackend::forgetTextures() {
    if (impl_->renderer) impl_->renderer->forgetTextures();
}

bool WindowBackend::frame() {
    Director* d = Director::getInstance();
    SDL_Event e;
    while (!impl_->quit && !d->isEnding()) {
        if (impl_->minimised) {
            // No frames while in the background; the caller gets its turn now and then.
            if (SDL_WaitEventTimeout(&e, 100)) impl_->handle(e);
            impl_->last = impl_->now();
            if (impl_->minimised) return true;
            continue;
        }
        while (SDL_PollEvent(&e)) impl_->handle(e);
        // An event may have ended or paused the run; going round again lets the checks above
        // decide before a frame is drawn.
        if (impl_->quit || impl_->minimised) continue;
        double t = impl_->now();
        // An interval of 0 would never wait, so at least a millisecond is kept between frames.
        double interval = std::max(0.001, d->getAnimationInterval());
        if (t - impl_->last < interval) {
            // The half millisecond taken off guards against oversleeping: with 10 ms left it
            // sleeps 9, and the remainder passes in sleeps of 1 ms.
            SDL_Delay(static_cast<Uint32>(std::max(1.0, (interval - (t - impl_->last)) * 1000.0 - 0.5)));
            continue;
        }
        double dt = std::min(t - impl_->last, kMaxFrameDelta);
        // The mark moves to now even if dt was capped: after a stall of 3 s the game steps 0.25 s
        // and the other 2.75 s are dropped.
        impl_->last = t;
        d->stepFrame(dt);
        d->drawFrame();
        SDL_RenderPresent(impl_->renderer->sdl());
        return true;
    }
    return false;
}

bool WindowBackend::saveScreenshot(const std::string& path) {
    if (!impl_->renderer) return false;
    // The presented buffer is gone: draw the last frame again and read it before showing it.
    Director::getInstance()->drawFrame();
    int w = 0, h = 0;
    auto pixels = impl_->renderer->readPixels(w, h);
    return backend::writePng(path, w, h, pixels);
}

int WindowBackend::run(const std::string& screenshot, int maxFrames) {
    if (!start()) return 1;
    // The limit is tested before frame(), so maxFrames 0 launches and opens the window without
    // drawing. A turn spent minimised counts as a frame too.
    for (int frames = 0; (maxFrames < 0 || frames < maxFrames) && frame(); ++frames) {
    }
    if (!screenshot.empty() && !saveScreenshot(screenshot)) return 1;
    return 0;
}

}  // namespace engine
