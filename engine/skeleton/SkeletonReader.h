#pragma once
// Reads DragonBones JSON skeletons ("_ske.json") and atlases ("_tex.json"). Malformed input gives
// empty data and one logged error naming the source; it never throws or crashes.
#include <string>
#include <string_view>

#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

// `source` names the input in the logged error; `error`, when given, receives the message.
SkeletonData readSkeleton(std::string_view json, const std::string& source, std::string* error = nullptr);
TextureAtlasData readTextureAtlas(std::string_view json, const std::string& source, std::string* error = nullptr);

// Look the files up through FileUtils.
SkeletonData loadSkeleton(const std::string& fileName);
TextureAtlasData loadTextureAtlas(const std::string& fileName);

}  // namespace engine::skeleton
