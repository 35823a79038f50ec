#pragma once
// Which of the five story steps can be entered, and which one opened last (so the map can
// greet it once).
#include <cstdint>
#include <vector>

#include "game/framework/BrixSingleton.h"

namespace game {

struct MAP_TYPE {
    int32_t id = 0;
    bool open = false;
};

class MapManager : public BrixManagerSingleton<MapManager> {
public:
    static constexpr int32_t kStepCount = 5;

    // A copy of the step; an unknown id gives {id, closed}.
    MAP_TYPE getMap(int32_t id) const;
    // Opens a closed step, remembers it as new and writes the saved state; an open step is
    // left alone.
    void onOpenMap(int32_t id);
    // The saved state marks steps open without greeting them.
    void setMapOpen(int32_t id, bool open);
    const std::vector<MAP_TYPE>& getMapList() const { return maps_; }

    virtual int32_t getNewOpenMap() const { return newOpenMap_; }
    virtual void setNewOpenMap(int32_t id) { newOpenMap_ = id; }

    virtual ~MapManager() = default;

private:
    friend class BrixManagerSingleton<MapManager>;
    MapManager() { onInitMap(); }
    void onInitMap();
    MAP_TYPE* find(int32_t id);

    int32_t newOpenMap_ = 0;
    std::vector<MAP_TYPE> maps_;
};

}  // namespace game
