/*
 * Runs the wand pop-up, in which an old gem is thrown away and a new one chosen. The can slides
 * in, the gem is dragged onto it, the can leaves and only then is the gem list added. A tapped
 * icon stores its number in BrixData and calls addBaoShi, which reads it back and dresses the
 * wand. The gem's opacity is the state that the touch handlers share, so a change to it also
 * changes what can be dragged. Tapping the confirm button closes the pop-up and moves the scene to
 * OPENDOOR_WAND_DROP.
 */
#include "game/scenes/opendoor/OpenDoorMoFaBangView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/BrixSoundManager.h"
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

BRIX_LAYOUT_CONTRACT("1_mofabang.csb", "tanchu/mofabang/baoshi", "lajitong/lajitong1", "lajitong/lajitong2", "sure",
                     "par");

namespace {
// Icon number 0 is kept for the clear icon, so the gems count from 1.
constexpr int kClearIcon = 0;
constexpr int kGemCount = 5;
}  // namespace

Node* OpenDoorMoFaBangView::gem() { return childAt(getUINode(), {"tanchu", "mofabang", "baoshi"}); }
Node* OpenDoorMoFaBangView::part(const char* name) { return childAt(getUINode(), {name}); }

void OpenDoorMoFaBangView::onRun() {
    using namespace engine;
    addGrayLayer();
    auto ui = BrixReaderManager::getNodeFromStudio680_1024(kLayout, ALIGN_CENTER, SCALE_SMALL);
    addChild(ui);
    setUINode(ui);
    for (const char* hidden : {"lajitong", "sure", "par"})
        if (Node* node = part(hidden)) node->setVisible(false);
    runAction(Sequence::create({DelayTime::create(kCanDelay), CallFunc::create([this] { addLaJiTong(); })}));
}

// Names the first missing node, or returns an empty string when the game can be played. The node
// par is not checked, as addBaoShi also works without it.
std::string OpenDoorMoFaBangView::whatIsMissing() {
    if (!gem()) return std::string(kLayout) + " has no tanchu/mofabang/baoshi";
    for (const char* bin : {"lajitong1", "lajitong2"})
        if (!childAt(getUINode(), {"lajitong", bin})) return std::string(kLayout) + " has no lajitong/" + bin;
    if (!part("sure")) return std::string(kLayout) + " has no sure";
    return {};
}

void OpenDoorMoFaBangView::addLaJiTong() {
    using namespace engine;
    Node* can = part("lajitong");
    if (!can) return;
    can->setVisible(true);
    Vec2 home = can->getPosition();
    // Starts half a window to the right of its layout position: with a width of 1000 and a home at
    // x 700, it comes in from x 1200.
    can->setPosition(home + Vec2(Director::getInstance()->getWinSize().width / 2, 0));
    can->runAction(EaseBackOut::create(MoveTo::create(kSlideSeconds, home)));
    // Due once the can has slid in, unless the child has grabbed the gem by then.
    BrixHeadManager::addHintAfter(this, kSlideSeconds, [this] {
        // The hint points at lajitong1, the same node that onTouchMoved tests for the throw.
        BrixHeadManager::getInstance()->addMoveHead(gem(), childAt(getUINode(), {"lajitong", "lajitong1"}), "");
    });
}

void OpenDoorMoFaBangView::addLaJiAction() {
    using namespace engine;
    Node* landing = childAt(getUINode(), {"lajitong", "lajitong2"});
    if (!landing) return;
    auto old = Sprite::create(kThrownPicture);
    if (!old) {
        // Without a picture there is no jump to wait for, so the can leaves at once and the gem
        // list still follows.
        removeLaJiTong();
        return;
    }
    const engine::Size& s = landing->getContentSize();
    // Measured in the landing node's own coordinates, as the picture becomes its child. For a size
    // of 80 by 60 it starts at (40, 30) and comes down at (40, -30), one height lower.
    Vec2 centre(s.width / 2, s.height / 2);
    old->setPosition(centre);
    landing->addChild(old);
    old->runAction(Sequence::create({JumpTo::create(kJumpSeconds, centre - Vec2(0, s.height), kJumpHeight, 1),
                                     CallFunc::create([this] { removeLaJiTong(); })}));
}

void OpenDoorMoFaBangView::removeLaJiTong() {
    using namespace engine;
    Node* can = part("lajitong");
    if (!can) return;
    Vec2 away = can->getPosition() + Vec2(Director::getInstance()->getWinSize().width / 2, 0);
    // The list is created in the callback, so it cannot appear before the can has slid out.
    can->runAction(Sequence::create({EaseBackIn::create(MoveTo::create(kSlideSeconds, away)), CallFunc::create([this] {
                                         auto list = OpenDoorMoFaBangListView::create();
                                         if (!list) return;
                                         list->setVisible(false);
                                         addChild(list);
                                     })}));
}

