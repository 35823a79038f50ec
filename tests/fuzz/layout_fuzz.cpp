// Any bytes given to the layout reader give a layout or an empty one, never a crash; whatever it
// accepts can be evaluated at any frame.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/studio/LayoutReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::log::setLevel(engine::LogLevel::Off);
    auto layout = engine::studio::readLayout(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    if (layout.valid && layout.timeline) {
        for (const auto& track : layout.timeline->tracks)
            for (float f : {-1.0f, 0.0f, 0.5f, static_cast<float>(layout.timeline->duration) + 1})
                (void)engine::studio::evaluateTrack(track, f);
    }
    return 0;
}
