#pragma once
// The current story scene, every change of scene (with or without the loading curtain), and
// the screen-scale functions that fit the 680 x 1024 design to the real window.
#include <cstdint>

#include "engine/scene/Node.h"
#include "game/framework/BrixSingleton.h"
#include "game/framework/ScreenFit.h"

namespace game {

enum CURRENTSCENE : int32_t {
    SCENE_LOGO = 1,
    SCENE_HOME = 2,
    SCENE_MAP = 3,
    SCENE_OPENDOOR = 4,
    SCENE_TAKETOOTH = 5,
    SCENE_BOX = 6,
    SCENE_DRESSUP = 7,
    SCENE_SHOW = 8,
    SCENE_TROPHY = 9,
};

class BrixScreenManager : public BrixManagerSingleton<BrixScreenManager> {
public:
    static constexpr float kDesignWidth = screen::kDesignWidth;
    static constexpr float kDesignHeight = screen::kDesignHeight;
    // Local z-order of the loading curtain on the effect layer.
    static constexpr int kLoadingZOrder = 200;
    // Seconds into the logo scene at which the first curtain's and the home scene's pictures are
    // asked for.
    static constexpr float kLogoPreloadDelay = 0.3f;

    // Drops the old scene's content and builds `scene`; with loading behind the curtain.
    void changeScene(int32_t scene, bool withLoading);
    // Builds the view of the current scene and adds it to the main layer.
    void loadingCallBack();

    int32_t getCurrentScene() const { return currentScene_; }
    // Changes begun so far this run, so that what lives across them (a pop-up on the scene root)
    // can tell that one began.
    int getSceneChangeCount() const { return sceneChanges_; }

    // W x H is the window size in pixels (the formulas are those of ScreenFit.h).
    static float getScreenBigScale(float w, float h) { return screen::bigScale(w, h); }      // max(W / w, H / h)
    static float getScreenSmallScale(float w, float h) { return screen::smallScale(w, h); }  // min(W / w, H / h)
    static float getScreenFullScaleX(float w) { return screen::fullScaleX(w); }              // W / w
    static float getScreenFullScaleY(float h) { return screen::fullScaleY(h); }              // H / h
    static float getScreenBigScale680_1024() { return getScreenBigScale(kDesignWidth, kDesignHeight); }
    static float getScreenSmallScale680_1024() { return getScreenSmallScale(kDesignWidth, kDesignHeight); }
    static float getScreenFullScaleX680_1024() { return getScreenFullScaleX(kDesignWidth); }
    static float getScreenFullScaleY680_1024() { return getScreenFullScaleY(kDesignHeight); }
    // True when every ancestor of `node` is visible; the node's own visibility is not looked at.
    static bool getScreenNodeVisible(const engine::Node* node) { return screen::ancestorsVisible(node); }

private:
    friend class BrixManagerSingleton<BrixScreenManager>;
    BrixScreenManager() = default;
    // Has the coming scene's pictures decoded off the main thread while the curtain closes (and
    // those of the first curtain and the home scene while the logo waits for the splash).
    void preloadPictures(int32_t scene);
    void clearOldScene();

    int32_t currentScene_ = 0;
    int sceneChanges_ = 0;
};

}  // namespace game
