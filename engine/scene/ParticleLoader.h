#pragma once
// Particle Designer descriptions: the property list's dictionary read into a ParticleConfig,
// and the particle picture found by file name or decoded from the embedded data.
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/io/Value.h"
#include "engine/scene/ParticleSystem.h"

namespace engine {

// The entries Particle Designer writes; missing ones keep their defaults. nullopt when
// `description` is not a dictionary. The embedded picture ("textureImageData") is kept
// base-64 decoded; `what` names the source in logged errors.
std::optional<ParticleConfig> particleConfigFromDescription(const Value& description,
                                                            const std::string& what = "particle description");

// The picture of a config: its file name looked up next to the description (`plistName`'s
// folder) and then through the search paths; else the embedded image, unpacked when it is
// gzip or zlib data. Null (and a logged error) when neither gives a picture.
RefPtr<Texture2D> loadParticleTexture(const ParticleConfig& config, const std::string& plistName);

// The picture file a config names, found as loadParticleTexture finds it; empty when there is
// no such file (an embedded picture, or none).
std::string particlePictureName(const ParticleConfig& config, const std::string& plistName);
// The same for a description file (read through FileUtils); empty, logged, when it cannot be read.
std::string particlePictureName(const std::string& plistFile);

// Inflates gzip or zlib data; plain data comes back unchanged. nullopt when the stream is
// broken or would unpack to more than `limit` bytes.
std::optional<std::vector<uint8_t>> inflateIfCompressed(const std::vector<uint8_t>& data, size_t limit);

}  // namespace engine
