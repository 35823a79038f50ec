#include "game/shell/BrixButtonLayer.h"

namespace game {

// The buttons themselves are built with the global button layer; until then the layer is an
// empty full-screen layer that lets every interstitial through.
bool BrixButtonLayer::init() {
    if (!Layer::init()) return false;
    onRun();
    return true;
}

void BrixButtonLayer::onRun() {}
void BrixButtonLayer::changeScene() {}
void BrixButtonLayer::onNextVisible(bool) {}
bool BrixButtonLayer::getCanBeShowFull() { return true; }
void BrixButtonLayer::setBannerClose() {}

}  // namespace game
