#pragma once
// The pictures a scene's view needs when it is built, so that the scene switcher can have them
// decoded while the curtain closes. They are read from the layouts the view and the parts it
// builds open (every picture a layout and its children refer to), plus the skeleton atlases
// and loose pictures that code adds. Each scene view lists its own files (a static sceneFiles()
// beside its onRun, from its classes' file-name constants) and the scene table hands them on.
// A test builds every scene after its preload and fails for any picture the build still
// decodes itself.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Files a scene opens, by kind.
struct SceneFiles {
    std::vector<std::string> layouts;
    std::vector<std::string> atlases;    // DragonBones "_tex.json" files
    std::vector<std::string> particles;  // particle descriptions
    std::vector<std::string> pictures;   // pictures that code puts up itself
};

// What the view of `scene` (CURRENTSCENE) opens when it is built, or soon after, with the
// decorations stored now, as the scene table says; empty for the logo scene and values
// outside 1-9.
SceneFiles getSceneFiles(int32_t scene);
// The picture names of those files, each once, in the order the build meets them; each file is
// read once a run. Missing or unreadable layouts and atlases are logged by their readers and
// left out.
std::vector<std::string> getScenePictures(int32_t scene);
// The loading curtain's own pictures.
std::vector<std::string> getCurtainPictures();

}  // namespace game
