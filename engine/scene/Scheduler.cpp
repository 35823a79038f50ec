/*
 * Runs timed callbacks for nodes, grouped into one entry per target and visited in the order the
 * targets were first scheduled. Each update() advances the timers of unpaused targets and fires
 * those that are due. Callbacks may schedule or unschedule freely during a pass, because update()
 * walks copies and relies on the cancelled flag and the pass number to skip timers that were
 * removed or just added.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/scene/ActionBase.h"
#include "engine/scene/Node.h"

namespace engine {

Scheduler::Entry* Scheduler::find(const Node* target) const {
    auto it = entries_.find(target);
    return it == entries_.end() ? nullptr : it->second.get();
}

void Scheduler::schedule(std::function<void(float)> callback, Node* target, const std::string& key, double interval,
                         unsigned repeat, double delay, bool paused) {
    if (!target || !callback) return;
    // A key is unique per target, so scheduling it again replaces the old timer and starts its
    // delay and run count over.
    unschedule(key, target);
    Entry* e = find(target);
    if (!e) {
        // The paused argument counts only here; an existing entry keeps its own pause state.
        auto fresh = std::make_unique<Entry>();
        fresh->target = target;
        fresh->paused = paused;
        e = fresh.get();
        entries_[target] = std::move(fresh);
        order_.push_back(target);
    }
    auto t = std::make_shared<Timer>();
    t->key = key;
    t->callback = std::move(callback);
    t->interval = std::max(0.0, interval);
    t->repeat = repeat;
    t->delay = std::max(0.0, delay);
    t->delayed = delay > 0;
    // A timer made during a pass carries that pass's number, so update() first runs it in the next
    // one.
    t->pass = updating_ ? pass_ : pass_ - 1;
    e->timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Erasing is not enough: update() may be walking its own copy of the list, where only this
    // flag stops the timer.
    for (auto& t : e->timers)
        if (t->key == key) t->cancelled = true;
    e->timers.erase(std::remove_if(e->timers.begin(), e->timers.end(), [&](auto& t) { return t->key == key; }),
                    e->timers.end());
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    auto it = entries_.find(target);
    if (it == entries_.end()) return;
    for (auto& t : it->second->timers) t->cancelled = true;
    if (updating_) graveyard_.push_back(std::move(it->second));
    entries_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    Entry* e = find(target);
    if (!e) return false;
    return std::any_of(e->timers.begin(), e->timers.end(), [&](auto& t) { return t->key == key; });
}

void Scheduler::setTargetPaused(const Node* target, bool paused) {
    if (Entry* e = find(target)) e->paused = paused;
}

void Scheduler::update(double dt) {
    ++pass_;
    updating_ = true;
    auto targets = order_;
    for (const Node* target : targets) {
        Entry* e = find(target);
        if (!e || e->paused) continue;
        // Keeps the node alive even if one of its callbacks drops the last other reference.
        RefPtr<Node> keep(e->target);
        auto timers = e->timers;  // callbacks may (un)schedule
        for (auto& t : timers) {
            if (t->cancelled || t->pass == pass_) continue;
            t->elapsed += dt;
            bool finished = false;
            auto fire = [&](double d) {
                t->callback(static_cast<float>(d));
                // Repeat counts the runs after the first: with 2, runs is 0, 1, then 2 at the
                // checks, so the third call finishes.
                finished = t->cancelled || t->runs++ >= t->repeat;
            };
            if (t->delayed) {
                if (t->elapsed < t->delay - kTimeEpsilon) continue;
                // The time beyond the delay counts towards the interval: delay 0.5, interval 0.2
                // and 0.95 elapsed fire once for the delay, then twice more, leaving 0.05.
                t->elapsed -= t->delay;
                t->delayed = false;
                fire(t->delay);
                if (t->interval <= 0) t->elapsed = 0;  // every frame from the next one on
            } else if (t->interval <= 0) {
                fire(dt);
                t->elapsed = 0;
            }
            if (t->interval > 0) {
                while (!finished && !t->cancelled && t->elapsed >= t->interval - kTimeEpsilon) {
                    t->elapsed -= t->interval;
                    fire(t->interval);
                }
            }
            if (finished && !t->cancelled) {
                t->cancelled = true;
                if (Entry* cur = find(target))
                    cur->timers.erase(std::remove(cur->timers.begin(), cur->timers.end(), t), cur->timers.end());
            }
            if (!find(target)) break;
        }
        if (Entry* cur = find(target); cur && cur->timers.empty()) unscheduleAllForTarget(target);
    }
    updating_ = false;
    graveyard_.clear();
}

}  // namespace engine
