#pragma once
// Where a touch goes. Order: fixed priorities below zero (lowest first), then listeners
// ordered by the scene graph (the node drawn on top first), then fixed priorities above zero.
// Listeners belong to nodes: they wait while the node is paused or outside the running
// scene and go away with it. Adding or removing listeners during a dispatch is safe.
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/event/EventListener.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    // What the dispatcher asks of the scene graph it serves; the director fills it in. Without
    // it every listener is live and scene-graph listeners keep the order they came in.
    struct SceneGraph {
        // Whether a node's listeners wait: it is paused or outside the running scene.
        std::function<bool(const Node*)> isWaiting;
        // Numbers every node of the running scene in draw order, the one drawn first lowest.
        std::function<void(std::unordered_map<const Node*, unsigned>&)> numberInDrawOrder;
    };
    void setSceneGraph(SceneGraph graph) { graph_ = std::move(graph); }

    // Ordered by where `node` is drawn.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Ordered by `priority` (not 0); `node`, when given, owns it and pauses it.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority, Node* node = nullptr);
    void removeEventListener(EventListener* listener);
    // Moves a registered fixed-priority listener to `priority` (not 0); the touches it has
    // claimed stay its own.
    void setFixedPriority(EventListener* listener, int priority);
    void removeEventListenersForNode(const Node* node);
    void setNodePaused(const Node* node, bool paused);
    void removeAllEventListeners();
    size_t listenerCount() const { return listeners_.size(); }

    // Input from the backends and the driver (window pixels, origin bottom-left).
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    // Touches currently down (for tests and the driver).
    size_t activeTouchCount() const { return touches_.size(); }
    // The fingers down now, in id order.
    std::vector<int> activeTouchIds() const {
        std::vector<int> ids;
        for (auto& [id, touch] : touches_) ids.push_back(id);
        return ids;
    }
    // Where finger `id` is now; false when it is not down.
    bool touchLocation(int id, Vec2* out) const {
        auto it = touches_.find(id);
        if (it == touches_.end()) return false;
        if (out) *out = it->second->getLocation();
        return true;
    }

private:
    enum class Phase { Moved, Ended, Cancelled };
    std::vector<RefPtr<EventListener>> orderedListeners(bool touchListeners);
    bool isLive(const EventListener* l) const;
    void dispatchClaimed(Phase phase, int id, Vec2 location);
    void add(EventListener* listener, int priority, Node* node);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, RefPtr<Touch>> touches_;
    unsigned serial_ = 0;
    SceneGraph graph_;
};

}  // namespace engine
