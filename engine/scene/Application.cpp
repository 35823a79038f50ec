#include "engine/scene/Application.h"

#include "engine/core/Log.h"

namespace engine {

Application* Application::getInstance() {
    static Application* instance = new Application();
    return instance;
}

bool Application::createView(const std::string& title) {
    title_ = title;
    if (!view_) {
        ENGINE_LOG_ERROR("createView: no backend to open a view");
        return false;
    }
    return view_->createView(title);
}

bool Application::finishLaunching() {
    background_ = false;
    return delegate_ && delegate_->didFinishLaunching();
}

void Application::enterBackground() {
    if (background_) return;
    background_ = true;
    if (delegate_) delegate_->didEnterBackground();
    GameClock::getInstance()->runBackgroundHooks();
}

void Application::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (delegate_) delegate_->willEnterForeground();
}

}  // namespace engine
