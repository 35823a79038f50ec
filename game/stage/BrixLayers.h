#pragma once
// Four of the six full-screen layers of the scene root (bottom to top: background, main,
// buttons, mini-game, UI, effects). Each is a singleton kept for the whole run; scene changes
// only empty and refill them.
#include "engine/event/EventListener.h"
#include "engine/scene/Scene.h"
#include "game/framework/BrixSingleton.h"

namespace game {

// Holds nothing of its own; owns the back-key listener that opens the exit dialog.
class BrixBgLayer : public engine::Layer, public BrixLayerSingleton<BrixBgLayer> {
public:
    using BrixLayerSingleton<BrixBgLayer>::getInstance;
    void onEnter() override;
    void onExit() override;
    // The back key's handler (released keys only).
    void onKeyReleased(engine::KeyCode key);

private:
    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
};

// Holds the current scene view.
class BrixMainLayer : public engine::Layer, public BrixLayerSingleton<BrixMainLayer> {
public:
    using BrixLayerSingleton<BrixMainLayer>::getInstance;
    // Adds `node` and records it as the current view; null is ignored.
    void addUINode(engine::Node* node);
    engine::Node* getUINode() const { return uiNode_; }
    void setUINode(engine::Node* node) { uiNode_ = node; }

private:
    engine::Node* uiNode_ = nullptr;  // not owning: the layer's child reference keeps it
};

// An empty full-screen layer between the buttons and the shell pop-ups.
class BrixMiniGameLayer : public engine::Layer, public BrixLayerSingleton<BrixMiniGameLayer> {
public:
    using BrixLayerSingleton<BrixMiniGameLayer>::getInstance;
};

// Shell pop-ups that hide the banner while they are up.
class BrixUiLayer : public engine::Layer, public BrixLayerSingleton<BrixUiLayer> {
public:
    using BrixLayerSingleton<BrixUiLayer>::getInstance;
    void addHideBannerUI(engine::Node* node);
    void removeHideBannerUI(engine::Node* node);

private:
    bool bannerWasVisible_ = false;
};

}  // namespace game
