/*
 * Runs the buttons that stay over the scenes: a fan that unfolds from the settings button at the
 * top left, and the next button at the top right. onSetOn and onSetOff send the buttons to their
 * open and folded places, and the visibility of setOff_ doubles as the record of whether the fan
 * is open. While it is open, a listener takes touches ahead of the menus and activates the buttons
 * itself; while it is closed, it lets them pass. changeScene decides what a scene shows and folds
 * the fan. The interstitial and banner pauses run as actions on an empty child node.
 */
#include "game/stage/BrixButtonLayer.h"

#include <cmath>

#include "engine/action/Action.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/framework/BrixData.h"
#include "game/framework/BrixSoundManager.h"
#include "game/stage/BrixEffectLayer.h"
#include "game/stage/BrixEffectManager.h"
#include "game/stage/BrixSDKManager.h"
#include "game/stage/BrixScreenManager.h"
#include "game/stage/StageHooks.h"

namespace game {

using namespace engine;

namespace {

constexpr const char* kClickSound = "click_btn.mp3";
constexpr const char* kNextSound = "lingling.mp3";
constexpr const char* kNextParticle = "xiaoxing.plist";
constexpr float kFanAngle = 60;

void click() { BrixSoundManager::getInstance()->onPlayEffect(kClickSound); }

// Stops what the button is doing, then: move to `to` (eased) while turning to `angle`, turn
// back upright, and optionally hide.
void fanMove(Node* button, Vec2 to, float angle, bool hideAfter = false) {
    if (!button) return;
    // Without this, reversing the fan halfway would leave two moves pulling at the button, and a
    // Hide still waiting from a close would make it vanish after reopening.
    button->stopAllActions();
    std::vector<ActionPtr> steps = {
        Spawn::create({EaseBackOut::create(MoveTo::create(BrixButtonLayer::kFanMoveSeconds, to)),
                       RotateTo::create(BrixButtonLayer::kFanMoveSeconds, angle)}),
        RotateTo::create(0.1, 0),
    };
    // Last in the sequence, so the button stays visible while it glides back and disappears on
    // arrival.
    if (hideAfter) steps.push_back(Hide::create());
    button->runAction(Sequence::create(std::move(steps)));
}

// The settings button that goes away: a little wobble, then hidden.
void wobbleAndHide(Node* button) {
    if (!button) return;
    button->stopAllActions();
    button->runAction(Sequence::create({RotateTo::create(0.15, kFanAngle), RotateTo::create(0.15, 0), Hide::create()}));
}

// The settings button that takes its place once the other has wobbled away.
void showAfterWobble(Node* button) {
    if (!button) return;
    button->stopAllActions();
    // The delay equals the two 0.15 s turns in wobbleAndHide; the two functions have to change
    // together, or both settings buttons show at once or neither does.
    button->runAction(Sequence::create({DelayTime::create(0.3), Show::create()}));
}

void showIf(Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

bool BrixButtonLayer::init() {
    if (!Layer::init()) return false;
    onRun();
    return true;
}

RefPtr<MenuItem> BrixButtonLayer::makeButton(const char* image, void (BrixButtonLayer::*handler)(Ref*)) {
    MenuItem::Callback callback;
    // The layer lives for the whole run, as long as its buttons.
    if (handler) callback = [this, handler](Ref* sender) { (this->*handler)(sender); };
    auto button = MenuItemImage::create(image, image, image, std::move(callback));
    if (!button) return nullptr;
    std::string name(image);
    // "mainbtn_home.png" becomes "mainbtn_home". A name without a dot is kept whole.
    button->setName(name.substr(0, name.rfind('.')));
    button->setScale(BrixScreenManager::getScreenSmallScale(680, 1024));
    return button;
}

float BrixButtonLayer::fanStep() const {
    // The distance between neighbouring places in the fan, in window units. For a button 90 wide,
    // a margin of 10 and a screen scale of 0.5 it is (90 + 10) * 0.5 = 50.
    return (setWidth_ + kMargin) * BrixScreenManager::getScreenSmallScale(680, 1024);
}

void BrixButtonLayer::onRun() {
    auto setOn = makeButton("mainbtn_set_on.png", &BrixButtonLayer::onSetOn);
    auto setOff = makeButton("mainbtn_set_off.png", &BrixButtonLayer::onSetOff);
    auto home = makeButton("mainbtn_home.png", &BrixButtonLayer::onHome);
    // The collection and save-picture buttons move with the fan but never show.
    auto collect = makeButton("mainbtn_collect.png", nullptr);
    // The picture shows the present state and the handler does the opposite: a tap on the "on"
    // button turns the sound off, and the other way round.
    auto musicOn = makeButton("mainbtn_music_on.png", &BrixButtonLayer::onMusicOff);
    auto musicOff = makeButton("mainbtn_music_off.png", &BrixButtonLayer::onMusicOn);
    auto next = makeButton("mainbtn_next.png", &BrixButtonLayer::onNext);
    auto save = makeButton("mainbtn_save.png", nullptr);
    auto common = makeButton("mainbtn_common.png", &BrixButtonLayer::onCommon);
    auto map = makeButton("mainbtn_map.png", &BrixButtonLayer::onMap);
    // Plain pointers; the menus below keep the items alive. A button whose picture fails to load
    // stays null, which is why the code below tests before use.
    setOn_ = setOn.get();
    setOff_ = setOff.get();
    home_ = home.get();
    collect_ = collect.get();
    musicOn_ = musicOn.get();
    musicOff_ = musicOff.get();
    next_ = next.get();
    save_ = save.get();
    common_ = common.get();
    map_ = map.get();
    if (setOn_) setOn_->setPosition(0, 0);
    if (setOff_) setOff_->setPosition(0, 0);
    showIf(save_, false);

    std::vector<MenuItem*> items;
    // The settings buttons come last, so they lie over the buttons folded beneath them at the same
    // place and are the first that buttonAt finds there.
    for (MenuItem* item : {home_, collect_, musicOn_, musicOff_, save_, common_, map_, setOn_, setOff_})
        if (item) items.push_back(item);
    auto mainMenu = Menu::createWithArray(items);
    mainMenu->setPosition(0, 0);
    addChild(mainMenu);
    mainMenu_ = mainMenu.get();
    std::vector<MenuItem*> nextItems;
    if (next_) nextItems.push_back(next_);
    auto nextMenu = Menu::createWithArray(nextItems);
    nextMenu->setPosition(0, 0);
    addChild(nextMenu);
    nextMenu_ = nextMenu.get();

    auto* director = Director::getInstance();
    Size win = director->getWinSize();
    // For a window 1024 high and a safe area from 34 with height 946, the strip is 1024 - 946 - 34
    // = 44, and the top edge below becomes 980.
    Rect safe = director->getSafeAreaRect();
    // Below the strip a notch or status bar covers at the top (none: the window's edge).
    float topEdge = win.height - std::trunc(win.height - safe.size.height - safe.origin.y);
    float s = BrixScreenManager::getScreenSmallScale(680, 1024);
    if (next_) {
        // Both offsets use the width: the button sits in a square corner.
        float w = next_->getContentSize().width;
        // The item's position is its centre. With a window 680 wide, a button 80 wide, a margin of
        // 10 and scale 1, x is 680 - 50 = 630, which leaves the margin free at the right.
        next_->setPosition(win.width - (w / 2 + kMargin) * s, topEdge - (w / 2 + kMargin) * s);
        next_->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(1.5, 0.8f * s), ScaleTo::create(1.5, 1.2f * s)})));
    }
    // Needed before the first onSetOff below, since fanStep spaces the buttons by this width.
    setWidth_ = setOn_ ? setOn_->getContentSize().width : 0;
    // The settings buttons sit at the menu's origin, so moving the menu places the whole fan, and
    // the fan's positions count from here.
    mainMenu_->setPosition((setWidth_ / 2 + kMargin) * s, topEdge - (setWidth_ / 2 + kMargin) * s);
    if (const auto& make = stageHooks().moreGamesButton) {
        MoreGamesButton moreGames = make();
        if (moreGames.node) {
            addChild(moreGames.node);
            moreGamesNode_ = moreGames.node.get();
            moreGames_ = moreGames.view;
        }
    }

    // Brings the buttons to their folded places. A null sender means that no one tapped, so no
    // click sounds.
    onSetOff(nullptr);

    click();
    BrixSoundManager* sound = BrixSoundManager::getInstance();
    // Applying the stored switch also writes the whole saved state once per start.
    if (sound->getSoundFlag())
        sound->onPlaySound();
    else
        sound->onStopSound();
    showSoundButtons(sound->getSoundFlag());

    // Carries only the two pauses, so stopping a button's actions cannot cut a pause short.
    auto timer = Node::create();
    addChild(timer);
    timerNode_ = timer.get();

    // Hidden until a scene shows it: over the consent dialog of a first start no button may
    // lead into the game.
    setVisible(false);
}

