#pragma once
// The base of every view in which the child drags something with one finger. It supplies the
// dragging view ("drop_view", a copy of the grabbed picture on the effect layer that follows
// the finger), an optional trail behind it and the fly-back that ends every drag. What may be
// grabbed, and what a drop onto a target does, is the subclass's business.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/event/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixBaseView.h"

namespace game {

// What the end of the fly-back does with the drop node.
enum DROP_NODE_VISIBLE {
    DROP_NODE_SHOW = 0,  // visible again, and so are its shadows
    DROP_NODE_HIDE = 1,  // hidden
    // any other value leaves its visibility alone
};

class BrixDropView : public BrixBaseView {
public:
    static constexpr const char* kDropViewName = "drop_view";
    static constexpr int kDropViewZOrder = 100;
    static constexpr float kFlyBackSeconds = 0.3f;

    static engine::RefPtr<BrixDropView> create() { return engine::createNode<BrixDropView>(); }

    // Hook at the end of a drag; by default the dragging view flies back and the node shows.
    virtual void onDropEndCallBack(engine::Touch* touch);
    // The node the drag started from; not owned.
    virtual engine::Node* getDropNode() { return dropNode_; }
    virtual void setDropNode(engine::Node* node) { dropNode_ = node; }
    // The picture that follows the finger.
    virtual engine::Sprite* getDropingView() { return dropingView_.get(); }
    virtual void setDropingView(engine::Sprite* sprite) { dropingView_ = sprite; }

    // Starts a drag of the drop node (set by the caller first). `file` is the picture of the
    // dragging view; empty, the drop node's own texture is used (it must then be a sprite).
    void onDropBegin(engine::Touch* touch, const std::string& file, bool visible, bool streak);
    void onDropMove(engine::Touch* touch);
    // Runs the end hook, then drops the trail at once; the dragging view is still flying back.
    void onDropEnd(engine::Touch* touch);
    // Flies the dragging view back to the drop node over 0.3 s, then removes it, applies
    // `mode` (a DROP_NODE_VISIBLE) to the drop node and forgets the drop node.
    void onRemoveDropView(int mode);

    // The trail of the current drag, null when there is none.
    engine::Node* getStreak() const { return streak_.get(); }

    // From onDropBegin until the drag's end (onDropEnd, or the fly-back asked for).
    bool isHoldingDrag() override { return dragging_; }

    // Leaving the scene graph ends every drag of this view at once: nothing it put on the
    // effect layer may outlive it (the drag guard would swallow every touch after it).
    void onExit() override;

protected:
    ~BrixDropView() override;
    // Ends the current drag and every fly-back now: the pictures go, the drop nodes get
    // their visibility back, the fields are cleared.
    void endDragsNow();

private:
    void removeStreak();

    // Held so that clearing the effect layer mid-drag leaves nothing dangling here.
    engine::RefPtr<engine::Node> streak_;
    engine::Node* dropNode_ = nullptr;
    engine::RefPtr<engine::Sprite> dropingView_;
    bool dragging_ = false;
    // Fly-backs under way: the picture and the call that ends it.
    std::vector<std::pair<engine::RefPtr<engine::Sprite>, std::function<void()>>> flights_;
};

// Makes `node` and each of its shadows visible or hidden.
void setNodeAndShadowsVisible(engine::Node* node, bool visible);
// Shows or hides only the shadows of `node` (siblings named "yingzi" with its tag).
void setShadowsVisible(engine::Node* node, bool visible);

}  // namespace game
