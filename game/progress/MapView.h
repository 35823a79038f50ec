#pragma once
// The map of the five story steps and the trophy picture: open steps in colour, closed ones
// grey, a newly opened step greeted with a sparkle; a touch on a step enters its scene.
#include <cstdint>

#include "game/framework/BrixBaseView.h"
#include "game/stage/ScenePictures.h"

namespace game {

class MapView : public BrixBaseView {
public:
    static engine::RefPtr<MapView> create() { return engine::createNode<MapView>(); }
    static constexpr const char* kBackground = "ditu_bj.csb";
    static constexpr const char* kLayout = "ditu.csb";

    // What the view opens as it is built or soon after, for the pictures decoded ahead.
    static SceneFiles sceneFiles();
    void onRun() override;
    // Colour pictures for the open steps, grey ones for the closed.
    void onShowHui();
    // Sparkles once at the step opened last, then forgets it.
    void addNewOpenStep();
    // A pop on the chosen step or trophy picture, then its scene behind the curtain.
    void onSeleteScene(engine::Node* node);
    // The scene a step or the trophy picture leads to; 0 for anything else.
    static int32_t sceneOfNode(const engine::Node* node);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
};

}  // namespace game
