#pragma once
// The scene graph as JSON, one object per node:
//   {"name", "tag", "type", "visible" (own), "visibleInTree" (the node and every ancestor),
//    "opacity", "zOrder", "box": {"x", "y", "width", "height"} (world bounding box),
//    "text" (labels only), "picture" (sprites only), "children": [...] (in child order)}
#include <string>

namespace engine {
class Node;
}

namespace engine::driver {

std::string dumpScene(const Node* root);
// Writes dumpScene(root) to a file; false when it cannot be written.
bool writeSceneDump(const Node* root, const std::string& path);

}  // namespace engine::driver
