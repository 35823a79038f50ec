#pragma once
// Moves the lasting state (language, sound switch, opened map steps, cards and trophies)
// between its owners and the engine's key-value store: read once at launch, written back
// whole whenever a piece changes.
#include "game/framework/BrixSingleton.h"

namespace game {

class BrixLocalManager : public BrixManagerSingleton<BrixLocalManager> {
public:
    void onReadLocal();
    void onWriteLocal();

private:
    friend class BrixManagerSingleton<BrixLocalManager>;
    BrixLocalManager() = default;
};

}  // namespace game
