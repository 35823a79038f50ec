#pragma once
// The stock feedback effects: a quick pop, a grow-in, and the sparkle burst with a chime of a
// decoration put on. Fire-and-forget actions on a node that is already in the scene graph.
#include "engine/scene/Node.h"
#include "game/framework/BrixSingleton.h"

namespace game {

class BrixEffectManager : public BrixManagerSingleton<BrixEffectManager> {
public:
    // To 1.2 times the current scale and back, 0.2 s each, eased.
    void playToBigToSmall(engine::Node* node);
    // From 0 to the current scale over 0.5 s, eased.
    void playBySmallToBig(engine::Node* node);
    // One of "sanhua1.plist" ... "sanhua3.plist" at the node, then "dress.mp3".
    void addDressUpPar(engine::Node* node);

private:
    friend class BrixManagerSingleton<BrixEffectManager>;
    BrixEffectManager() = default;
};

}  // namespace game
