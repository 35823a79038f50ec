#include "game/framework/SavedKeys.h"

namespace game::savedkeys {

namespace {
// Kept in memory until the engine's key-value store is there.
bool g_agree = false;
}  // namespace

bool getYinSiAgree() { return g_agree; }
void setYinSiAgree(bool agreed) { g_agree = agreed; }

}  // namespace game::savedkeys
