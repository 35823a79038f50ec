/*
 * Passes reports of sounds and requests on to registered observers, and adds up the request counts
 * that registered probes return. Both lists live in one shared state and draw their ids from one
 * counter, so an id is not used twice.
 */
#include "engine/core/Records.h"

#include <utility>
#include <vector>

namespace engine::records {

namespace {
struct State {
    std::vector<std::pair<int, Observer>> observers;
    int nextId = 1;
    std::vector<std::pair<int, std::function<int()>>> pending;
};

State& state() {
    // Allocated once and not destroyed, so it can still be used while other static objects are
    // torn down at exit.
    static State* s = new State();
    return *s;
}

// Because of the copy, an observer added or removed during a round changes only the next one.
void notify(Kind kind, std::string_view text) {
    // A copy: an observer may remove itself while it runs.
    auto observers = state().observers;
    std::string t(text);
    for (auto& o : observers) o.second(kind, t);
}

template <class T>
void eraseId(std::vector<std::pair<int, T>>& list, int id) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->first == id) {
            // The erase invalidates the iterator, so the loop must end here. An unknown id changes
            // nothing.
            list.erase(it);
            return;
        }
}
}  // namespace

int addObserver(Observer observer) {
    State& s = state();
    s.observers.emplace_back(s.nextId, std::move(observer));
    return s.nextId++;
}

void removeObserver(int id) { eraseId(state().observers, id); }

void soundPlayed(std::string_view file) { notify(Kind::Sound, file); }
void requestSent(std::string_view url) { notify(Kind::Request, url); }

int addPendingRequestsProbe(std::function<int()> probe) {
    State& s = state();
    s.pending.emplace_back(s.nextId, std::move(probe));
    return s.nextId++;
}

void removePendingRequestsProbe(int id) { eraseId(state().pending, id); }

int pendingRequests() {
    int n = 0;
    // This walks the live list, so a probe must not add or remove probes.
    for (auto& p : state().pending) n += p.second();
    return n;
}

}  // namespace engine::records
