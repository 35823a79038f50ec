#pragma once
// The tooth-box scene: the child decorates a little box for the lost tooth — box, cloth,
// sticker and gem, chosen in that order from a tool bar, each from an item list at the right
// edge — confirms, taps the fairy's bag that comes in, and drags the tooth that rises out of it
// into the box. The fairy floats behind. Nothing records the stage the scene is in but the
// states of its nodes: the confirm tool's opacity, the bar's is-close flag, the bag's opacity
// (255 until tapped, then 254), the tooth's opacity (0 once placed).
#include <cstdint>

#include "game/scenes/SaveFaceView.h"
#include "game/stage/ScenePictures.h"

namespace game {

class BoxListView;
class BoxToolView;
class XianZiView;

// The decoration categories of the scene; also the icon style of the list's icons.
enum BOX_LIST {
    BOX_HEZI = 1,    // the box
    BOX_CAIBU = 2,   // the cloth lining it
    BOX_TIETU = 3,   // a sticker on its front
    BOX_BAOSHI = 4,  // a gem on its lid
};

class BoxView : public SaveFaceView {
public:
    static constexpr const char* kLayout = "3.csb";
    static constexpr const char* kBackground = "3_bj.csb";
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kBarDrop = 300.0f;
    static constexpr float kToothRise = 110.0f;
    static constexpr float kJumpHeight = 50.0f;
    static constexpr uint8_t kBagTapped = 254;
    // The tooth's place: practically invisible, yet hit by the tooth's drag.
    static constexpr uint8_t kPlaceHidden = 1;
    static constexpr float kToothReach = 100.0f;
    // The map entry that the finished scene opens: the dress-up scene.
    static constexpr int kNextMapEntry = 4;

    static engine::RefPtr<BoxView> create() { return engine::createNode<BoxView>(); }

    // What the view opens as it is built or soon after, for the pictures decoded ahead.
    static SceneFiles sceneFiles();
    void onRun() override;
    // The box stands open ("hezikai" and the cloth shown) or closed ("hezi" and the gem shown).
    void onOpenHeZi();
    void onCloseHeZi();
    // Shows the item list of a BOX_LIST category.
    void onAddList(int type);
    // The floating fairy, without her wand.
    void addXianZi();
    // The confirm tool comes up, once.
    void addSureTool();
    // The list and the bar go; the bag comes in.
    void removeTool();
    // The box opens and the bag slides in from the left, then is hinted.
    void addDaiZi();
    // The tooth rises out of the bag, which fades; then the way into the box is hinted.
    void addYaChi();

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    BoxListView* getListView() { return list_; }
    BoxToolView* getToolView() { return tool_; }
    XianZiView* getXianZi() { return xianZi_; }

protected:
    ~BoxView() override = default;

private:
    engine::Node* part(const char* name);
    // The tooth reached its place: it is in the box and the scene is done.
    void onToothPlaced();

    BoxListView* list_ = nullptr;  // children of this view
    BoxToolView* tool_ = nullptr;
    XianZiView* xianZi_ = nullptr;
};

}  // namespace game
