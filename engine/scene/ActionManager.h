#pragma once
// Runs the actions of every node once a frame. Actions of a node that is paused or not in
// the running scene wait. A node's removal with clean-up (or its destruction) drops them.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/scene/ActionBase.h"

namespace engine {

class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void setTargetPaused(Node* target, bool paused);

    void update(double dt);
    size_t targetCount() const { return elements_.size(); }

private:
    struct Element {
        Node* target = nullptr;
        bool paused = false;
        std::vector<std::pair<ActionPtr, unsigned>> actions;  // action, pass it was added or last stepped in
    };
    Element* find(const Node* target) const;
    void eraseElement(Node* target);

    std::unordered_map<const Node*, std::unique_ptr<Element>> elements_;
    std::vector<Node*> order_;  // targets in the order they first got an action
    std::vector<std::unique_ptr<Element>> graveyard_;
    unsigned pass_ = 0;
    bool updating_ = false;
};

}  // namespace engine
