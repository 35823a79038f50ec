/*
 * Runs the scene as a chain of steps: quilt, dream and wand, toy, pillow, bag and tooth, coin,
 * pillow back, lamp, window, done. changeStep is the hub: it stores step_, informs the tool strip
 * and hints what comes next. onTouchBegan claims a node only while step_ asks for it; the later
 * touch events swap pictures and start animations, whose closing callbacks lead to the next
 * changeStep. The toy and the coin go through openChooser and placeChoice, which share one path.
 * Nodes are looked up by name when needed, not stored.
 */
#include "game/scenes/taketooth/TakeToothView.h"

#include "engine/action/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixDragonBonesManager.h"
#include "game/framework/BrixReaderManager.h"
#include "game/framework/LayoutContract.h"
#include "game/framework/MapManager.h"
#include "game/scenes/SceneNodes.h"
#include "game/scenes/StepEndView.h"
#include "game/scenes/XianZiView.h"
#include "game/scenes/taketooth/TakeToothChoiceView.h"
#include "game/scenes/taketooth/TakeToothToolView.h"
#include "game/stage/BrixButtonLayer.h"
#include "game/stage/BrixEffectManager.h"
#include "game/widgets/BrixHeadManager.h"

namespace game {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;
using scenes::childAt;

BRIX_LAYOUT_CONTRACT("2.csb", "chuang/beizi1", "chuang/beizi2", "chuang/zhen1", "chuang/zhen2", "chuang/ya",
                     "chuang/wanju", "chuang/yinbi", "deng/kai", "deng/guan", "chuanghu/kai", "chuanghu/guan",
                     "chaunghuguan", "meng", "daizi");
BRIX_LAYOUT_CONTRACT("2_bj.csb");

namespace {
// The map entry that the finished scene opens: the tooth-box scene.
constexpr int kNextMapEntry = 3;
// Serves her flight in, her flight out and the wait before the window step, so that step starts as
// her flight out ends.
constexpr float kFairyFlightSeconds = 1.0f;
constexpr float kDreamSeconds = 0.5f;
constexpr float kChoiceDelay = 1.0f;
constexpr float kBagSlideSeconds = 0.5f;
constexpr float kBagFlightSeconds = 1.0f;
constexpr float kToothDropSeconds = 0.5f;
constexpr float kToothJumpHeight = 50.0f;
constexpr float kDarkFadeSeconds = 0.5f;
// Where the tooth drops into the bag, in the bag's own units: its open mouth.
const Vec2 kBagMouth(86, 190);

// A node's position is in its parent's units, so the parent converts it; without a parent it is
// taken as it is. A null node gives (0, 0).
Vec2 worldPositionOf(Node* node) {
    if (!node) return Vec2();
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
}  // namespace

Node* TakeToothView::bedPart(const char* name) { return childAt(getUINode(), {"chuang", name}); }
Node* TakeToothView::part(const char* name) { return childAt(getUINode(), {name}); }
Node* TakeToothView::lampPart(const char* name) { return childAt(getUINode(), {"deng", name}); }
Node* TakeToothView::windowPart(const char* name) { return childAt(getUINode(), {"chuanghu", name}); }
Node* TakeToothView::fairyBody() { return xianZi_ ? xianZi_->getBody() : nullptr; }

SceneFiles TakeToothView::sceneFiles() {
    SceneFiles f;
    f.layouts = {kBackground, kLayout, TakeToothToolView::kLayout, XianZiView::kLayout};
    // The dream, the tooth and the dark room come a few steps in.
    f.atlases = {kDreamAtlas};
    f.pictures = {kToothPicture, kDarkPicture};
    return f;
}

void TakeToothView::onRun() {
    using namespace engine;
    addSceneLayouts(kBackground, kLayout, ALIGN_BOTTOM_CENTER);

    if (auto tools = TakeToothToolView::create()) {
        toolView_ = tools.get();
        addChild(tools);
    }

    // Each of these comes into view later: for example, beizi2 is seen now and beizi1 replaces it
    // when beizi2 is tapped.
    for (Node* hidden : {windowPart("guan"), bedPart("beizi1"), bedPart("zhen2"), lampPart("guan"), part("meng"),
                         part("daizi")})
        if (hidden) hidden->setVisible(false);
    // Practically invisible, yet hit-testable: the places wait for the toy and the coin.
    for (Node* place : {bedPart("wanju"), bedPart("yinbi")})
        if (place) place->setOpacity(1);

    addXianZi();

    runAction(Sequence::create(
        {DelayTime::create(kIntroSeconds), CallFunc::create([this] { changeStep(TAKETOOTH_QUILT); })}));
    BrixButtonLayer::getInstance()->onNextVisible(false);
}

void TakeToothView::addXianZi() {
    using namespace engine;
    auto fairy = XianZiView::create();
    if (!fairy) return;
    xianZi_ = fairy.get();
    addChild(fairy);
    // She has no wand until the child brings it.
    if (Node* wand = fairy->getWand()) wand->setVisible(false);
    // She comes in through the open window.
    fairy->setScale(0);
    // The window lies inside the layout while she is a child of this view, so its place goes
    // through world coordinates. She ends at (0, 0) at full size.
    fairy->setPosition(convertToNodeSpace(worldPositionOf(windowPart("kai"))));
    fairy->runAction(Spawn::create(
        {MoveTo::create(kFairyFlightSeconds, Vec2(0, 0)), ScaleTo::create(kFairyFlightSeconds, 1)}));
}

// Asking for the current step again does nothing, so its hint is not given twice. The done step
// returns early: it has no tool and no hint, only the next button, the end view and the next map
// entry.
void TakeToothView::changeStep(int step) {
    if (step == step_) return;
    step_ = step;
    if (step == TAKETOOTH_DONE) {
        BrixButtonLayer::getInstance()->onNextVisible(true);
        if (auto end = StepEndView::create()) addChild(end);
        MapManager::getInstance()->onOpenMap(kNextMapEntry);
        return;
    }
    // The strip hears of steps without a tool too, since that is how it puts the previous tool
    // away.
    if (toolView_) toolView_->changeStep(step);
    BrixHeadManager* hints = BrixHeadManager::getInstance();
    switch (step) {
        case TAKETOOTH_QUILT: hints->addClickHead(bedPart("beizi2"), HEAD_CENTER, ""); break;
        case TAKETOOTH_PILLOW: hints->addClickHead(bedPart("zhen1"), HEAD_CENTER, ""); break;
        case TAKETOOTH_TOOTH: hints->addMoveHead(bedPart("ya"), part("daizi"), ""); break;
        case TAKETOOTH_PILLOW_BACK: hints->addClickHead(bedPart("zhen2"), HEAD_CENTER, ""); break;
        case TAKETOOTH_LAMP: hints->addClickHead(lampPart("kai"), HEAD_CENTER, ""); break;
        case TAKETOOTH_WINDOW: hints->addClickHead(part("chaunghuguan"), HEAD_CENTER, ""); break;
        default: break;  // the tool strip hints the wand, the toy and the coin
    }
}

void TakeToothView::addMeng() {
    using namespace engine;
    Node* dream = part("meng");
    if (!dream) return;
    auto bones = BrixDragonBonesManager::getActionNodeFromDragonBones(kDreamSkeleton, kDreamAtlas, ALIGN_NONE,
                                                                      SCALE_NONE, 0);
    if (bones) {
        const Size& s = dream->getContentSize();
        bones->setPosition(s.width / 2, s.height / 2);
        dream->addChild(bones);
    }
    dream->setVisible(true);
    // Grown from nothing in 0.5 s and held for 1 s, so the wand step starts 1.5 s after the call.
    // The skeleton is a child of the dream and scales with it.
    dream->setScale(0);
    dream->runAction(Sequence::create({EaseBackOut::create(ScaleTo::create(kDreamSeconds, 1)), DelayTime::create(1),
                                       CallFunc::create([this] { changeStep(TAKETOOTH_WAND); })}));
}

void TakeToothView::removeMeng() {
    using namespace engine;
    Node* dream = part("meng");
    if (!dream) {
        changeStep(TAKETOOTH_TOY);
        return;
    }
    dream->runAction(Sequence::create(
        {ScaleTo::create(kDreamSeconds, 0), CallFunc::create([this] { changeStep(TAKETOOTH_TOY); })}));
}

void TakeToothView::addMoFaBangAction() {
    // The glitter flies from the gem on the fairy's wand to the dream.
    Node* dream = part("meng");
    // The dream is a direct child of the layout node passed here, so its own position is already
    // in that node's space. A missing dream gives (0, 0) as the target.
    XianZiView::castMagic(xianZi_, getUINode(), dream ? dream->getPosition() : Vec2(), [this] { removeMeng(); });
}

void TakeToothView::openChooser(const char* place, RefPtr<BrixBaseView> chooser,
                                std::function<void()> withoutChooser) {
    using namespace engine;
    Node* spot = bedPart(place);
    if (spot) {
        spot->setOpacity(255);
        BrixEffectManager::getInstance()->addDressUpPar(spot);
        BrixEffectManager::getInstance()->playToBigToSmall(spot);
    }
    // The lambda's RefPtr keeps the chooser alive during the delay, when it has no parent yet. If
    // it could not be made, the fallback places choice 0, so the scene still moves on.
    runAction(Sequence::create({DelayTime::create(kChoiceDelay), CallFunc::create([this, chooser, withoutChooser] {
                                    if (chooser)
                                        addSUINode(chooser.get(), ADD_UI_ZOOM);
                                    else
                                        withoutChooser();
                                })}));
}

void TakeToothView::addWanJuTool() {
    openChooser("wanju", TakeToothWanJuView::create(), [this] { addWanJu(0); });
}

void TakeToothView::addYinBiTool() {
    openChooser("yinbi", TakeToothYinBiView::create(), [this] { addYinBi(0); });
}

void TakeToothView::placeChoice(const char* place, const char* prefix, int n, int next) {
    using namespace engine;
    if (Node* spot = bedPart(place)) {
        // 0 is what the fallback passes and leaves the picture as it was; a choice of 1 or more
        // swaps the texture. The next step follows either way.
        if (auto* sprite = dynamic_cast<Sprite*>(spot); sprite && n > 0) sprite->setTexture(scenes::numbered(prefix, n));
        BrixEffectManager::getInstance()->addDressUpPar(spot);
    }
    runAction(Sequence::create({DelayTime::create(kChoiceDelay), CallFunc::create([this, next] { changeStep(next); })}));
}

void TakeToothView::addWanJu(int n) { placeChoice("wanju", "2/1/wanju", n, TAKETOOTH_PILLOW); }

void TakeToothView::addYinBi(int n) { placeChoice("yinbi", "2/1/yinbi", n, TAKETOOTH_PILLOW_BACK); }

void TakeToothView::addDaiZi() {
    using namespace engine;
    Node* bag = part("daizi");
    if (!bag) {
        changeStep(TAKETOOTH_TOOTH);
        return;
    }
    bag->setVisible(true);
    // The resting place is saved before the bag is moved aside: with a window 1000 wide it starts
    // at x = -500 and slides back to home.
    Vec2 home = bag->getPosition();
    bag->setPositionX(-Director::getInstance()->getWinSize().width / 2);
    bag->runAction(Sequence::create({EaseBackOut::create(MoveTo::create(kBagSlideSeconds, home)),
                                     CallFunc::create([this] { changeStep(TAKETOOTH_TOOTH); })}));
}

void TakeToothView::addYaChiAction() {
    using namespace engine;
    Node* bag = part("daizi");
    if (!bag) return;
    auto tooth = Sprite::create(kToothPicture);
    if (tooth) {
        tooth->setPosition(kBagMouth);
        bag->addChild(tooth);
        // The jump starts and ends at the same point, so the tooth hops up 50 and falls back while
        // it shrinks away, all in 0.5 s.
        tooth->runAction(Spawn::create({JumpTo::create(kToothDropSeconds, kBagMouth, kToothJumpHeight, 1),
                                        ScaleTo::create(kToothDropSeconds, 0)}));
    }
    // Holding a reference keeps the sprite valid until the callback 1 s later, even if it has left
    // the bag by then. Its own 0.5 s animation is over before that.
    RefPtr<Sprite> dropped = tooth;
    bag->runAction(Sequence::create({DelayTime::create(1), CallFunc::create([this, dropped] {
                                         if (dropped && dropped->getParent()) dropped->removeFromParent();
                                         removeDaiZi();
                                     })}));
}

void TakeToothView::removeDaiZi() {
    using namespace engine;
    auto* bag = dynamic_cast<Sprite*>(part("daizi"));
    if (!bag) {
        changeStep(TAKETOOTH_COIN);
        return;
    }
    bag->setVisible(false);
    // A copy flies instead of the bag, which stays hidden in the layout. It takes over the
    // texture, rectangle and rotation flag, so a picture cut from an atlas looks the same.
    auto flying = bag->getTexture()
                      ? Sprite::createWithTexture(bag->getTexture(), bag->getTextureRect(), bag->isTextureRectRotated())
                      : Sprite::create();
    if (!flying) {
        changeStep(TAKETOOTH_COIN);
        return;
    }
    // The copy is a child of this view, outside the layout, so the layout's scale has to be set on
    // it by hand.
    if (Node* ui = getUINode()) flying->setScale(ui->getScaleX(), ui->getScaleY());
    flying->setPosition(convertToNodeSpace(worldPositionOf(bag)));
    addChild(flying);
    // Without a fairy the target is the copy's own place: it shrinks on the spot and the step
    // still changes.
    Vec2 to = fairyBody() ? convertToNodeSpace(worldPositionOf(fairyBody())) : flying->getPosition();
    flying->runAction(
        Spawn::create({ScaleTo::create(kBagFlightSeconds, 0), MoveTo::create(kBagFlightSeconds, to)}));
    // Runs alongside the flight: two half turns of 0.5 s last as long as the 1 s flight. The copy
    // removes itself last, after the step has changed.
    flying->runAction(Sequence::create({RotateTo::create(kBagFlightSeconds / 2, 180),
                                        RotateTo::create(kBagFlightSeconds / 2, 360),
                                        CallFunc::create([this] { changeStep(TAKETOOTH_COIN); }), RemoveSelf::create()}));
}

// The step stays at the lamp while the room darkens for 0.5 s and the fairy flies off for 1 s, so
// the window step comes 1.5 s after the call. Without the dark picture the fade is skipped.
void TakeToothView::onGuanDeng() {
    using namespace engine;
    if (Node* on = lampPart("kai")) on->setVisible(false);
    if (Node* off = lampPart("guan")) off->setVisible(true);
    auto dark = Sprite::create(kDarkPicture);
    if (!dark) {
        removeXianZi();
        return;
    }
    Size win = Director::getInstance()->getWinSize();
    Size picture = dark->getContentSize();
    // Over the whole window, whatever its shape, wherever the main layer stands.
    dark->setPosition(convertToNodeSpace(Vec2(win.width / 2, win.height / 2)));
    // Each axis is scaled on its own: a 500 x 500 picture in a 1000 x 600 window gets 2 and 1.2.
    // An empty picture is left unscaled to avoid dividing by zero.
    if (picture.width > 0 && picture.height > 0) dark->setScale(win.width / picture.width, win.height / picture.height);
    dark->setOpacity(0);
    addChild(dark);
    dark->runAction(Sequence::create(
        {FadeTo::create(kDarkFadeSeconds, 255), CallFunc::create([this] { removeXianZi(); })}));
}

void TakeToothView::removeXianZi() {
    using namespace engine;
    if (!xianZi_) {
        changeStep(TAKETOOTH_WINDOW);
        return;
    }
    Node* parent = xianZi_->getParent();
    Vec2 world = worldPositionOf(windowPart("kai"));
    Vec2 to = parent ? parent->convertToNodeSpace(world) : world;
    xianZi_->runAction(
        Spawn::create({MoveTo::create(kFairyFlightSeconds, to), ScaleTo::create(kFairyFlightSeconds, 0)}));
    runAction(Sequence::create({DelayTime::create(kFairyFlightSeconds),
                                CallFunc::create([this] { changeStep(TAKETOOTH_WINDOW); })}));
}

// The hint goes at the press; the effect itself waits for the release.
void TakeToothView::claimTap(Node* node) {
    BrixHeadManager::getInstance()->removeClickHead();
    setClickNode(node);
}

bool TakeToothView::onTouchBegan(engine::Touch* touch) {
    // The click node changes only with a claim: a second finger that claims nothing leaves
    // the tap the first one is making alone (a claiming one takes over, see BrixBaseView).
    Vec2 at = touch->getLocation();
    struct Tap {
        Node* node;
        int step;
    };
    Node* tooth = bedPart("ya");
    // Being hit is not enough: step_ must be the one paired with the node. Each step is tested
    // once in this method, so at most one node can claim a touch.
    for (const Tap& tap : {Tap{bedPart("beizi2"), TAKETOOTH_QUILT}, Tap{bedPart("zhen1"), TAKETOOTH_PILLOW}}) {
        if (getIsClickNode(tap.node, at) && step_ == tap.step) {
            claimTap(tap.node);
            return true;
        }
    }
    // The tooth is small, hence the generous grab square.
    if (getIsClickNodeRect(tooth, at, kToothGrabSquare) && step_ == TAKETOOTH_TOOTH) {
        BrixHeadManager::getInstance()->removeMoveHead(MOVEHEAD_REMOVE);
        setDropNode(tooth);
        onDropBegin(touch, kToothPicture, false, false);
        return true;
    }
    for (const Tap& tap : {Tap{bedPart("zhen2"), TAKETOOTH_PILLOW_BACK}, Tap{lampPart("kai"), TAKETOOTH_LAMP},
                           Tap{windowPart("kai"), TAKETOOTH_WINDOW}}) {
        if (getIsClickNode(tap.node, at) && step_ == tap.step) {
            claimTap(tap.node);
            return true;
        }
    }
    return false;
}

void TakeToothView::onTouchMoved(engine::Touch* touch) {
    Node* dragged = getDropNode();
    if (!dragged) return;
    engine::Sprite* view = getDropingView();
    // The tooth falls in as soon as the finger is over the bag, without waiting for the release.
    // Hiding the dragged view makes this test fail on later moves, so the action starts once per
    // drag.
    if (dragged == bedPart("ya") && view && view->isVisible() && getIsClickNode(part("daizi"), touch->getLocation())) {
        addYaChiAction();
        view->setVisible(false);
        dragged->setOpacity(0);
    }
    onDropMove(touch);
}

void TakeToothView::onTouchEnded(engine::Touch* touch) {
    // The branch depends on the node claimed at the press; where the finger lifts is not tested
    // here.
    if (Node* clicked = getClickNode()) {
        // Acted on once.
        setClickNode(nullptr);
        if (clicked == bedPart("beizi2")) {
            clicked->setVisible(false);
            if (Node* down = bedPart("beizi1")) down->setVisible(true);
            addMeng();
        } else if (clicked == bedPart("zhen1")) {
            if (Node* lifted = bedPart("zhen2")) lifted->setVisible(true);
            clicked->setVisible(false);
            addDaiZi();
        } else if (clicked == bedPart("zhen2")) {
            clicked->setVisible(false);
            if (Node* flat = bedPart("zhen1")) flat->setVisible(true);
            changeStep(TAKETOOTH_LAMP);
        } else if (clicked == lampPart("kai")) {
            onGuanDeng();
        } else if (clicked == windowPart("kai")) {
            clicked->setVisible(false);
            if (Node* closed = windowPart("guan")) closed->setVisible(true);
            changeStep(TAKETOOTH_DONE);
        }
    }
    if (getDropNode()) onDropEnd(touch);
}

}  // namespace game
