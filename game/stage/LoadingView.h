#pragma once
// The loading curtain: covers the window while a scene is torn down and the next one built,
// swallowing every touch, then dissolves in tiles and removes itself.
#include "engine/event/EventListener.h"
#include "engine/scene/GridNode.h"

namespace game {

class LoadingView : public engine::GridNode {
public:
    static constexpr const char* kBackgroundPicture = "loader/logo_bj.png";
    static constexpr const char* kNamePicture = "loader/logo_cn.png";
    static constexpr int kGridTiles = 8;
    static constexpr double kDissolveSeconds = 1.5;
    // Ahead of every other listener, the fixed-priority ones of lists, pop-ups and the drag
    // guard included: while the curtain is up it gets every touch.
    static constexpr int kTouchPriority = -1000;
    static engine::RefPtr<LoadingView> create() { return engine::createNode<LoadingView>(); }
    // Dissolves over 1.5 s from the bottom-left towards the top-right, then removes itself.
    void onClear();

    void onEnter() override;
    void onExit() override;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};

}  // namespace game
