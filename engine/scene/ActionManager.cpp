#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = elements_.find(target);
    return it == elements_.end() ? nullptr : it->second.get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        auto fresh = std::make_unique<Element>();
        fresh->target = target;
        fresh->paused = paused;
        e = fresh.get();
        elements_[target] = std::move(fresh);
        order_.push_back(target);
    }
    // Started now, stepped from the next pass on: its time starts when it was run.
    e->actions.emplace_back(action, updating_ ? pass_ : pass_ - 1);
    action->startWithTarget(target);
}

void ActionManager::eraseElement(Node* target) {
    auto it = elements_.find(target);
    if (it == elements_.end()) return;
    if (updating_) graveyard_.push_back(std::move(it->second));
    elements_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getTarget();
    Element* e = find(target);
    if (!e) return;
    auto& v = e->actions;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].first.get() == action) {
            ActionPtr keep = v[i].first;
            v.erase(v.begin() + static_cast<long>(i));
            keep->stop();
            break;
        }
    }
    if (v.empty()) eraseElement(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    auto actions = std::move(e->actions);
    e->actions.clear();
    eraseElement(target);
    for (auto& a : actions)
        if (!a.first->isDone()) a.first->stop();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions)
        if (a.first->getTag() == tag) {
            removeAction(a.first.get());
            return;
        }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    while (getActionByTag(tag, target)) removeActionByTag(tag, target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (a.first->getTag() == tag && !a.first->isDone()) return a.first.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->actions.size() : 0;
}

void ActionManager::setTargetPaused(Node* target, bool paused) {
    if (Element* e = find(target)) e->paused = paused;
}

void ActionManager::update(double dt) {
    ++pass_;
    updating_ = true;
    std::vector<Node*> targets = order_;
    for (Node* target : targets) {
        Element* e = find(target);
        if (!e || e->paused) continue;
        // Keeps the node alive while its own actions run, even if one of them removes it.
        RefPtr<Node> keep(target);
        // Walks the live list without copying it: each action is stamped with this pass once
        // stepped (or when run during it), so a callback that stops, adds or reorders actions
        // makes the walk look again from the start for the first action not yet stepped.
        size_t i = 0;
        while (e && i < e->actions.size()) {
            auto& entry = e->actions[i];
            if (entry.second == pass_) {
                ++i;
                continue;
            }
            entry.second = pass_;
            Action* a = entry.first.get();
            ActionPtr hold = entry.first;  // a callback may stop this very action
            if (!a->isDone()) a->step(dt);
            e = find(target);
            if (!e) break;
            auto& now = e->actions;
            if (i >= now.size() || now[i].first.get() != a) {
                auto it = std::find_if(now.begin(), now.end(), [&](auto& p) { return p.first.get() == a; });
                i = it == now.end() ? now.size() : static_cast<size_t>(it - now.begin());
                if (it == now.end()) i = 0;  // stopped meanwhile: look again from the start
            }
            if (i < now.size() && now[i].first.get() == a && a->isDone()) {
                now.erase(now.begin() + static_cast<long>(i));
                a->stop();
            }
            if (e->paused) break;
        }
        if (e && e->actions.empty()) eraseElement(target);
    }
    updating_ = false;
    graveyard_.clear();
}

}  // namespace engine
