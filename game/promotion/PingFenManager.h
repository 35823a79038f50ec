#pragma once
// Counts the visits to the map and, on every third one, asks for a rating of the game, until
// the user has once agreed to rate ("has_pingfen", kept for good).
#include <cstdint>

#include "game/framework/BrixSingleton.h"

namespace game {

class PingFenManager : public BrixManagerSingleton<PingFenManager> {
public:
    // Visits that pass before the prompt comes (it comes on the next one).
    static constexpr int32_t kQuietVisits = 2;

    // Counts one map visit; puts the rating prompt into the effect layer when it is due and
    // answers whether it did.
    bool check_add_pingfen();

    int32_t getVisits() const { return visits_; }
    // Whether the next visit puts up the prompt.
    bool isPromptDue() const { return visits_ >= kQuietVisits && !getHasPingFen(); }

    // The user agreed to rate once; no prompt comes again, also in later runs.
    static bool getHasPingFen();
    static void setHasPingFen(bool flag);

private:
    friend class BrixManagerSingleton<PingFenManager>;
    PingFenManager() = default;

    int32_t visits_ = 0;
};

}  // namespace game
