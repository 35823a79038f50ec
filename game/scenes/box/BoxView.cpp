/*
 * Runs the tooth-box scene from decorating to the placed tooth. onRun builds the layouts, fairy,
 * tool bar and item list and resets the four choices; onAddList then passes the wanted category to
 * the list. removeTool starts the closing part: it calls addDaiZi, a tap on the bag leads to
 * addYaChi, and dragging the tooth onto its place ends in onToothPlaced. The touch methods share
 * the click node for the bag and the drop node for the tooth, and node opacities decide which step
 * is still open.
 */
#include "game/scenes/box/BoxView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/framework/MapManager.h"
#include "game/scenes/StepEndView.h"
#include "game/scenes/XianZiView.h"
#include "game/scenes/box/BoxListView.h"
#include "game/scenes/box/BoxToolView.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixEffectManager.h"
#include "game/widgets/BrixHeadManager.h"

namespace game {

using engine::Node;
using engine::Vec2;

BRIX_LAYOUT_CONTRACT("3.csb", "hezi", "heziying", "hezikai", "caibu", "tietu", "baoshi", "daizi", "yachi2", "yachi1");
BRIX_LAYOUT_CONTRACT("3_bj.csb");

// Looks the node up afresh at each call; null before the layout is set or when it lacks the name,
// so a result needs a test before use.
Node* BoxView::part(const char* name) {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(name) : nullptr;
}

SceneFiles BoxView::sceneFiles() {
    // Every visit starts with an empty box: no decorations.
    SceneFiles f;
    f.layouts = {kBackground, kLayout, BoxToolView::kLayout, BoxListView::kLayout, XianZiView::kLayout};
    return f;
}

void BoxView::onRun() {
    using namespace engine;
    // The fairy is drawn behind the scene's layout.
    addSceneLayouts(kBackground, kLayout, ALIGN_BOTTOM_CENTER, false, [this] { addXianZi(); });

    if (auto tool = BoxToolView::create()) {
        tool->setDropType(TOOL_DROP_PULL);
        tool_ = tool.get();
        addChild(tool);
    }
    if (auto list = BoxListView::create()) {
        list_ = list.get();
        addChild(list);
        list->setVisible(false);
    }

    if (Node* place = part("yachi1")) place->setOpacity(kPlaceHidden);
    for (const char* hidden : {"yachi2", "daizi"})
        if (Node* node = part(hidden)) node->setVisible(false);

    // Every visit starts with an empty box.
    BrixData* data = BrixData::getInstance();
    data->setBoxBaoShi(0);
    data->setBoxCaiBu(0);
    data->setBoxHeZi(0);
    data->setBoxTieTu(0);
    addHeZi(false, nullptr, Vec2());
    addCaiBu(false, nullptr, Vec2());
    addTieTu(false, nullptr, Vec2());
    addBaoShi(false, nullptr, Vec2());

    // Comes after the four add calls so that the open state has the last word on which of its
    // nodes show.
    onOpenHeZi();
    BrixButtonLayer::getInstance()->onNextVisible(false);
}

// Undoes onCloseHeZi node for node; "tietu" is in neither method, so its visibility is left as it
// was.
void BoxView::onOpenHeZi() {
    for (const char* shown : {"hezikai", "caibu"})
        if (Node* node = part(shown)) node->setVisible(true);
    for (const char* hidden : {"hezi", "baoshi"})
        if (Node* node = part(hidden)) node->setVisible(false);
}

void BoxView::onCloseHeZi() {
    for (const char* hidden : {"hezikai", "caibu"})
        if (Node* node = part(hidden)) node->setVisible(false);
    for (const char* shown : {"hezi", "baoshi"})
        if (Node* node = part(shown)) node->setVisible(true);
}

void BoxView::onAddList(int type) {
    if (list_) list_->onAddList(type);
}

void BoxView::addXianZi() {
    auto fairy = XianZiView::create();
    if (!fairy) return;
    xianZi_ = fairy.get();
    addChild(fairy);
    // She holds no wand in this scene.
    if (Node* wand = fairy->getWand()) wand->setVisible(false);
}

void BoxView::addSureTool() {
    Node* sure = tool_ ? tool_->getTool("sure") : nullptr;
    // Opacity doubles as the once-only flag: the first call finds 0 and sets 255, so a later call
    // returns here and the effects do not play again.
    if (!sure || sure->getOpacity() != 0) return;
    sure->setOpacity(255);
    BrixEffectManager* effects = BrixEffectManager::getInstance();
    effects->addDressUpPar(sure);
    effects->playToBigToSmall(sure);
}

void BoxView::removeTool() {
    using namespace engine;
    if (list_) list_->onListVisible(false);
    if (Node* bar = tool_ ? tool_->getUINode() : nullptr) {
        Vec2 p = bar->getPosition();
        // The drop follows the bar's scale: at a vertical scale of 0.5 it is 300 * 0.5 = 150. The
        // move is only started here, so the bag comes in while the bar is still leaving.
        bar->runAction(MoveTo::create(kSlideSeconds, Vec2(p.x, p.y - kBarDrop * bar->getScaleY())));
    }
    addDaiZi();
}

void BoxView::addDaiZi() {
    using namespace engine;
    onOpenHeZi();
    Node* bag = part("daizi");
    if (!bag) return;
    bag->setVisible(true);
    // Read before the bag is moved off to the left, since the slide has to end at this layout
    // position.
    Vec2 home = bag->getPosition();
    bag->setPositionX(-0.5f * Director::getInstance()->getWinSize().width);
    bag->runAction(Sequence::create({EaseBackOut::create(MoveTo::create(kSlideSeconds, home)), CallFunc::create([bag] {
                                         // A bag tapped while it came in needs no hint.
                                         if (bag->getOpacity() == 255)
                                             BrixHeadManager::getInstance()->addClickHead(bag, HEAD_CENTER, "");
                                     })}));
}

void BoxView::addYaChi() {
    using namespace engine;
    Node* tooth = part("yachi2");
    Node* bag = part("daizi");
    if (!tooth) return;
    tooth->setVisible(true);
    tooth->setScale(0);
    // Rises and grows at the same time; the separate action below waits the same half second, so
    // the hint comes when the tooth has risen.
    tooth->runAction(Spawn::create({MoveTo::create(kSlideSeconds, tooth->getPosition() + Vec2(0, kToothRise)),
                                    ScaleTo::create(kSlideSeconds, 1)}));
    tooth->runAction(Sequence::create({DelayTime::create(kSlideSeconds), CallFunc::create([this, tooth] {
                                           // Not for a tooth already in the child's hand or in the box.
                                           if (tooth->getOpacity() == 0 || getDropNode() == tooth) return;
                                           BrixHeadManager::getInstance()->addMoveHead(tooth, part("yachi1"), "");
                                       })}));
    if (bag) bag->runAction(FadeTo::create(kSlideSeconds, 0));
}

bool BoxView::onTouchBegan(engine::Touch* touch) {
    setClickNode(nullptr);
    Vec2 at = touch->getLocation();
    BrixHeadManager* hints = BrixHeadManager::getInstance();
    Node* bag = part("daizi");
    // A tapped bag has opacity 254 and fails this test, so a touch where both overlap can reach
    // the tooth.
    if (getIsClickNode(bag, at) && bag->getOpacity() == 255) {
        hints->removeClickHead();
        setClickNode(bag);
        return true;
    }
    Node* tooth = part("yachi2");
    if (getIsClickNode(tooth, at)) {
        hints->removeMoveHead(MOVEHEAD_REMOVE);
        setDropNode(tooth);
        onDropBegin(touch, "", false, false);
        return true;
    }
    return false;
}

void BoxView::onTouchMoved(engine::Touch* touch) {
    Node* dragged = getDropNode();
    if (!dragged) return;
    engine::Sprite* view = getDropingView();
    // The visible drag picture is the guard: hiding it on arrival keeps further moves of the same
    // finger from running onToothPlaced again.
    if (dragged == part("yachi2") && view && view->isVisible() &&
        getIsClickNodeRect(part("yachi1"), touch->getLocation(), kToothReach)) {
        view->setVisible(false);
        dragged->setOpacity(0);
        onToothPlaced();
    }
    onDropMove(touch);
}

void BoxView::onToothPlaced() {
    using namespace engine;
    Node* place = part("yachi1");
    if (place) {
        place->setOpacity(255);
        BrixEffectManager::getInstance()->addDressUpPar(place);
        // The jump's target is the present position, so the tooth hops up 50 and lands where it
        // started.
        place->runAction(JumpTo::create(kSlideSeconds, place->getPosition(), kJumpHeight, 1));
    }
    BrixButtonLayer::getInstance()->onNextVisible(true);
    if (auto end = StepEndView::create()) addChild(end);
    MapManager::getInstance()->onOpenMap(kNextMapEntry);
}

void BoxView::onTouchEnded(engine::Touch* touch) {
    if (Node* clicked = getClickNode()) {
        // Acted on once: another finger that went down on it too is lifted to no effect.
        setClickNode(nullptr);
        if (clicked == part("daizi") && clicked->getOpacity() == 255) {
            // Set before addYaChi: the change from 255 to 254 is hardly visible, yet it fails each
            // test for 255, so the tooth is brought out once and a late hint callback stays quiet.
            clicked->setOpacity(kBagTapped);
            addYaChi();
        }
    }
    if (getDropNode()) onDropEnd(touch);
}

}  // namespace game
