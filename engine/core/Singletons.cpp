/*
 * Holds one list of drop functions in order of creation, which dropAll() empties from the back.
 */
#include "engine/core/Singletons.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine::singletons {

namespace {
std::vector<DropFn>& listed() {
    static std::vector<DropFn> list;
    return list;
}
// A destructor that keeps making singletons would never let dropAll() end.
constexpr int kMostDrops = 10000;
}  // namespace

void created(DropFn drop) {
    auto& list = listed();
    if (std::find(list.begin(), list.end(), drop) == list.end()) list.push_back(drop);
}

void dropped(DropFn drop) {
    auto& list = listed();
    list.erase(std::remove(list.begin(), list.end(), drop), list.end());
}

void dropAll() {
    auto& list = listed();
    for (int n = 0; !list.empty(); ++n) {
        if (n == kMostDrops) {
            ENGINE_LOG_ERROR("singletons: %zu still made again while being dropped; left", list.size());
            list.clear();
            break;
        }
        // The entry leaves the list before its function runs, so a dropped() call made from inside
        // finds nothing to erase, and a singleton created again meanwhile is appended and taken on
        // a later pass.
        DropFn drop = list.back();
        list.pop_back();
        drop();
    }
    restartRandom();
}

int count() { return static_cast<int>(listed().size()); }

}  // namespace engine::singletons
