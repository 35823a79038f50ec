#pragma once
// What the open-door scene and its pop-ups share: the node lookups of every scene and the
// frame of the gem and key lists.
#include <functional>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "game/framework/BrixBaseView.h"
#include "game/framework/BrixReaderManager.h"
#include "game/scenes/SceneNodes.h"

namespace game::opendoor {

using scenes::childAt;
using scenes::numbered;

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
