/*
 * Builds a map screen whose step pictures follow the state in MapManager, and leads from a tapped
 * picture to a scene. onRun stores the layout, sets which pictures are visible, then marks the
 * newly opened step. A touch picks a node in onTouchBegan, onTouchEnded confirms it and locks the
 * view through setIsClose, and onSeleteScene plays the pop before asking BrixScreenManager for the
 * change.
 */
#include "game/progress/MapView.h"

#include "engine/action/Action.h"
#include "engine/core/Color.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
#include "game/framework/LayoutContract.h"
#include "game/framework/MapManager.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixScreenManager.h"

namespace game {

using namespace engine;

BRIX_LAYOUT_CONTRACT("ditu.csb", "step#1", "step#2", "step#3", "step#4", "step#5", "stephui#1", "stephui#2",
                     "stephui#3", "stephui#4", "stephui#5", "jiangbei");

namespace {
constexpr const char* kStep = "step";
constexpr const char* kStepHui = "stephui";
constexpr const char* kTrophy = "jiangbei";
constexpr const char* kParticle = "xiaoxing.plist";
}  // namespace

SceneFiles MapView::sceneFiles() {
    SceneFiles f;
    f.layouts = {kBackground, kLayout};
    return f;
}

void MapView::onRun() {
    setName("map_view");
    auto bg = BrixReaderManager::getNodeFromStudio680_1024(kBackground, ALIGN_CENTER, SCALE_BIG);
    setUIBgNode(bg.get());
    addChild(bg);
    auto ui = BrixReaderManager::getActionNodeFromStudio(kLayout, ALIGN_CENTER, SCALE_SMALL, true);
    setUINode(ui.get());
    addChild(ui);
    // Visibility is settled first, so the sparkle is added to a step picture that already has its
    // final state.
    onShowHui();
    addNewOpenStep();
}

// The two pictures of a step share its tag, and opposite tests on the same map entry show one and
// hide the other: with map 3 closed, "step" tagged 3 is hidden and "stephui" tagged 3 is visible.
void MapView::onShowHui() {
    Node* ui = getUINode();
    if (!ui) return;
    MapManager* maps = MapManager::getInstance();
    for (auto& child : ui->getChildren()) {
        if (child->getName() == kStep) {
            child->setVisible(maps->getMap(child->getTag()).open);
            child->setColor(Color3B(255, 255, 255));
        } else if (child->getName() == kStepHui) {
            child->setVisible(!maps->getMap(child->getTag()).open);
        }
    }
}

void MapView::addNewOpenStep() {
    MapManager* maps = MapManager::getInstance();
    int32_t id = maps->getNewOpenMap();
    if (id < 1) return;
    if (Node* ui = getUINode()) {
        for (auto& child : ui->getChildren()) {
            if (child->getName() == kStep && child->getTag() == id) {
                BrixEffectLayer::getInstance()->addParticle(kParticle, child.get());
                break;
            }
        }
    }
    // Cleared even when no picture matched, so the same step is not greeted again the next time a
    // map is built.
    maps->setNewOpenMap(0);
}

// The name is checked before the tag because grey pictures carry the same tags: "step" tagged 3
// gives SCENE_BOX, while "stephui" tagged 3 gives 0.
int32_t MapView::sceneOfNode(const Node* node) {
    if (!node) return 0;
    if (node->getName() == kTrophy) return SCENE_TROPHY;
    if (node->getName() != kStep) return 0;
    switch (node->getTag()) {
        case 1: return SCENE_OPENDOOR;
        case 2: return SCENE_TAKETOOTH;
        case 3: return SCENE_BOX;
        case 4: return SCENE_DRESSUP;
        case 5: return SCENE_SHOW;
        default: return 0;
    }
}

// Once onTouchEnded has accepted a choice, getIsClose() turns new touches away. A step counts only
// while its map is open, so a closed one cannot be entered from here.
bool MapView::onTouchBegan(Touch* touch) {
    setClickNode(nullptr);
    if (getIsClose()) return false;
    Node* ui = getUINode();
    if (!ui) return false;
    Vec2 p = touch->getLocation();
    const auto& children = ui->getChildren();
    // Topmost first; a step wins over the trophy picture wherever they overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Node* child = it->get();
        if (child->getName() == kStep && getIsClickNode(child, p) && MapManager::getInstance()->getMap(child->getTag()).open) {
            setClickNode(child);
            return true;
        }
    }
    Node* trophy = ui->getChildByName(kTrophy);
    if (getIsClickNode(trophy, p)) {
        setClickNode(trophy);
        return true;
    }
    return false;
}

void MapView::onTouchEnded(Touch* touch) {
    Node* node = getClickNode();
    // Lifting the finger away from the picked picture drops the choice and leaves the view open
    // for another touch.
    if (!node || !getIsClickNode(node, touch->getLocation())) return;
    // One choice only: a second touch cannot start a second change while this one is pending.
    setIsClose(true);
    onSeleteScene(node);
}

void MapView::onSeleteScene(Node* node) {
    if (!node) return;
    float s = node->getScale();
    // Worked out now and captured by value, so the delayed callback needs neither the node nor
    // this view.
    int32_t scene = sceneOfNode(node);
    // With s = 0.8 the picture grows to 0.88 and returns to 0.8, keeping the scale from the
    // layout. The scene change is asked for after 0.1 + 0.1 + 0.5 = 0.7 s, which leaves time for
    // the pop and the particles.
    node->runAction(Sequence::create({
        EaseBackOut::create(ScaleTo::create(0.1, 1.1f * s)),
        EaseBackOut::create(ScaleTo::create(0.1, s)),
        DelayTime::create(0.5),
        CallFunc::create([scene] {
            // A picture that leads nowhere (a tag outside 1-5) must not empty the screen.
            if (scene != 0) BrixScreenManager::getInstance()->changeScene(scene, true);
        }),
    }));
    BrixSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    BrixEffectLayer::getInstance()->addParticle(kParticle, node);
}

}  // namespace game
