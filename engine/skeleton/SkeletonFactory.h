#pragma once
// Loads skeleton ("_ske.json") and atlas ("_tex.json") files with the atlas picture, keeps them
// by name, and builds armature displays from them. Each factory keeps its own copies, so two
// factories loading one file load it twice.
#include <map>
#include <memory>
#include <string>

#include "engine/scene/Texture.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class SkeletonFactory {
public:
    // Reads a skeleton file and keeps it under `name` (empty: the name inside the file, or the
    // file name when it has none, which then becomes the data's name).
    // Null, with a logged error, when the file is missing or malformed or has no armature.
    const SkeletonData* loadSkeletonData(const std::string& fileName, const std::string& name = "");
    // Reads an atlas file and its picture (the "imagePath" beside the file, through the texture
    // cache) and keeps it under `name` (empty: as for skeletons). Null, logged, when the
    // file cannot be read; a missing picture is logged and the atlas kept without one.
    const TextureAtlasData* loadTextureAtlasData(const std::string& fileName, const std::string& name = "");

    // Names empty: the first skeleton and the atlas loaded first. Null, logged, when there is
    // no such skeleton or armature. A missing atlas gives a display that poses but draws nothing.
    RefPtr<ArmatureDisplay> buildArmatureDisplay(const std::string& armature = "", const std::string& skeleton = "",
                                                 const std::string& atlas = "") const;

    const SkeletonData* getSkeletonData(const std::string& name = "") const;
    const TextureAtlasData* getTextureAtlasData(const std::string& name = "") const;
    void clear();

private:
    struct Atlas {
        std::shared_ptr<const TextureAtlasData> data;
        RefPtr<Texture2D> texture;
    };
    // In loading order, so "the first" is well defined.
    std::vector<std::pair<std::string, std::shared_ptr<const SkeletonData>>> skeletons_;
    std::vector<std::pair<std::string, Atlas>> atlases_;
};

// The picture an atlas file names, as loadTextureAtlasData looks it up (beside the file);
// empty, logged by the reader, when the atlas cannot be read.
std::string atlasPictureName(const std::string& atlasFile);

// One skeleton and its atlas as a display playing its first animation `playTimes` times.
// A missing or malformed file gives an empty node (the loaders have logged why).
RefPtr<Node> createArmatureNode(const std::string& skeletonFile, const std::string& atlasFile, int playTimes = -1);

}  // namespace engine::skeleton
