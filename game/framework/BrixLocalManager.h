#pragma once
// Moves the lasting state (language, sound switch, opened map steps, cards and trophies)
// between its owners and the engine's key-value store: read once at launch, written back
// whole whenever a piece changes.
#include <cstdint>
#include <string>

#include "game/framework/BrixSingleton.h"

namespace game {

class BrixLocalManager : public BrixManagerSingleton<BrixLocalManager> {
public:
    void onReadLocal();
    void onWriteLocal();

    // The keys of the owners' entries: prefix, decimal id, suffix ("map3_open").
    static std::string mapOpenKey(int32_t id);
    static std::string collectionOpenKey(int32_t id);
    static std::string trophyXKey(int32_t id);
    static std::string trophyYKey(int32_t id);
    static std::string trophyOpenKey(int32_t id);

private:
    friend class BrixManagerSingleton<BrixLocalManager>;
    BrixLocalManager() = default;
};

}  // namespace game
