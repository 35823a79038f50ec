#pragma once
// Drops every singleton of the game and the engine that lists itself while it lives
// (engine/core/Singletons.h), so that a test or a benchmark round starts a fresh run. The
// singletons' headers come along for the tests that use them.
#include "engine/core/Singletons.h"
#include "engine/io/HttpClient.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixLocalManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/CollectionManager.h"
#include "game/framework/LanguageManager.h"
#include "game/framework/MapManager.h"
#include "game/framework/TrophyManager.h"
#include "game/privacy/YinSiZhengCeManager.h"
#include "game/promotion/AppManager.h"
#include "game/promotion/MoreGamesView.h"
#include "game/promotion/PingFenManager.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixEffectManager.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixScreenManager.h"
#include "game/widgets/BrixHeadManager.h"

namespace gametest {

// The library's fresh run (engine::driver::freshRunState) goes through the same list.
inline void dropGameSingletons() { engine::singletons::dropAll(); }

}  // namespace gametest
