#pragma once
// Drops every singleton of the game, so that a test or a benchmark round starts a fresh run.
#include "engine/io/HttpClient.h"
#include "game/framework/BrixData.h"
#include "game/stage/BrixEffectManager.h"
#include "game/framework/BrixLocalManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LanguageManager.h"
#include "game/privacy/YinSiZhengCeManager.h"
#include "game/promotion/AppManager.h"
#include "game/framework/CollectionManager.h"
#include "game/framework/MapManager.h"
#include "game/framework/TrophyManager.h"
#include "game/promotion/MoreGamesView.h"
#include "game/promotion/PingFenManager.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixLayers.h"
#include "game/stage/BrixScreenManager.h"
#include "game/widgets/BrixHeadManager.h"

namespace gametest {

inline void dropGameSingletons() {
    using namespace game;
    BrixBgLayer::destroyInstance();
    BrixMainLayer::destroyInstance();
    BrixButtonLayer::destroyInstance();
    BrixMiniGameLayer::destroyInstance();
    BrixUiLayer::destroyInstance();
    BrixEffectLayer::destroyInstance();
    BrixScreenManager::destroyInstance();
    BrixData::destroyInstance();
    BrixSoundManager::destroyInstance();
    BrixLocalManager::destroyInstance();
    LanguageManager::destroyInstance();
    BrixEffectManager::destroyInstance();
    BrixHeadManager::destroyInstance();
    YinSiZhengCeManager::destroyInstance();
    AppManager::destroyInstance();
    // Responses of the last run must not reach the next one.
    engine::HttpClient::destroyInstance();
    MapManager::destroyInstance();
    CollectionManager::destroyInstance();
    TrophyManager::destroyInstance();
    PingFenManager::destroyInstance();
    MoreGamesView::resetIconCounter();
}

}  // namespace gametest
