#include "game/framework/BrixLocalManager.h"

namespace game {

// The keys are read from and written to the engine's key-value store once it is part of the
// engine.
void BrixLocalManager::onReadLocal() {}
void BrixLocalManager::onWriteLocal() {}

}  // namespace game
