/*
 * Keeps the list of registered listeners and decides which of them hears each touch or key. Every
 * dispatch walks a sorted copy of that list, which holds its own references, and checks isLive
 * just before each call, so a callback may add, remove or pause listeners midway. touchBegan
 * collects the claims; moves, ends and cancels then pass through dispatchClaimed, which calls
 * claimants only. Priority 0 is the mark of scene-graph order throughout.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>

namespace engine {

void EventDispatcher::add(EventListener* listener, int priority, Node* node) {
    // A listener already registered is left as it was, so it stands in the list at most once and
    // keeps its first owner and priority.
    if (!listener || listener->registered_) return;
    listener->registered_ = true;
    listener->owner_ = node;
    listener->priority_ = priority;
    listener->serial_ = ++serial_;
    // A node that is not yet in the running scene starts its listener paused; setNodePaused
    // changes that later. Without an owner or an isWaiting function the listener starts live.
    listener->paused_ = node && graph_.isWaiting ? graph_.isWaiting(node) : false;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) return;
    add(listener, 0, node);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority, Node* node) {
    // A fixed priority of 0 would be taken for scene-graph order, so it becomes 1, just behind the
    // scene-graph group.
    add(listener, priority == 0 ? 1 : priority, node);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i].get() == listener) {
            // Holds the listener through the erase, since the list may have had the last
            // reference. The cleared registered_ flag also makes a dispatch already under way pass
            // it over.
            RefPtr<EventListener> keep = listeners_[i];
            keep->registered_ = false;
            keep->owner_ = nullptr;
            listeners_.erase(listeners_.begin() + static_cast<long>(i));
            return;
        }
    }
}

void EventDispatcher::setFixedPriority(EventListener* listener, int priority) {
    // Zero is refused on both sides, so a listener cannot cross between fixed and scene-graph
    // order here. A dispatch already running keeps the order it sorted.
    if (!listener || !listener->registered_ || listener->priority_ == 0 || priority == 0) return;
    listener->priority_ = priority;
}

void EventDispatcher::removeEventListenersForNode(const Node* node) {
    // Flags are cleared before the erase because the erase picks its victims by them, and a
    // running dispatch reads them through its own copy.
    for (auto& l : listeners_)
        if (l->owner_ == node) {
            l->registered_ = false;
            l->owner_ = nullptr;
        }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](auto& l) { return !l->registered_; }),
                     listeners_.end());
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) {
        l->registered_ = false;
        l->owner_ = nullptr;
    }
    listeners_.clear();
    // With the touches forgotten, later moves and ends of fingers still down stop at the lookup in
    // dispatchClaimed.
    touches_.clear();
}

void EventDispatcher::setNodePaused(const Node* node, bool paused) {
    for (auto& l : listeners_)
        if (l->owner_ == node) l->paused_ = paused;
}

bool EventDispatcher::isLive(const EventListener* l) const { return l->registered_ && l->enabled_ && !l->paused_; }

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(bool touchListeners) {
    std::vector<RefPtr<EventListener>> result;
    for (auto& l : listeners_) {
        bool isTouch = dynamic_cast<EventListenerTouchOneByOne*>(l.get()) != nullptr;
        if (isTouch == touchListeners) result.push_back(l);
    }
    // Draw numbers are asked for anew on each dispatch, so the order follows the scene as it is
    // now.
    std::unordered_map<const Node*, unsigned> drawOrder;
    if (graph_.numberInDrawOrder) graph_.numberInDrawOrder(drawOrder);
    auto rank = [&](const EventListener* l) -> long {
        if (l->priority_ != 0) return 0;
        auto it = drawOrder.find(l->owner_);
        // An owner that has no draw number ranks -1, behind all the numbered ones.
        return it == drawOrder.end() ? -1 : static_cast<long>(it->second);
    };
    // For example, priorities 5, 0 (drawn 3rd), -2 and 0 (drawn 7th) come out as -2, the 7th, the
    // 3rd, 5. The sort is stable, so equals stay in the order they were added.
    std::stable_sort(result.begin(), result.end(), [&](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        auto group = [](const EventListener* l) { return l->priority_ < 0 ? 0 : (l->priority_ == 0 ? 1 : 2); };
        int ga = group(a.get()), gb = group(b.get());
        if (ga != gb) return ga < gb;
        if (ga != 1) return a->priority_ < b->priority_;
        return rank(a.get()) > rank(b.get());  // drawn on top first
    });
    return result;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    // A second down for an id still in use first cancels the old touch, so its claimants see it
    // closed before the new one begins.
    if (touches_.count(id)) touchCancelled(id, location);
    RefPtr<Touch> touch = makeRef<Touch>(id, location);
    touches_[id] = touch;
    for (auto& base : orderedListeners(true)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (!isLive(l) || !l->onTouchBegan) continue;
        if (l->onTouchBegan(touch.get())) {
            // Such a listener gets no claim and swallows nothing; the touch goes on to the next
            // one.
            if (!l->registered_) continue;  // removed itself while answering
            l->claimed_.insert(id);
            if (l->swallow_) break;
        }
    }
}

void EventDispatcher::dispatchClaimed(Phase phase, int id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;  // a finger that never went down here
    RefPtr<Touch> touch = it->second;
    // A cancel at the finger's present place leaves the last delta alone; a move or end there
    // makes it zero. With previous x 4 and current x 10, a cancel at 10 keeps a delta of 6.
    if (phase != Phase::Cancelled || location != touch->getLocation()) touch->moveTo(location);
    // The finger is gone from touches_ before any callback runs, so activeTouchCount no longer
    // counts it; the local reference keeps the Touch alive.
    if (phase != Phase::Moved) touches_.erase(id);
    for (auto& base : orderedListeners(true)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (!l->claimed_.count(id)) continue;
        // The claim is dropped before the isLive check, so a paused or disabled claimant loses it
        // too, though it hears nothing of the end.
        if (phase != Phase::Moved) l->claimed_.erase(id);
        if (!isLive(l)) continue;
        switch (phase) {
            case Phase::Moved:
                if (l->onTouchMoved) l->onTouchMoved(touch.get());
                break;
            case Phase::Ended:
                if (l->onTouchEnded) l->onTouchEnded(touch.get());
                break;
            case Phase::Cancelled:
                if (l->onTouchCancelled) l->onTouchCancelled(touch.get());
                break;
        }
        if (l->swallow_) break;
    }
    // The break above can leave claims behind on later listeners. Ids are used again, so a
    // leftover claim would hand a new touch to a listener that never accepted it.
    if (phase != Phase::Moved)
        for (auto& l : listeners_)
            if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l.get())) t->claimed_.erase(id);
}

void EventDispatcher::touchMoved(int id, Vec2 location) { dispatchClaimed(Phase::Moved, id, location); }
void EventDispatcher::touchEnded(int id, Vec2 location) { dispatchClaimed(Phase::Ended, id, location); }
void EventDispatcher::touchCancelled(int id, Vec2 location) { dispatchClaimed(Phase::Cancelled, id, location); }

void EventDispatcher::keyPressed(KeyCode key) {
    // Keys have no claims or swallowing: each live keyboard listener with a callback gets the key,
    // in priority order.
    for (auto& base : orderedListeners(false)) {
        auto* l = dynamic_cast<EventListenerKeyboard*>(base.get());
        if (l && isLive(l) && l->onKeyPressed) l->onKeyPressed(key);
    }
}

void EventDispatcher::keyReleased(KeyCode key) {
    for (auto& base : orderedListeners(false)) {
        auto* l = dynamic_cast<EventListenerKeyboard*>(base.get());
        if (l && isLive(l) && l->onKeyReleased) l->onKeyReleased(key);
    }
}

}  // namespace engine
