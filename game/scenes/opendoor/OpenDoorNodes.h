#pragma once
// Small lookups shared by the open-door scene and its pop-ups.
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "game/framework/BrixBaseView.h"
#include "game/framework/BrixReaderManager.h"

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

// The gem and key lists: "list.csb" at the bottom right as the list's UI node, filled half a
// second after the list is built.
inline void buildItemList(BrixBaseView* list, std::function<void()> fill) {
    using namespace engine;
    auto ui = BrixReaderManager::getNodeFromStudio680_1024("list.csb", ALIGN_RIGHT_BOTTOM, SCALE_SMALL);
    list->addChild(ui);
    list->setUINode(ui);
    list->runAction(Sequence::create({DelayTime::create(0.5), CallFunc::create(std::move(fill))}));
}

}  // namespace game::opendoor
