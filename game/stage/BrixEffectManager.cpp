/*
 * Runs short scale actions on a node, and hands the sparkle burst to the effect layer and its
 * chime to the sound manager; null nodes are ignored.
 */
#include "game/stage/BrixEffectManager.h"

#include <string>

#include "engine/action/Action.h"
#include "engine/core/Random.h"
#include "game/framework/BrixSoundManager.h"
#include "game/stage/BrixEffectLayer.h"

namespace game {

using namespace engine;

// The scale effects read the node's uniform scale at the moment of the call.
void BrixEffectManager::playToBigToSmall(Node* node) {
    if (!node) return;
    float s = node->getScale();
    // A node at scale 0.5 goes to 0.6 and back to 0.5, in 0.4 s.
    node->runAction(Sequence::create({EaseBackOut::create(ScaleTo::create(0.2, 1.2f * s)),
                                      EaseBackOut::create(ScaleTo::create(0.2, s))}));
}

void BrixEffectManager::playBySmallToBig(Node* node) {
    if (!node) return;
    // Read before the scale is zeroed, or the node would grow to 0.
    float s = node->getScale();
    node->setScale(0);
    node->runAction(EaseBackOut::create(ScaleTo::create(0.5, s)));
}

void BrixEffectManager::addDressUpPar(Node* node) {
    if (!node) return;
    // The draw is 0 to 2, hence the 1 added.
    std::string file = "sanhua" + std::to_string(randomMod(3) + 1) + ".plist";
    BrixEffectLayer::getInstance()->addParticle(file, node);
    BrixSoundManager::getInstance()->onPlayEffect("dress.mp3");
}

}  // namespace game