void OpenDoorMoFaBangView::addBaoShi(bool) {
    // The choice is read from BrixData, so it has to be stored before this is called; below 1
    // means that none was made.
    int n = BrixData::getInstance()->getMoFaBangBaoShi();
    if (n < 1) return;
    BrixEffectManager* effects = BrixEffectManager::getInstance();
    if (auto* sprite = dynamic_cast<engine::Sprite*>(gem())) {
        // Looks the same as 255, yet no longer equals kOldGem, so the new gem cannot be dragged to
        // the can.
        sprite->setOpacity(kNewGem);
        sprite->setTexture(opendoor::numbered("1/1/baoshi", n));
        effects->addDressUpPar(sprite);
    }
    Node* sure = part("sure");
    // The button is still hidden only at the first choice; later choices just change the gem.
    if (sure && !sure->isVisible()) {
        if (Node* par = part("par")) par->setVisible(true);
        sure->setVisible(true);
        effects->playBySmallToBig(sure);
        effects->addDressUpPar(sure);
    }
}

bool OpenDoorMoFaBangView::onTouchBegan(engine::Touch* touch) {
    setClickNode(nullptr);
    // While the pop-up closes, the touch is claimed but starts nothing.
    if (getIsClose()) return true;
    Vec2 at = touch->getLocation();
    Node* oldGem = gem();
    // Both the hit and the opacity must fit. A touch on a new gem therefore goes on to the test
    // for the confirm button.
    if (getIsClickNode(oldGem, at) && oldGem->getOpacity() == kOldGem) {
        BrixHeadManager::getInstance()->removeMoveHead(MOVEHEAD_REMOVE);
        BrixHeadManager::cancelHint(this);
        setDropNode(oldGem);
        onDropBegin(touch, "", false, false);
    } else if (Node* sure = part("sure"); getIsClickNode(sure, at)) {
        setClickNode(sure);
    }
    return true;
}

void OpenDoorMoFaBangView::onTouchMoved(engine::Touch* touch) {
    Node* dragged = getDropNode();
    if (!dragged) return;
    engine::Sprite* view = getDropingView();
    // Hiding the drag picture below ends this condition, so one drag throws the gem once, however
    // many moves follow over the can.
    if (view && view->isVisible() && getIsClickNode(childAt(getUINode(), {"lajitong", "lajitong1"}), touch->getLocation())) {
        BrixSoundManager::getInstance()->onPlayEffect(kThrowSound);
        addLaJiAction();
        view->setVisible(false);
        // Marks the gem as thrown, which stops onTouchBegan from starting another drag with it.
        dragged->setOpacity(kThrownGem);
    }
    onDropMove(touch);
}

void OpenDoorMoFaBangView::onTouchEnded(engine::Touch* touch) {
    if (getDropNode()) onDropEnd(touch);
    // Set only by a touch that began on the confirm button, so the end of a gem drag stops here.
    if (!getClickNode()) return;
    auto* host = dynamic_cast<BrixBaseView*>(getParent());
    if (!host) return;
    // Held by the callback so that the scene is still there when its step is changed.
    RefPtr<OpenDoorView> scene(dynamic_cast<OpenDoorView*>(host));
    host->removeSUINode(this, ADD_UI_ZOOM, [scene] {
        if (scene) scene->changeStep(OPENDOOR_WAND_DROP);
    });
}

// --- the gem list

void OpenDoorMoFaBangListView::onRun() {
    opendoor::buildItemList(this, [this] { onAddList(); });
}

void OpenDoorMoFaBangListView::onAddList() {
    Icons icons;
    // Gives six icons, 0 to 5. One that cannot be created is skipped and the others keep their
    // numbers.
    for (int n = kClearIcon; n <= kGemCount; ++n) {
        auto icon = OpenDoorMoFaBangListIconView::create();
        if (!icon) continue;
        icon->setIconNum(n);
        // Found by its number in scripts and tests.
        icon->setTag(n);
        icon->setListView(this);
        if (n == kClearIcon) {
            icon->addFile("clear.png");
        } else {
            icon->addFile(opendoor::numbered("1/2/baoshi_ui", n));
            icon->setIconName(kIconName);
        }
        icons.push_back(icon);
    }
    showIcons(std::move(icons));
}

bool OpenDoorMoFaBangListView::onTouchBegan(engine::Touch* touch) {
    // The list is not part of the zooming UI node: it stays touchable unless told otherwise.
    auto* popUp = dynamic_cast<BrixBaseView*>(getParent());
    if (popUp && popUp->getIsClose()) return false;
    return BrixListView::onTouchBegan(touch);
}

void OpenDoorMoFaBangListIconView::onClick() {
    BrixListView* list = getListView();
    auto* popUp = list ? dynamic_cast<OpenDoorMoFaBangView*>(list->getParent()) : nullptr;
    int n = getIconNum();
    // Stored before addBaoShi reads it. The clear icon's 0 becomes 1, which also gets it past the
    // check there for numbers below 1.
    BrixData::getInstance()->setMoFaBangBaoShi(n == kClearIcon ? 1 : n);
    if (popUp) popUp->addBaoShi(false);
}

}  // namespace game
