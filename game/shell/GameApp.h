#pragma once
// The game's entry point into the engine: launch, background and foreground.
#include "engine/scene/Application.h"

namespace game {

// Launch: the window "My Game" when the backend has none, the 1/60 s frame interval, the
// scene root with its layers, then the logo scene with consent or the consent dialog without.
class GameAppDelegate : public engine::ApplicationDelegate {
public:
    bool didFinishLaunching() override;
    // 8-bit colour channels with alpha, a 24-bit depth and an 8-bit stencil buffer, no
    // multisampling.
    engine::GraphicsContextRequest graphicsContextRequest() const override;
    // The frame loop stops; nothing else (sound is not paused here).
    void didEnterBackground() override;
    // The frame loop restarts; while consent is missing the consent dialog is built afresh.
    void willEnterForeground() override;
};

}  // namespace game
