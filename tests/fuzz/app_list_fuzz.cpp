// App lists come from the network: any body is read into at most kMaxApps entries of distinct
// links, none of an installed app, and the hot list's badges always end up spread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/framework/BrixData.h"
#include "game/promotion/AppManager.h"

using game::AppManager;

namespace {

const char* const kInstalled[] = {"com.moonbeamkids.toothfairy", "com.moonbeamkids.installed"};

void checkList(const std::vector<game::APP_TYPE>& list) {
    if (list.size() > AppManager::kMaxApps) std::abort();
    std::set<std::string> links;
    for (const auto& app : list) {
        if (!links.insert(app.app_link).second) std::abort();
        for (const char* p : kInstalled)
            if (app.package == p) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::seedRandom(static_cast<unsigned>(size));
    AppManager::destroyInstance();
    game::BrixData::getInstance()->setAppList({kInstalled[0], kInstalled[1]});
    AppManager* apps = AppManager::getInstance();
    std::vector<char> body(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    std::string error;
    // The same answer for every list; the hot one twice, as a repeated answer would come.
    for (auto kind : {AppManager::ListKind::TuiChu, AppManager::ListKind::Xin, AppManager::ListKind::HuoBao,
                      AppManager::ListKind::HuoBao})
        if (!apps->takeListBody(kind, body, &error) && error.empty()) std::abort();
    checkList(apps->getTuiChuList());
    checkList(apps->getXinList());
    checkList(apps->getHuoBaoList());
    size_t hot = apps->getHuoBaoList().size();
    if (hot >= 15) {
        if (apps->getNotGoodIndex() != AppManager::kNoBadPair) std::abort();
        for (int k = 0; k < 6; ++k)
            if (apps->getBottomNew()[k] < 0 || static_cast<size_t>(apps->getBottomNew()[k]) >= hot) std::abort();
    }
    return 0;
}
