#pragma once
// The won trophies and where they stand on the shelf. The list starts empty and nothing adds
// to it, so every trophy reads as not won and no scene change is ever held back for one.
#include <cstdint>
#include <vector>

#include "game/framework/BrixSingleton.h"

namespace game {

struct TROPHY_TYPE {
    int32_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool open = false;
};

class TrophyManager : public BrixManagerSingleton<TrophyManager> {
public:
    // A copy of the record; an unknown id gives {id, 0, 0, not open}.
    TROPHY_TYPE getTrophy(int32_t id) const;
    // Wins a listed trophy that is not won yet: remembered as new, saved state written.
    void onOpenTrophy(int32_t id);
    // Moves a listed trophy and writes the saved state.
    void changeTrophyPosition(int32_t id, int32_t x, int32_t y);
    // Whether a trophy has newly been won; scene changes wait while it is.
    bool getIsNewOpenTrophy() const { return getNewOpenTrophy() >= 1; }
    // For the saved state, which reads and writes the records in list order.
    const std::vector<TROPHY_TYPE>& getTrophyList() const { return trophies_; }
    void setTrophyState(int32_t id, int32_t x, int32_t y, bool open);

    virtual int32_t getNewOpenTrophy() const { return newOpenTrophy_; }
    virtual void setNewOpenTrophy(int32_t id) { newOpenTrophy_ = id; }

    virtual ~TrophyManager() = default;

private:
    friend class BrixManagerSingleton<TrophyManager>;
    TrophyManager() = default;
    TROPHY_TYPE* find(int32_t id);

    int32_t newOpenTrophy_ = 0;
    std::vector<TROPHY_TYPE> trophies_;
};

}  // namespace game
