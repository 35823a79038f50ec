// Reading an app list answer in the response handler: one of 200 apps as the reference server
// makes them (about 46 KB), and one just under the client's list limit of 256 KiB (1 200 apps,
// of which the list keeps 200).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/promotion/AppManager.h"

namespace {

std::vector<char> listBody(int apps) {
    std::string body = R"({"code":200,"data":{"apps":[)";
    for (int k = 0; k < apps; ++k) {
        std::string id = "2-" + std::to_string(k);
        if (k) body += ',';
        body += R"({"app_id":)" + std::to_string(k + 1) + R"(,"app_name":"App )" + id +
                R"(","app_link":"https://apps.example/app?package=com.example.gen.t2k)" + std::to_string(k) +
                R"(","app_image":"http://127.0.0.1:8080/icons/gen-)" + id +
                R"(.png","ac_image1":"","ac_image2":"","is_recommend":0})";
    }
    body += "]}}";
    return std::vector<char>(body.begin(), body.end());
}

void BM_AppListBody(benchmark::State& state) {
    std::vector<char> body = listBody(static_cast<int>(state.range(0)));
    state.counters["bytes"] = static_cast<double>(body.size());
    for (auto _ : state) {
        game::AppManager::destroyInstance();
        std::string error;
        bool ok = game::AppManager::getInstance()->takeListBody(game::AppManager::ListKind::Xin, body, &error);
        benchmark::DoNotOptimize(ok);
    }
    game::AppManager::destroyInstance();
}
BENCHMARK(BM_AppListBody)->Arg(200)->Arg(1200)->Unit(benchmark::kMillisecond);

}  // namespace
