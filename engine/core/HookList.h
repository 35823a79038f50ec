#pragma once
// Callbacks registered under an id and run in the order they were added. A callback may add or
// remove hooks while the list runs: the run goes over the hooks present when it started.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class HookList {
public:
    int add(std::function<void()> fn) {
        hooks_.emplace_back(nextId_, std::move(fn));
        return nextId_++;
    }
    void remove(int id) {
        for (auto it = hooks_.begin(); it != hooks_.end(); ++it)
            if (it->first == id) {
                hooks_.erase(it);
                return;
            }
    }
    void run() const {
        auto hooks = hooks_;
        for (auto& h : hooks) h.second();
    }
    size_t size() const { return hooks_.size(); }

private:
    std::vector<std::pair<int, std::function<void()>>> hooks_;
    int nextId_ = 1;
};

}  // namespace engine
