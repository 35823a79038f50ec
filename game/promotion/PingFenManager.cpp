/*
 * Counts map visits and puts up a rating prompt when one is due, unless a saved flag says the user
 * has already agreed.
 */
#include "game/promotion/PingFenManager.h"

#include "engine/io/KeyValueStore.h"
#include "game/framework/SavedKeys.h"
#include "game/promotion/PingFenView.h"
#include "game/stage/BrixEffectLayer.h"

namespace game {

bool PingFenManager::check_add_pingfen() {
    int32_t seen = visits_;
    visits_ = seen + 1;
    // With kQuietVisits at 2, successive calls see 0, 1 and 2: the first two only count, the third
    // goes on and restarts at 0.
    if (seen < kQuietVisits) return false;
    // A prompt that is due restarts the count, also when it is skipped.
    visits_ = 0;
    if (getHasPingFen()) return false;
    auto prompt = PingFenView::create();
    if (!prompt) return false;
    BrixEffectLayer::getInstance()->addChild(prompt);
    return true;
}

bool PingFenManager::getHasPingFen() { return savedkeys::readBool(savedkeys::kHasPingFen, false); }

void PingFenManager::setHasPingFen(bool flag) {
    engine::KeyValueStore::getInstance()->setBool(savedkeys::kHasPingFen, flag);
}

}  // namespace game
