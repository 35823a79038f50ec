// Any bytes given to the skeleton and atlas readers give data or empty data, never a crash; every
// accepted armature can be posed at any frame of each of its animations.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::log::setLevel(engine::LogLevel::Off);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto skeleton = engine::skeleton::readSkeleton(text, "fuzz");
    for (const auto& arm : skeleton.armatures) {
        (void)engine::skeleton::computePose(arm, nullptr, 0);
        for (const auto& anim : arm.animations)
            for (float f : {-1.0f, 0.0f, anim.duration * 0.5f, static_cast<float>(anim.duration) + 1})
                (void)engine::skeleton::computePose(arm, &anim, f);
    }
    (void)engine::skeleton::readTextureAtlas(text, "fuzz");
    return 0;
}