void BrixButtonLayer::onEnter() {
    Layer::onEnter();
    auto* events = Director::getInstance()->getEventDispatcher();
    // Entering again while a listener is still registered would otherwise leave two of them
    // handling the same touch.
    if (listener_) events->removeEventListener(listener_);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // -1 means that no finger is being followed, so an end that belongs to an earlier stay on
    // stage matches nothing.
    fanTouch_ = -1;
    fanPressed_ = nullptr;
    // While the fan is open every touch comes here first, one finger at a time (the newest
    // takes over, the one before ends to no effect): lifted on the button it went down on,
    // that button fires; anywhere else it only closes the fan.
    listener_->onTouchBegan = [this](Touch* t) {
        // Refusing the touch here lets it go on to the menus and the scene; accepting it swallows
        // it.
        if (!isFanOpen()) return false;
        fanTouch_ = t->getId();
        fanPressed_ = buttonAt(t->getLocation());
        return true;
    };
    auto finish = [this](Touch* t, bool cancelled) {
        if (t->getId() != fanTouch_) return;
        fanTouch_ = -1;
        // Moved into a local so the item stays alive through activate(), and the followed touch is
        // already cleared when the button's handler runs.
        RefPtr<MenuItem> pressed = std::move(fanPressed_);
        fanPressed_ = nullptr;
        // A cancelled touch neither fires a button nor closes the fan.
        if (cancelled) return;
        // Both ends must hit the same item: down on home and up on map only folds the fan.
        if (pressed && isFanOpen() && buttonAt(t->getLocation()) == pressed.get())
            pressed->activate();
        else if (isFanOpen())
            onSetOff(nullptr);
    };
    listener_->onTouchEnded = [finish](Touch* t) { finish(t, false); };
    listener_->onTouchCancelled = [finish](Touch* t) { finish(t, true); };
    events->addEventListenerWithFixedPriority(listener_, kOpenFanTouchPriority, this);
}

