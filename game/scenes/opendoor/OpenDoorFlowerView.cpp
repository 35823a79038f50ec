/*
 * Runs the game in which loose stems are dragged to their places on a plant until it blooms.
 * Stems, places, blooms and buds are matched by node name and tag, and a place's opacity records
 * whether it is filled. A touch picks a stem, moving it over the place with its tag calls fill,
 * and lifting the finger checks isComplete. Once the plant is complete, the view tells the
 * OpenDoorView, closes itself and moves the scene on to OPENDOOR_LOCK.
 */
#include "game/scenes/opendoor/OpenDoorFlowerView.h"

#include "engine/action/Action.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/scenes/opendoor/OpenDoorNodes.h"
#include "game/scenes/opendoor/OpenDoorView.h"
#include "game/stage/BrixEffectManager.h"
#include "game/widgets/BrixHeadManager.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;
using opendoor::childAt;

BRIX_LAYOUT_CONTRACT("1_hua.csb", "shuzhi", "tanchu/hua/shuzhi", "tanchu/hua/hua", "tanchu/hua/nianhua");

namespace {
constexpr const char* kStem = "shuzhi";
constexpr const char* kBloom = "hua";
constexpr const char* kBud = "nianhua";
}  // namespace

Node* OpenDoorFlowerView::plant() { return childAt(getUINode(), {"tanchu", "hua"}); }

void OpenDoorFlowerView::onRun() {
    using namespace engine;
    addGrayLayer();
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);

    if (Node* hua = plant()) {
        for (auto& child : hua->getChildren()) {
            if (child->getName() == kBloom) child->setVisible(false);
            if (child->getName() == kStem) child->setOpacity(kEmptyPlace);
        }
    }
    // The loose stems pop in one after another.
    Node* firstStem = nullptr;
    int i = 0;
    for (auto& child : ui->getChildren()) {
        if (child->getName() != kStem) continue;
        if (!firstStem) firstStem = child.get();
        child->setScale(0);
        // i counts stems only, so other children leave no gap in the rhythm: the third stem waits
        // kPopInDelay plus two staggers.
        child->runAction(Sequence::create({DelayTime::create(kPopInDelay + kPopInStagger * i),
                                           EaseBackOut::create(ScaleTo::create(kPopInSeconds, 1))}));
        ++i;
    }
    Node* firstPlace = childAt(ui.get(), {"tanchu", "hua", kStem});
    BrixHeadManager::addHintAfter(this, kHintDelay, [firstStem, firstPlace] {
        BrixHeadManager::getInstance()->addMoveHead(firstStem, firstPlace, "");
    });
}

std::string OpenDoorFlowerView::whatIsMissing() {
    Node* hua = plant();
    Node* ui = getUINode();
    if (!hua || !ui) return std::string(kLayout) + " has no tanchu/hua";
    int places = 0;
    // Each place needs a loose stem with the same tag, or it could never be filled: places tagged
    // 1 and 2 with only a stem tagged 1 report place 2. Blooms and buds are not checked.
    for (auto& place : hua->getChildren()) {
        if (place->getName() != kStem) continue;
        ++places;
        bool stem = false;
        for (auto& loose : ui->getChildren()) stem = stem || (loose->getName() == kStem && loose->getTag() == place->getTag());
        if (!stem) return std::string(kLayout) + " has no stem for place " + std::to_string(place->getTag());
    }
    if (places == 0) return std::string(kLayout) + " has no stem place";
    return {};
}

bool OpenDoorFlowerView::onTouchBegan(engine::Touch* touch) {
    setClickNode(nullptr);
    Node* ui = getUINode();
    if (!ui) return true;
    for (auto& child : ui->getChildren()) {
        if (child->getName() != kStem || !getIsClickNode(child.get(), touch->getLocation())) continue;
        BrixHeadManager::getInstance()->removeMoveHead(MOVEHEAD_REMOVE);
        // A grab before the hint was due: the child needs it no more.
        BrixHeadManager::cancelHint(this);
        setDropNode(child.get());
        onDropBegin(touch, "", false, false);
        break;
    }
    // Claimed even when no stem was hit, so that the touch does not go on to the scene below.
    return true;
}

void OpenDoorFlowerView::fill(Node* place, Node* stem) {
    using namespace engine;
    // Marked at once, before the drop animation, so isComplete counts this place even if the
    // finger is lifted while it is still settling.
    place->setOpacity(kFilledPlace);
    BrixEffectManager::getInstance()->addDressUpPar(place);
    // Hiding the drag picture also fails the test in onTouchMoved, so later moves of the same drag
    // fill nothing.
    if (Sprite* view = getDropingView()) view->setVisible(false);
    stem->setOpacity(0);

    Vec2 home = place->getPosition();
    place->setPosition(home + Vec2(0, kDropHeight));
    Node* hua = place->getParent();
    int tag = place->getTag();
    place->runAction(Sequence::create({MoveTo::create(kSettleSeconds, home), CallFunc::create([hua, tag] {
                                           // The tag ties a place to its own bloom and bud; the
                                           // swap waits for the end of the settling move.
                                           for (auto& child : hua->getChildren()) {
                                               if (child->getTag() != tag) continue;
                                               if (child->getName() == kBloom) child->setVisible(true);
                                               if (child->getName() == kBud) child->setVisible(false);
                                           }
                                       })}));
}

void OpenDoorFlowerView::onTouchMoved(engine::Touch* touch) {
    Node* stem = getDropNode();
    if (!stem) return;
    engine::Sprite* view = getDropingView();
    Node* hua = plant();
    // Places bear the same name as loose stems; the parent tells them apart, as loose stems hang
    // directly under the UI node.
    if (hua && stem->getParent() == getUINode() && stem->getName() == kStem && view && view->isVisible()) {
        for (auto& place : hua->getChildren()) {
            if (place->getName() == kStem && place->getTag() == stem->getTag() &&
                getIsClickNode(place.get(), touch->getLocation()))
                fill(place.get(), stem);
        }
    }
    onDropMove(touch);
}

bool OpenDoorFlowerView::isComplete() {
    Node* hua = plant();
    if (!hua) return false;
    // With no place at all the loop finds nothing open and the answer is true; whatIsMissing
    // reports such a layout.
    for (auto& child : hua->getChildren())
        if (child->getName() == kStem && child->getOpacity() != kFilledPlace) return false;
    return true;
}

void OpenDoorFlowerView::onTouchEnded(engine::Touch* touch) {
    using namespace engine;
    if (!getDropNode()) return;
    if (isComplete()) {
        auto* host = dynamic_cast<BrixBaseView*>(getParent());
        // The closing callback runs later, so it holds its own reference to the scene. Under a
        // BrixBaseView that is not an OpenDoorView the view still closes, but no step follows.
        RefPtr<OpenDoorView> scene(dynamic_cast<OpenDoorView*>(host));
        if (scene) scene->onFlowerGrown();
        if (host) {
            runAction(Sequence::create({DelayTime::create(kCloseDelay), CallFunc::create([this, host, scene] {
                                            host->removeSUINode(this, ADD_UI_ZOOM, [scene] {
                                                if (scene) scene->changeStep(OPENDOOR_LOCK);
                                            });
                                        })}));
        }
    }
    onDropEnd(touch);
}

}  // namespace game
