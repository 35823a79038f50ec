/*
 * Puts a renderer under the Director and drives updates and drawing by hand at a fixed time step.
 * The constructor builds either a window's SDL renderer or a software device drawing into memory,
 * then registers it with the Director and the view with the Application; the destructor takes both
 * back. Drawing marks the cached pixels stale, and pixels() reads them back on demand for
 * pixelAt() and saveScreenshot(). Recording goes from startRecording() through endRecordedFrame()
 * to a save or a drop.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <SDL.h>

#include "engine/platform/Platform.h"
#include "engine/backend/sdl/DrawRecording.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/soft/SoftRaster.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Texture.h"

namespace engine {

namespace {
// The offscreen frame is the game's view: it exists from the start.
class OffscreenView : public ApplicationView {
public:
    bool hasView() const override { return true; }
    bool createView(const std::string&) override { return true; }
};
}  // namespace

struct HeadlessBackend::Impl {
    SDL_Window* window = nullptr;
    // Stays null when the constructor gives up, which is what isReady() reports.
    std::unique_ptr<backend::SdlRenderer> renderer;
    OffscreenView view;
    std::vector<uint8_t> pixels;
    bool pixelsFresh = false;
    backend::DrawRecorder* recorder = nullptr;  // with recordDraws: inside the renderer's device
    // True only while recorder is set, because startRecording() refuses without one; the other
    // recording calls rely on that.
    bool recording = false;
};

// An early return leaves the Director and the Application untouched. A window that was opened but
// got no renderer stays in impl_, so the destructor still closes it.
HeadlessBackend::HeadlessBackend(Size size, Output output, int rasterThreads, bool recordDraws) : impl_(std::make_unique<Impl>()), size_(size) {
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    // Checked after the cut to whole pixels, so a width of 0.5 becomes 0 and is refused too.
    if (w <= 0 || h <= 0) {
        ENGINE_LOG_ERROR("headless frame of %dx%d refused", w, h);
        return;
    }
    SDL_Renderer* r = nullptr;
    if (output == Output::Window) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            ENGINE_LOG_ERROR("no video for a window: %s", SDL_GetError());
            return;
        }
        impl_->window = SDL_CreateWindow("My Game", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
        if (!impl_->window) {
            ENGINE_LOG_ERROR("cannot open a %dx%d window: %s", w, h, SDL_GetError());
            return;
        }
        r = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!r) r = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
        if (!r) {
            ENGINE_LOG_ERROR("no renderer for the window: %s", SDL_GetError());
            return;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(r, &info) == 0) ENGINE_LOG_INFO("window renderer: %s", info.name);
    }
    // Offscreen, our own rasteriser draws into memory: one pass per pixel on a few threads,
    // where SDL's software renderer takes several passes on one.
    if (r) {
        impl_->renderer = std::make_unique<backend::SdlRenderer>(r);
    } else {
        auto device =
            backend::makeSoftDevice(w, h, rasterThreads > 0 ? rasterThreads : backend::soft::Bands::defaultThreads());
        // Without this wrap recorder stays null and startRecording() returns false.
        if (recordDraws) device = backend::DrawRecorder::wrap(std::move(device), impl_->recorder);
        impl_->renderer = std::make_unique<backend::SdlRenderer>(std::move(device));
    }
    Director* d = Director::getInstance();
    d->setWinSize(size);
    // The Director gets a plain pointer while impl_ keeps ownership, so the destructor has to
    // withdraw it.
    d->setRenderer(impl_->renderer.get());
    Application::getInstance()->setView(&impl_->view);
}

// Withdraws the renderer and the view only if they are still this backend's own, so one installed
// later by another backend stays in place. The renderer goes before the window it draws to.
HeadlessBackend::~HeadlessBackend() {
    Director* d = Director::getInstance();
    if (impl_->renderer && d->getRenderer() == impl_->renderer.get()) d->setRenderer(nullptr);
    if (Application::getInstance()->getView() == &impl_->view) Application::getInstance()->setView(nullptr);
    impl_->renderer.reset();
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool HeadlessBackend::isReady() const { return impl_->renderer != nullptr; }
Renderer* HeadlessBackend::getRenderer() const { return impl_->renderer.get(); }

bool HeadlessBackend::launch() { return Application::getInstance()->finishLaunching(); }

void HeadlessBackend::step() { Director::getInstance()->stepFrame(kFrameTime); }

void HeadlessBackend::draw() {
    Director::getInstance()->drawFrame();
    // Offscreen there is no window, so nothing is presented and the frame simply stays in memory.
    if (impl_->window && impl_->renderer) SDL_RenderPresent(impl_->renderer->sdl());
    // The copy read for the last screenshot is stale now; a frame's worth of memory not to keep.
    std::vector<uint8_t>().swap(impl_->pixels);
    impl_->pixelsFresh = false;
}

void HeadlessBackend::frame() {
    step();
    draw();
}

// The end request is looked at before a frame starts, so the frame that asks for the end is
// completed and counted: run(3) with the request made in the second frame returns 2. With 0 no
// frame runs.
int HeadlessBackend::run(int frames) {
    int n = 0;
    Director* d = Director::getInstance();
    while ((frames < 0 || n < frames) && !d->isEnding()) {
        frame();
        ++n;
    }
    return n;
}

// Reads back at most once per drawn frame. The redraw goes through the Director rather than
// draw(), so no time passes and nothing is presented.
const std::vector<uint8_t>& HeadlessBackend::pixels() {
    if (!impl_->pixelsFresh) {
        // A frame read back never depends on how far the preload worker got: pictures drawn as
        // nothing because they were still arriving are taken now and the frame drawn again.
        if (TextureCache::getInstance()->takeArrivingTextures() > 0) Director::getInstance()->drawFrame();
        impl_->pixels.clear();
        if (impl_->renderer) {
            int w = 0, h = 0;
            impl_->pixels = impl_->renderer->readPixels(w, h);
        }
        // Set without a renderer as well; the result is then an empty vector, which pixelAt()
        // checks for.
        impl_->pixelsFresh = true;
    }
    return impl_->pixels;
}

Color4B HeadlessBackend::pixelAt(int x, int y) {
    int w = static_cast<int>(size_.width), h = static_cast<int>(size_.height);
    const auto& p = pixels();
    if (x < 0 || y < 0 || x >= w || y >= h || p.empty()) return Color4B(0, 0, 0, 0);
    // Rows are stored from the top while y counts from the bottom, hence the flip. In a 4x3 frame,
    // pixel (1, 0) lies in row 2, at byte (2 * 4 + 1) * 4 = 36.
    size_t i = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return Color4B(p[i], p[i + 1], p[i + 2], p[i + 3]);
}

bool HeadlessBackend::saveScreenshot(const std::string& path) {
    const auto& p = pixels();
    return backend::writePng(path, static_cast<int>(size_.width), static_cast<int>(size_.height), p);
}

void HeadlessBackend::forgetTextures() {
    if (impl_->renderer) impl_->renderer->forgetTextures();
}

void HeadlessBackend::releaseCaches() {
    if (impl_->renderer) impl_->renderer->releaseCaches();
}

bool HeadlessBackend::startRecording() {
    if (!impl_->recorder) return false;
    impl_->recorder->begin();
    impl_->recording = true;
    return true;
}

void HeadlessBackend::endRecordedFrame() {
    // Does nothing outside a recording, so it can be called after any frame.
    if (impl_->recording) impl_->recorder->endFrame();
}

void HeadlessBackend::dropRecordedDraw() {
    if (!impl_->recording) return;
    impl_->recording = false;
    // Finishing takes the recorder out of its recording state; the returned list is thrown away.
    impl_->recorder->finish();
}

bool HeadlessBackend::saveRecordedDraw(const std::string& path, std::string& error) {
    if (!impl_->recorder || !impl_->recording) {
        error = "no frame recorded";
        return false;
    }
    // Cleared before writing, so a failed write ends the recording too and a new one needs
    // startRecording().
    impl_->recording = false;
    return backend::soft::writeDrawList(impl_->recorder->finish(), path, error);
}

}  // namespace engine
