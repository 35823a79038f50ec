/*
 * Turns a scene number into the list of picture names to decode ahead. The scene table names the
 * files, a reader for each kind of file extracts the picture names, and a cache keeps what each
 * file gave. The lists are then merged without repeats.
 */
#include "game/stage/ScenePictures.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/scene/ParticleLoader.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/studio/LayoutReader.h"
#include "game/stage/LoadingView.h"
#include "game/stage/StageHooks.h"

namespace game {

SceneFiles getSceneFiles(int32_t scene) {
    // An unknown scene and an entry without a files function both give empty lists.
    const SceneEntry* entry = findScene(scene);
    return entry && entry->files ? entry->files() : SceneFiles{};
}

namespace {

// The pictures of one file, read once a run: the resources do not change while the game runs,
// and reading a scene's layouts again would cost the frame of every change 1-2 ms.
const std::vector<std::string>& picturesOf(const std::string& file, std::vector<std::string> (*read)(const std::string&)) {
    // Keyed by file name alone, so one name must not be used with two different readers: the first
    // result would be returned for both. An empty result is kept too, and the file is not tried
    // again.
    static std::unordered_map<std::string, std::vector<std::string>> known;
    auto it = known.find(file);
    if (it == known.end()) it = known.emplace(file, read(file)).first;
    // The reference stays valid as the map grows, because rehashing does not move its elements.
    return it->second;
}

std::vector<std::string> layoutPictures(const std::string& file) {
    return engine::studio::listPictures(engine::studio::loadLayout(file));
}
std::vector<std::string> atlasPicture(const std::string& file) { return {engine::skeleton::atlasPictureName(file)}; }
std::vector<std::string> particlePicture(const std::string& file) { return {engine::particlePictureName(file)}; }

}  // namespace

std::vector<std::string> getScenePictures(int32_t scene) {
    SceneFiles files = getSceneFiles(scene);
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    auto add = [&](const std::string& name) {
        // insert reports whether the name is new, so a.png, b.png followed by b.png, c.png gives
        // a.png, b.png, c.png.
        if (!name.empty() && seen.insert(name).second) out.push_back(name);
    };
    for (const auto& layout : files.layouts)
        for (const auto& picture : picturesOf(layout, &layoutPictures)) add(picture);
    for (const auto& atlas : files.atlases)
        for (const auto& picture : picturesOf(atlas, &atlasPicture)) add(picture);
    for (const auto& particle : files.particles)
        for (const auto& picture : picturesOf(particle, &particlePicture)) add(picture);
    for (const auto& picture : files.pictures) add(picture);
    return out;
}

std::vector<std::string> getCurtainPictures() {
    return {LoadingView::kBackgroundPicture, LoadingView::kNamePicture};
}

}  // namespace game
