/*
 * Turns mouse and finger input into touch events for the dispatcher. A down starts a touch, and
 * moves and ups count only while it is held. The last position of each is kept, so cancelAll can
 * report where it was.
 */
#include "engine/backend/sdl/InputRouter.h"

#include "engine/event/EventDispatcher.h"

namespace engine {

void InputRouter::mouseDown(float x, float y) {
    if (mouseDown_) return;
    mouseDown_ = true;
    mouseAt_ = fromTop(x, y);
    dispatcher_->touchBegan(kMouseTouchId, mouseAt_);
}

void InputRouter::mouseMoved(float x, float y) {
    if (!mouseDown_) return;  // hovering is not a touch
    mouseAt_ = fromTop(x, y);
    dispatcher_->touchMoved(kMouseTouchId, mouseAt_);
}

void InputRouter::mouseUp(float x, float y) {
    if (!mouseDown_) return;
    mouseDown_ = false;
    mouseAt_ = fromTop(x, y);
    dispatcher_->touchEnded(kMouseTouchId, mouseAt_);
}

void InputRouter::fingerDown(int64_t finger, float nx, float ny) {
    // A repeated down for a held finger is ignored, so one touch never begins twice.
    if (fingers_.count(finger)) return;
    int id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    Vec2 p = fromNormalised(nx, ny);
    fingers_[finger] = {id, p};
    dispatcher_->touchBegan(id, p);
}

void InputRouter::fingerMoved(int64_t finger, float nx, float ny) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    it->second.second = fromNormalised(nx, ny);
    dispatcher_->touchMoved(it->second.first, it->second.second);
}

void InputRouter::fingerUp(int64_t finger, float nx, float ny) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    int id = it->second.first;
    // Forgotten before the dispatch, so a listener that asks fingersDown() no longer counts this
    // finger.
    fingers_.erase(it);
    dispatcher_->touchEnded(id, fromNormalised(nx, ny));
}

void InputRouter::cancelAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        dispatcher_->touchCancelled(kMouseTouchId, mouseAt_);
    }
    // The loop walks a local map, so a listener that calls back into the router cannot upset it.
    auto fingers = std::move(fingers_);
    fingers_.clear();
    for (auto& [finger, f] : fingers) dispatcher_->touchCancelled(f.first, f.second);
}

}  // namespace engine
