// Property lists come from resource files (particle descriptions); none may crash the reader,
// nor the particle reader behind it, nor the unpacking of an embedded picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/scene/ParticleLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Value v = engine::parsePropertyList(data, size);
    // Walk what came out the way a reader of particle files would.
    for (const auto& [key, item] : v.asDictionary()) {
        (void)item.asFloat();
        (void)item.asString();
        for (const auto& element : item.asArray()) (void)element.asInt();
    }
    if (auto config = engine::particleConfigFromDescription(v, "fuzz")) {
        // A small limit, so that a bomb stops early; what unpacks stays within it.
        constexpr size_t kLimit = 1u << 20;
        auto bytes = engine::inflateIfCompressed(config->textureImageData, kLimit);
        if (bytes && bytes->size() > kLimit && bytes->size() != config->textureImageData.size()) std::abort();
    }
    return 0;
}
