/*
 * Hands out the two application delegates a launch can run: the game's own, and one that forwards
 * to a fixture scene picked by name. Each is created on first request and the same object is
 * returned afterwards.
 */
#include "game/GameEntry.h"

#include "engine/driver/Options.h"
#include "game/shell/GameApp.h"
#include "tests/fixtures/driver/DemoGame.h"
#include "tests/fixtures/widgets/WidgetsDemo.h"

namespace game::entry {

namespace {

// --demo-scene runs the driver's demo; --demo-scene=widgets the widget fixtures (tests only).
class DemoScenes : public engine::ApplicationDelegate {
public:
    bool didFinishLaunching() override {
        const std::string& name = engine::driver::current().demoName;
        if (name.empty()) chosen_ = &driver_;
        else if (name == "widgets") chosen_ = &widgets_;
        else return false;  // no such fixture scene: the launch fails
        // An unknown name returns before this with chosen_ still null, which is why the background
        // and foreground calls test it.
        return chosen_->didFinishLaunching();
    }
    void didEnterBackground() override {
        if (chosen_) chosen_->didEnterBackground();
    }
    void willEnterForeground() override {
        if (chosen_) chosen_->willEnterForeground();
    }

private:
    driverdemo::DemoDelegate driver_;
    widgetfix::WidgetsDemoDelegate widgets_;
    engine::ApplicationDelegate* chosen_ = nullptr;
};

}  // namespace

engine::ApplicationDelegate& gameDelegate() {
    // Held by pointer and not deleted, so no destructor runs for it among the statics at process
    // exit.
    static GameAppDelegate* game = new GameAppDelegate;
    return *game;
}

engine::ApplicationDelegate& demoDelegate() {
    static DemoScenes* demo = new DemoScenes;
    return *demo;
}

}  // namespace game::entry
