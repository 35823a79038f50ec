/*
 * Reads skeleton and atlas files through the loaders, stores the results under a key, and builds
 * displays from what is stored. Both stores are lists in loading order that share two helpers: one
 * replaces or appends an entry, the other looks one up and takes an empty name to mean the first.
 * Skeletons have to be loaded before a display is built, while an atlas is optional. The raw
 * pointers handed out belong to the stored shared pointers.
 */
#include "engine/skeleton/SkeletonFactory.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonReader.h"

namespace engine::skeleton {

namespace {

// The pointer returned points into the list, so a later load or clear can invalidate it; callers
// use it at once.
template <typename T>
const T* findByName(const std::vector<std::pair<std::string, T>>& list, const std::string& name) {
    if (list.empty()) return nullptr;
    if (name.empty()) return &list.front().second;
    for (const auto& [n, v] : list)
        if (n == name) return &v;
    return nullptr;
}

template <typename T>
void keep(std::vector<std::pair<std::string, T>>& list, const std::string& name, T value) {
    // A key already present is overwritten in place, so reloading the first skeleton leaves it
    // first and lookups by empty name still find it.
    for (auto& [n, v] : list)
        if (n == name) {
            v = std::move(value);
            return;
        }
    list.emplace_back(name, std::move(value));
}

// The folder part of a resource name, with its slash ("dragonbone/emo/"), or "".
std::string folderOf(const std::string& fileName) {
    size_t slash = fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// The slash stays in the folder part, so "ui/a_tex.json" with image "a.png" gives "ui/a.png", and
// a file without a folder gives just "a.png".
std::string pictureBeside(const std::string& atlasFile, const TextureAtlasData& data) {
    return folderOf(atlasFile) + data.imagePath;
}

}  // namespace

std::string atlasPictureName(const std::string& atlasFile) {
    TextureAtlasData data = loadTextureAtlas(atlasFile);
    return data.empty() ? std::string() : pictureBeside(atlasFile, data);
}

const SkeletonData* SkeletonFactory::loadSkeletonData(const std::string& fileName, const std::string& name) {
    // The reader logs a missing or malformed file and one without an armature.
    SkeletonData data = loadSkeleton(fileName);
    if (data.empty()) return nullptr;
    // The key is chosen before the data is moved into the store, because it may come from the
    // data's own name.
    std::string key = !name.empty() ? name : (!data.name.empty() ? data.name : fileName);
    if (data.name.empty()) data.name = key;
    keep(skeletons_, key, std::make_shared<const SkeletonData>(std::move(data)));
    // This points at the shared object, not at the list entry, so loading further skeletons leaves
    // it valid; replacing this key or clearing the factory drops the factory's hold on it.
    return findByName(skeletons_, key)->get();
}

const TextureAtlasData* SkeletonFactory::loadTextureAtlasData(const std::string& fileName, const std::string& name) {
    TextureAtlasData data = loadTextureAtlas(fileName);
    if (data.empty()) return nullptr;
    Atlas atlas;
    std::string picture = pictureBeside(fileName, data);
    atlas.texture = TextureCache::getInstance()->addImage(picture);
    if (!atlas.texture) ENGINE_LOG_ERROR("atlas %s: picture %s not found", fileName.c_str(), picture.c_str());
    std::string key = !name.empty() ? name : (!data.name.empty() ? data.name : fileName);
    if (data.name.empty()) data.name = key;
    atlas.data = std::make_shared<const TextureAtlasData>(std::move(data));
    keep(atlases_, key, std::move(atlas));
    return findByName(atlases_, key)->data.get();
}

RefPtr<ArmatureDisplay> SkeletonFactory::buildArmatureDisplay(const std::string& armature,
                                                              const std::string& skeleton,
                                                              const std::string& atlas) const {
    const auto* ske = findByName(skeletons_, skeleton);
    if (!ske) {
        ENGINE_LOG_ERROR("armature %s: skeleton %s not loaded", armature.c_str(),
                         skeleton.empty() ? "(first)" : skeleton.c_str());
        return nullptr;
    }
    const Atlas* tex = findByName(atlases_, atlas);
    // Without an atlas both arguments are null, and only an unknown armature or skeleton counts as
    // failure.
    RefPtr<ArmatureDisplay> display = ArmatureDisplay::create(*ske, armature, tex ? tex->data : nullptr,
                                                              tex ? tex->texture : nullptr);
    if (!display)
        ENGINE_LOG_ERROR("skeleton %s: no armature %s", (*ske)->name.c_str(),
                         armature.empty() ? "(first)" : armature.c_str());
    return display;
}

const SkeletonData* SkeletonFactory::getSkeletonData(const std::string& name) const {
    const auto* s = findByName(skeletons_, name);
    return s ? s->get() : nullptr;
}

const TextureAtlasData* SkeletonFactory::getTextureAtlasData(const std::string& name) const {
    const Atlas* a = findByName(atlases_, name);
    return a ? a->data.get() : nullptr;
}

void SkeletonFactory::clear() {
    skeletons_.clear();
    atlases_.clear();
}

RefPtr<Node> createArmatureNode(const std::string& skeletonFile, const std::string& atlasFile, int playTimes) {
    SkeletonFactory factory;
    if (!factory.loadSkeletonData(skeletonFile)) return Node::create();
    // The result is ignored on purpose of the flow: a failed atlas load still leaves a skeleton to
    // pose.
    factory.loadTextureAtlasData(atlasFile);
    RefPtr<ArmatureDisplay> display = factory.buildArmatureDisplay();
    if (!display) return Node::create();
    display->play("", playTimes);
    // The local factory ends here, so the display has to live on the shared data and texture it
    // was given.
    return display;
}

}  // namespace engine::skeleton