MenuItem* BrixButtonLayer::buttonAt(const Vec2& p) const {
    // The next button over the fan, as it is drawn; in each menu the top-most first.
    for (Menu* menu : {nextMenu_, mainMenu_}) {
        // A hidden layer makes its menus invisible in the tree, so nothing can be hit while the
        // buttons are hidden.
        if (!menu || !menu->isEnabled() || !menu->isVisibleInTree()) continue;
        const auto& children = menu->getChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            auto* item = dynamic_cast<MenuItem*>(it->get());
            if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(p)) return item;
        }
    }
    return nullptr;
}

void BrixButtonLayer::onExit() {
    // The listener's callbacks hold a plain pointer to this layer, so it is taken out before the
    // layer leaves.
    if (listener_) Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    listener_ = nullptr;
    Layer::onExit();
}

// Follows the wobble, not the tap: after opening it turns true 0.3 s later, when setOff_ appears,
// and after closing it stays true until setOff_ is hidden.
bool BrixButtonLayer::isFanOpen() const { return setOff_ && setOff_->isVisibleInTree(); }

void BrixButtonLayer::showSoundButtons(bool flag) {
    showIf(musicOn_, flag);
    showIf(musicOff_, !flag);
}

// Opens the fan to the right and downwards. With a step of 50, home goes to x 50, the sound
// buttons to y -50, common to y -100 and map to y -200, all relative to the menu.
void BrixButtonLayer::onSetOn(Ref*) {
    click();
    float g = fanStep();
    wobbleAndHide(setOn_);
    showAfterWobble(setOff_);
    // Folding hid this button at its end, so it must be shown again before it can be seen moving
    // out.
    showIf(home_, true);
    fanMove(home_, {g, 0}, kFanAngle);
    fanMove(collect_, {2 * g, 0}, kFanAngle);
    // Both sound buttons were hidden by the fold; one returns, chosen by the current switch. They
    // can share a place because they are not shown together.
    showSoundButtons(BrixSoundManager::getInstance()->getSoundFlag());
    fanMove(musicOn_, {0, -g}, -kFanAngle);
    fanMove(musicOff_, {0, -g}, -kFanAngle);
    showIf(common_, true);
    fanMove(common_, {0, -2 * g}, -kFanAngle);
    fanMove(map_, {0, -4 * g}, -kFanAngle);
    // When map is hidden, the button below it moves up one step to close the gap.
    moveMoreGames(map_ && map_->isVisible() ? 5 : 4);
}

