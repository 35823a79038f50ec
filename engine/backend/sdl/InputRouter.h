#pragma once
// Window input in the engine's terms: the mouse is one finger (touch id 0) while its left
// button is held, real touches get ids from 1 on, and coordinates are flipped from the
// window's top-left origin to the engine's bottom-left one.
#include <cstdint>
#include <map>

#include "engine/core/Math.h"

namespace engine {

class EventDispatcher;

class InputRouter {
public:
    static constexpr int kMouseTouchId = 0;

    explicit InputRouter(EventDispatcher* dispatcher) : dispatcher_(dispatcher) {}
    void setWindowSize(Size s) { size_ = s; }

    // Window pixels from the top-left.
    void mouseDown(float x, float yFromTop);
    void mouseMoved(float x, float yFromTop);
    void mouseUp(float x, float yFromTop);
    // Normalised 0..1 from the window's top-left, as touch screens report them.
    void fingerDown(int64_t finger, float nx, float ny);
    void fingerMoved(int64_t finger, float nx, float ny);
    void fingerUp(int64_t finger, float nx, float ny);
    // Lifts every finger as cancelled (the window lost focus, the app went away).
    void cancelAll();

    size_t fingersDown() const { return fingers_.size() + (mouseDown_ ? 1 : 0); }

private:
    Vec2 fromTop(float x, float y) const { return {x, size_.height - y}; }
    Vec2 fromNormalised(float nx, float ny) const { return fromTop(nx * size_.width, ny * size_.height); }

    EventDispatcher* dispatcher_;
    Size size_;
    bool mouseDown_ = false;
    Vec2 mouseAt_;
    std::map<int64_t, std::pair<int, Vec2>> fingers_;
    int nextId_ = 1;
};

}  // namespace engine
