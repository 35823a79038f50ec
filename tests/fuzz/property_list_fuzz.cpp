// Property lists come from resource files (particle descriptions); none may crash the reader.
#include <cstddef>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/io/PropertyList.h"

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
    return 0;
}
