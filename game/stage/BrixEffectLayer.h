#pragma once
// The top layer: screen stars, particles, the dragging view ("drop_view") and hint hands, the
// loading curtain. While a drag is in progress it swallows every new touch; while a dragging
// view flies home after a missed drop, only touches on the item it flies to.
#include <string>
#include <vector>

#include "engine/event/EventListener.h"
#include "engine/scene/Scene.h"
#include "game/framework/BrixSingleton.h"

namespace game {

class BrixEffectLayer : public engine::Layer, public BrixLayerSingleton<BrixEffectLayer> {
public:
    using BrixLayerSingleton<BrixEffectLayer>::getInstance;
    static constexpr int kDragGuardPriority = -2;
    static constexpr float kStarInterval = 0.1f;
    static constexpr const char* kStarPicture = "xingxing.png";

    // A particle system from `file` (under "particle") at a window position, scaled to the
    // screen; a finite one takes itself out once it has played out, an endless one stays
    // until the layer is emptied at the next scene change.
    void addParticle(const std::string& file, const engine::Vec2& position);
    // At `node`'s position, converted from its parent's space to the window.
    void addParticle(const std::string& file, engine::Node* node);
    // Five short-lived stars at random places.
    void addScreenStar();
    virtual bool getIsScreenStar() const { return isScreenStar_; }
    virtual void setIsScreenStar(bool flag) { isScreenStar_ = flag; }

    // `view` (a "drop_view" child) is flying back to `item`: until endFlight, or until the
    // view leaves this layer, the guard holds only touches on the item.
    void beginFlight(engine::Node* view, engine::Node* item);
    void endFlight(engine::Node* view);

    void onEnter() override;
    void onExit() override;

private:
    bool guards(const engine::Vec2& point);

    bool isScreenStar_ = false;
    struct Flight {
        engine::RefPtr<engine::Node> view, item;
    };
    std::vector<Flight> flights_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

}  // namespace game
