#pragma once
// Per-node callbacks with an interval, a repeat count and a delay, on game time.
// Paused and resumed with their node; a node's clean-up cancels them.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    // interval 0 runs every frame; repeat counts the runs after the first; a callback with
    // the same key on the same target replaces the old one.
    void schedule(std::function<void(float)> callback, Node* target, const std::string& key, double interval,
                  unsigned repeat, double delay, bool paused);
    void unschedule(const std::string& key, const Node* target);
    void unscheduleAllForTarget(const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    void setTargetPaused(const Node* target, bool paused);

    void update(double dt);

private:
    struct Timer {
        std::string key;
        std::function<void(float)> callback;
        double interval = 0;
        unsigned repeat = kRepeatForever;
        double delay = 0;
        double elapsed = 0;
        unsigned runs = 0;
        bool delayed = false;
        bool cancelled = false;
        unsigned pass = 0;
    };
    struct Entry {
        Node* target = nullptr;
        bool paused = false;
        std::vector<std::shared_ptr<Timer>> timers;
    };
    Entry* find(const Node* target) const;

    std::unordered_map<const Node*, std::unique_ptr<Entry>> entries_;
    std::vector<const Node*> order_;
    std::vector<std::unique_ptr<Entry>> graveyard_;
    unsigned pass_ = 0;
    bool updating_ = false;
};

}  // namespace engine
