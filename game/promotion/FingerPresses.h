#pragma once
// What each finger went down on, so that a button acts on the up of the finger that pressed
// it, never on another finger's, and a cancelled finger acts on nothing.
#include <map>

#include "engine/event/Touch.h"
#include "engine/scene/Node.h"

namespace game {

class FingerPresses {
public:
    // `node` may be null: the finger went down beside every button.
    void press(const engine::Touch* touch, engine::Node* node) { presses_[touch->getId()] = node; }
    // What the finger pressed (null when nothing or when it never pressed here); forgets it.
    engine::Node* release(const engine::Touch* touch) {
        auto it = presses_.find(touch->getId());
        if (it == presses_.end()) return nullptr;
        engine::Node* node = it->second;
        presses_.erase(it);
        return node;
    }
    void cancel(const engine::Touch* touch) { presses_.erase(touch->getId()); }
    void clear() { presses_.clear(); }
    bool empty() const { return presses_.empty(); }

private:
    std::map<int, engine::Node*> presses_;
};

}  // namespace game
