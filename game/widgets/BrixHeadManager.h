#pragma once
// The hint hand drawn above the whole screen: a tapping hand that taps on the node to touch
// next, or a moving hand that glides again and again along the drag to make. At most one hand
// is shown at a time; both live on the effect layer, found by name.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"
#include "game/framework/BrixSingleton.h"

namespace game {

// Where the tapping hand points on its node.
enum HEADPOSITION {
    HEAD_LEFT_BOTTOM = 3,   // lower-left corner of the node's box
    HEAD_RIGHT_MIDDLE = 5,  // middle of its right edge
    HEAD_CENTER = 7,        // centre of its box
    // any other value: the node's position
};

// How removeMoveHead treats the moving hand.
enum MOVEHEAD_REMOVE_STYLE {
    MOVEHEAD_REMOVE = 1,  // removed, idle timer stopped
    MOVEHEAD_HIDE = 2,    // any value but 1: hidden, idle timer restarted
};

class BrixHeadManager : public BrixManagerSingleton<BrixHeadManager> {
public:
    static constexpr const char* kClickHeadName = "click_head";
    static constexpr const char* kMoveHeadName = "move_head";
    static constexpr int kHeadZOrder = 101;
    static constexpr float kIdleSeconds = 5.0f;
    static constexpr float kGlideSeconds = 1.0f;
    static constexpr float kTapFrameSeconds = 0.3f;
    // The idle timer marks a held-back moving hand with this opacity; it shows at its next loop.
    static constexpr uint8_t kIdleMark = 1;

    // The hint key holds a hint back: the same non-empty key as last time makes the hand wait
    // invisibly for the idle timer; another non-empty key is remembered and shown at once; an
    // empty key is shown at once and remembered not.
    void addClickHead(engine::Node* node, int position, const std::string& key);
    void removeClickHead();
    // Points in world coordinates.
    void addMoveHead(const engine::Vec2& from, const engine::Vec2& to, const std::string& key);
    // From the node's position (through its parent) to a world point.
    void addMoveHead(engine::Node* node, const engine::Vec2& to, const std::string& key);
    // From one node's position to the other's, both through their parents.
    void addMoveHead(engine::Node* fromNode, engine::Node* toNode, const std::string& key);
    void removeMoveHead(int style);
    // The drag the moving hand shows, in world coordinates; false while there is no hand.
    bool getMoveHeadPath(engine::Vec2* from, engine::Vec2* to) const;
    // (Re)starts the 5 s idle timer that lets a held-back hand show.
    void addToolTime();

    const std::string& getLastHintKey() const { return lastKey_; }
    engine::Node* getTimerNode() const { return timer_.get(); }

    // A hint due `seconds` from now (at the end of a slide-in, say), run as a tagged action of
    // `owner`, so that the owner's removal drops it and cancelHint(owner) takes it back: a step
    // the child does, or begins, before its hint is due needs the hint no more.
    static constexpr int kHintActionTag = 0x4e17;
    static void addHintAfter(engine::Node* owner, float seconds, std::function<void()> show);
    static void cancelHint(engine::Node* owner);

    // The point of `node` a tapping hand with `position` points at, in world coordinates.
    static engine::Vec2 getHeadPoint(engine::Node* node, int position);

private:
    friend class BrixManagerSingleton<BrixHeadManager>;
    BrixHeadManager();
    // The timer node belongs to the running scene; a new running scene takes it over.
    engine::Node* timer();
    void stopTimer();
    // Applies the hint key to a newly made hand.
    void applyKey(engine::Node* hand, const std::string& key);

    engine::RefPtr<engine::Node> timer_;
    std::string lastKey_;
    engine::Vec2 moveFrom_, moveTo_;
};

}  // namespace game
