// Icons arrive from the network as PNG or JPEG bytes; bad ones must fail cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/io/Image.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = engine::Image::decode(data, size);
    if (image) {
        const size_t expected = static_cast<size_t>(image->getWidth()) * static_cast<size_t>(image->getHeight()) * 4;
        if (image->getWidth() > engine::Image::kMaxSide || image->getHeight() > engine::Image::kMaxSide ||
            image->getPixels().size() != expected)
            std::abort();
    }
    return 0;
}
