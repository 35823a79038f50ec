#pragma once
// Node lookups that the story scenes share.
#include <initializer_list>
#include <string>

#include "engine/scene/Node.h"

namespace game::scenes {

// The node reached from `root` through children of these names, one per level; null when a
// name is missing on the way.
inline engine::Node* childAt(engine::Node* root, std::initializer_list<const char*> names) {
    engine::Node* node = root;
    for (const char* name : names) {
        if (!node) return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

// Numbered item pictures count from 1: numbered("2/1/wanju", 3) is "2/1/wanju3.png".
inline std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n) + ".png"; }

}  // namespace game::scenes
