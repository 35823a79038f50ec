#pragma once
// Small lookups shared by the open-door scene and its pop-ups.
#include <initializer_list>
#include <string>

#include "engine/scene/Node.h"

namespace game::opendoor {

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

// The gem and key pictures are numbered from 1.
inline std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n) + ".png"; }

}  // namespace game::opendoor
