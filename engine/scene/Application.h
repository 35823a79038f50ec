#pragma once
// The application's life cycle as the game sees it. A backend (window or headless) owns the
// frame loop and reports launching and going to and from the background here; the game's
// delegate answers. The game creates its view (the window) when launching if none exists.
#include <functional>
#include <string>

#include "engine/core/GameClock.h"
#include "engine/platform/Platform.h"

namespace engine {

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Asked by a window backend before its window (and the GPU context) exists.
    virtual GraphicsContextRequest graphicsContextRequest() const { return {}; }
    // Build the first scene; false ends the run.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
};

class Application {
public:
    static Application* getInstance();

    void setDelegate(ApplicationDelegate* d) { delegate_ = d; }
    ApplicationDelegate* getDelegate() const { return delegate_; }

    // The delegate's request, the defaults without a delegate.
    GraphicsContextRequest graphicsContextRequest() const {
        return delegate_ ? delegate_->graphicsContextRequest() : GraphicsContextRequest{};
    }

    bool hasView() const { return view_ && view_->hasView(); }
    // Opens the window with this title (nothing to do headless); false without a backend.
    bool createView(const std::string& title);
    const std::string& getViewTitle() const { return title_; }

    // --- for backends
    void setView(ApplicationView* v) { view_ = v; }
    ApplicationView* getView() const { return view_; }
    // Calls the delegate's didFinishLaunching (false without a delegate).
    bool finishLaunching();
    // Each is reported once per change; repeats are ignored.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }
    // Services that must act before the game is suspended (the store persists its writes).
    int addBackgroundHook(std::function<void()> fn) {
        return GameClock::getInstance()->addBackgroundHook(std::move(fn));
    }
    void removeBackgroundHook(int id) { GameClock::getInstance()->removeBackgroundHook(id); }
    // Back to the state before launch (tests).
    void reset() { background_ = false; title_.clear(); }

private:
    Application() = default;
    ApplicationDelegate* delegate_ = nullptr;
    ApplicationView* view_ = nullptr;
    std::string title_;
    bool background_ = false;
};

}  // namespace engine
