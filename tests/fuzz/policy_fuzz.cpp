// The policy answer comes from the network: any body is either decoded into plain lines or
// refused with the text kept; the HTML-like reduction takes any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/privacy/YinSiZhengCeKuangView.h"
#include "game/privacy/YinSiZhengCeManager.h"

// The viewer is not built here; the service calls it only after a real answer arrived.
void game::YinSiZhengCeKuangView::prefetchText(const std::string&) {}

namespace {

// Every line ends with "\n" and keeps no tag: no "<" with a ">" after it.
void checkDecoded(const std::string& text) {
    if (text.empty() || text.back() != '\n') std::abort();
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        size_t open = text.find('<', start);
        if (open < end) {
            size_t close = text.find('>', open);
            if (close < end) std::abort();
        }
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto* manager = game::YinSiZhengCeManager::getInstance();
    manager->setYinSiNeiRong("kept\n");
    if (manager->onResponseBody(bytes)) {
        checkDecoded(manager->getYinSiNeiRong());
    } else if (manager->getYinSiNeiRong() != "kept\n") {
        std::abort();  // a refused body changed the text
    }
    // The same bytes as content straight away, without the JSON around them.
    manager->decodeNeiRong(std::string(bytes));
    checkDecoded(manager->getYinSiNeiRong());
    return 0;
}
