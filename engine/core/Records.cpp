#include "engine/core/Records.h"

#include <utility>
#include <vector>

namespace engine::records {

namespace {
struct State {
    std::vector<std::pair<int, Observer>> observers;
    int nextId = 1;
    std::function<int()> pending;
};

State& state() {
    static State* s = new State();
    return *s;
}

void notify(Kind kind, std::string_view text) {
    // A copy: an observer may remove itself while it runs.
    auto observers = state().observers;
    std::string t(text);
    for (auto& o : observers) o.second(kind, t);
}
}  // namespace

int addObserver(Observer observer) {
    State& s = state();
    s.observers.emplace_back(s.nextId, std::move(observer));
    return s.nextId++;
}

void removeObserver(int id) {
    auto& obs = state().observers;
    for (auto it = obs.begin(); it != obs.end(); ++it)
        if (it->first == id) {
            obs.erase(it);
            return;
        }
}

void soundPlayed(std::string_view file) { notify(Kind::Sound, file); }
void requestSent(std::string_view url) { notify(Kind::Request, url); }

void setPendingRequestsProbe(std::function<int()> probe) { state().pending = std::move(probe); }

int pendingRequests() {
    auto& p = state().pending;
    return p ? p() : 0;
}

}  // namespace engine::records
