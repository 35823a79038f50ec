#pragma once
// What the promotion pop-ups (app wall, exit dialog, you-may-like) share: their names in the
// scene root, the banner rule when one of them goes, and icons from downloaded images placed
// into their frames.
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class EventListener;
class Sprite;
}

namespace game {

struct APP_TYPE;

namespace promotion {

constexpr const char* kAppViewName = "app_view";
constexpr const char* kTuiChuViewName = "tuichu_view";
constexpr const char* kCaiViewName = "cai_view";
constexpr const char* kSpinnerPicture = "yinsizhengcekuang/video_loading.png";
constexpr const char* kSpinnerName = "app_loading";

// A pop-up of the scene root (the wall, the exit dialog) whose touch priority follows where it
// is drawn among the others: the one on top is asked first, whatever opened or closed between.
class StackedPopUp {
public:
    // Its priority alone, and over another such pop-up.
    virtual int stackPriority(bool overAnother) const = 0;
    // Its fixed-priority listener; null while it has none.
    virtual engine::EventListener* stackListener() const = 0;

protected:
    ~StackedPopUp() = default;
};
// Gives the stacked pop-ups under `parent` their priorities in draw order, each one below
// the one under it; `leaving` (on its way out) is left out.
void restackPopUps(engine::Node* parent, const engine::Node* leaving = nullptr);

// Whether a wall, an exit dialog or a you-may-like pop-up is still up beside a leaving one
// (under `parent`, or the you-may-like pop-up in the UI layer): then the banner stays hidden.
bool anotherPromotionIsUp(engine::Node* parent);
// A sprite of the app's icon; null while the icon is missing.
engine::RefPtr<engine::Sprite> iconSprite(const APP_TYPE& app);
// The app's icon under `frame` (z-order -1, centred), stretched to the frame's content size;
// null while the icon has not arrived (or there is no frame).
engine::Sprite* addIconToFrame(engine::Node* frame, const APP_TYPE& app);
// The spinner that marks a slot still waiting for its icon: named kSpinnerName, half size,
// a turn every 8 s; null when its picture is missing.
engine::RefPtr<engine::Sprite> createSpinner();
// Height of the strip above the safe area, in whole pixels.
int unsafeTop();

}  // namespace promotion
}  // namespace game