void BrixButtonLayer::onSetOff(Ref* sender) {
    if (sender) click();
    float g = fanStep();
    showAfterWobble(setOn_);
    wobbleAndHide(setOff_);
    fanMove(home_, {0, 0}, kFanAngle, true);
    fanMove(collect_, {g, 0}, kFanAngle);
    for (Node* button : {static_cast<Node*>(musicOn_), static_cast<Node*>(musicOff_), static_cast<Node*>(save_),
                         static_cast<Node*>(common_)})
        fanMove(button, {0, 0}, -kFanAngle, true);
    // Folded without hiding: map keeps a place of its own in the closed fan, and whether it shows
    // is up to changeScene.
    fanMove(map_, {0, -2 * g}, -kFanAngle);
    moveMoreGames(map_ && map_->isVisible() ? 3 : 2);
}

void BrixButtonLayer::moveMoreGames(int steps) {
    // A child of the layer, not of the menu: placed from the menu's position.
    if (!moreGamesNode_ || !mainMenu_) return;
    Vec2 menu = mainMenu_->getPosition();
    // Down is negative y. With the menu at y 900, 3 steps of 50 and a gap of 20, the button lands
    // at 900 - (150 + 20) = 730.
    fanMove(moreGamesNode_, {menu.x, menu.y - (steps * fanStep() + kMoreGamesGap)}, -kFanAngle);
}

void BrixButtonLayer::changeScene() {
    // The manager must already count the new scene as current when this is called, since the rules
    // below go by it.
    int32_t scene = BrixScreenManager::getInstance()->getCurrentScene();
    setVisible(scene != SCENE_LOGO && scene != SCENE_HOME);
    bool onMap = scene == SCENE_MAP;
    showIf(next_, !onMap);
    // Set before onSetOff, which reads map's visibility to place the more-games button.
    showIf(map_, !onMap);
    showIf(collect_, false);
    onSetOff(nullptr);
}

void BrixButtonLayer::onNextVisible(bool flag) {
    if (!next_) return;
    if (!flag) {
        next_->setVisible(false);
        return;
    }
    // A repeated request while the button is showing gives no second sparkle or chime. To get
    // them, the button must have been hidden first.
    if (next_->isVisible()) return;
    next_->setVisible(true);
    BrixEffectLayer::getInstance()->addParticle(kNextParticle, next_);
    BrixSoundManager::getInstance()->onPlayEffect(kNextSound);
}

void BrixButtonLayer::onHome(Ref*) {
    // Folds with a null sender, so the tap gives one click sound, the one at the end, and not two.
    onSetOff(nullptr);
    BrixScreenManager::getInstance()->changeScene(SCENE_HOME, true);
    click();
}

void BrixButtonLayer::onNext(Ref*) {
    click();
    BrixScreenManager::getInstance()->changeScene(SCENE_MAP, true);
}

void BrixButtonLayer::onMap(Ref*) {
    onSetOff(nullptr);
    BrixScreenManager::getInstance()->changeScene(SCENE_MAP, true);
    click();
}

void BrixButtonLayer::onMusicOff(Ref*) {
    click();
    BrixSoundManager::getInstance()->onStopSound();
    // Reads the switch back from the sound manager, so the buttons show what is really set.
    showSoundButtons(BrixSoundManager::getInstance()->getSoundFlag());
}

void BrixButtonLayer::onMusicOn(Ref*) {
    click();
    BrixSoundManager::getInstance()->onPlaySound();
    showSoundButtons(BrixSoundManager::getInstance()->getSoundFlag());
}

void BrixButtonLayer::onCommon(Ref*) {
    BrixSDKManager::showCommon();
    click();
    if (!common_) return;
    // Quick taps can interrupt a pop at some other size; the reset gives the next one the normal
    // size to start from.
    common_->setScale(BrixScreenManager::getScreenSmallScale(680, 1024));
    BrixEffectManager::getInstance()->playToBigToSmall(common_);
}

bool BrixButtonLayer::getCanBeShowFull() {
    // Asking uses up the permission, whether or not an advert is then shown, so a caller should
    // ask only when it is about to show one. The first request passes if the flag starts out true;
    // later ones wait for the timer below.
    if (!interstitialAllowed_) return false;
    interstitialAllowed_ = false;
    timerNode_->runAction(Sequence::create(
        {DelayTime::create(kInterstitialGapSeconds), CallFunc::create([this] { interstitialAllowed_ = true; })}));
    return true;
}

void BrixButtonLayer::setBannerClose() {
    // The pause belongs to this layer and not to a scene's view, so it goes on through scene
    // changes. When it ends, the closed mark in BrixData is cleared; showing a banner again is
    // left to others.
    timerNode_->runAction(Sequence::create({DelayTime::create(kBannerPauseSeconds), CallFunc::create([] {
                                                BrixData::getInstance()->setBannerClose(false);
                                            })}));
}

}  // namespace game
