#pragma once
// The freeze check: after any scenario, nothing the child did may leave the game deaf. A
// "drop_view" on the effect layer makes the drag guard swallow every new touch, so one that
// no drag holds any more freezes the game for good.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/widgets/BrixDropView.h"

namespace gametest {

inline void collectDropViews(engine::Node* node, std::vector<game::BrixDropView*>& out) {
    if (auto* v = dynamic_cast<game::BrixDropView*>(node)) out.push_back(v);
    for (auto& c : node->getChildren()) collectDropViews(c.get(), out);
}

// "drop_view" pictures on the effect layer that are neither the dragging view of a view in
// the running scene nor still flying back.
inline std::vector<engine::Node*> strayDropViews() {
    std::vector<engine::Node*> stray;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return stray;
    std::vector<game::BrixDropView*> owners;
    collectDropViews(scene, owners);
    for (auto& child : game::BrixEffectLayer::getInstance()->getChildren()) {
        if (child->getName() != game::BrixDropView::kDropViewName) continue;
        bool held = child->getNumberOfRunningActions() > 0;
        for (auto* v : owners) held = held || v->getDropingView() == child.get();
        if (!held) stray.push_back(child.get());
    }
    return stray;
}

inline size_t dropViewCount() {
    size_t n = 0;
    for (auto& child : game::BrixEffectLayer::getInstance()->getChildren())
        n += child->getName() == game::BrixDropView::kDropViewName;
    return n;
}

// Every finger still down is taken away by the system, as when the app loses focus.
inline void cancelAllFingers() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (int id : events->activeTouchIds()) {
        engine::Vec2 at;
        if (events->touchLocation(id, &at)) events->touchCancelled(id, at);
    }
}

// After a scenario: no stray "drop_view" now; once every finger is gone and fly-backs have
// had their time, none at all; and a tap at `target` still does what `reached` looks for.
inline testing::AssertionResult noFreeze(engine::Vec2 target, const std::function<bool()>& reached) {
    auto* director = engine::Director::getInstance();
    if (!strayDropViews().empty()) return testing::AssertionFailure() << "a drop_view no drag holds";
    cancelAllFingers();
    for (int i = 0; i < 30; ++i) director->stepFrame(1.0 / 60);  // fly-backs take 0.3 s
    if (size_t n = dropViewCount()) return testing::AssertionFailure() << n << " drop_view left with no finger down";
    auto* events = director->getEventDispatcher();
    events->touchBegan(9, target);
    events->touchEnded(9, target);
    if (!reached()) return testing::AssertionFailure() << "a tap at " << target.x << "," << target.y << " reached nothing";
    return testing::AssertionSuccess();
}

}  // namespace gametest
