/*
 * Turns touches into button presses. A menu registers one touch listener for itself; a touch that
 * begins on an item is claimed and remembered with its id, moves switch the item's selected state
 * as the finger leaves and returns, and lifting it inside runs the item's callback. Picture items
 * hook into the same state changes to choose which of their sprites is visible. Press, move and
 * release share one hit test, so an item that gets hidden, disabled or covered by another item
 * during the press no longer fires.
 */
#include "engine/scene/Menu.h"

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

// --- MenuItem
void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Holds the item through the call, as the callback may remove it from its menu and drop the
    // last other reference.
    RefPtr<MenuItem> keep(this);
    Callback cb = callback_;  // the callback may replace itself
    cb(this);
}

bool MenuItem::containsWorldPoint(const Vec2& p) const {
    // In the item's own space the test is a plain rectangle from 0,0 to the content size, wherever
    // the anchor is.
    Vec2 local = convertToNodeSpace(p);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

// --- MenuItemImage
RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, Callback callback) {
    auto n = Sprite::create(normal);
    if (!n) return nullptr;
    // A picture that is not named or does not load leaves its slot null, and updateImages falls
    // back to the normal one.
    RefPtr<Sprite> s = selected.empty() ? nullptr : Sprite::create(selected);
    RefPtr<Sprite> d = disabled.empty() ? nullptr : Sprite::create(disabled);
    return createWithSprites(n, s, d, std::move(callback));
}

RefPtr<MenuItemImage> MenuItemImage::createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                                       Callback callback) {
    if (!normal) return nullptr;
    auto item = createNode<MenuItemImage>();
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->setCallback(std::move(callback));
    return item;
}

void MenuItemImage::replace(Sprite*& slot, Sprite* s) {
    // Setting the same sprite again must not remove and re-add it. Otherwise the old sprite goes
    // before the slot is overwritten, since the slot is a plain pointer and the child list does
    // the owning.
    if (slot == s) return;
    if (slot) removeChild(slot, true);
    slot = s;
    if (s) {
        // The lower left corner sits on the item's origin, so the picture covers the content
        // rectangle used for touches.
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        addChild(s);
    }
}

void MenuItemImage::setNormalImage(Sprite* s) {
    replace(normal_, s);
    // The normal picture alone sets the touch area; other pictures of another size do not change
    // it, and clearing the normal one keeps the last size.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImages();
}
void MenuItemImage::setSelectedImage(Sprite* s) {
    replace(selected_, s);
    updateImages();
}
void MenuItemImage::setDisabledImage(Sprite* s) {
    replace(disabled_, s);
    updateImages();
}

void MenuItemImage::selected() {
    // The base class stores the flag first, because updateImages reads it back.
    MenuItem::selected();
    updateImages();
}
void MenuItemImage::unselected() {
    MenuItem::unselected();
    updateImages();
}
void MenuItemImage::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImages();
}

void MenuItemImage::updateImages() {
    // Disabled wins over selected: a disabled item without a disabled picture shows the normal
    // one, even while pressed.
    Sprite* shown = normal_;
    if (!isEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (isSelected() && selected_) {
        shown = selected_;
    }
    for (Sprite* s : {normal_, selected_, disabled_})
        if (s) s->setVisible(s == shown);
}

// --- Menu
RefPtr<Menu> Menu::create() { return createNode<Menu>(); }

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

RefPtr<Menu> Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto m = create();
    int z = 0;
    // Later items get a higher z, so where items overlap the later one is drawn on top and itemAt
    // finds it first.
    for (MenuItem* item : items) m->addChild(item, z++);
    return m;
}

bool Menu::init() {
    setContentSize(Director::getInstance()->getWinSize());
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // The handlers hold a bare pointer, so the menu does not keep itself alive through its own
    // listener.
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

// Defined here because the header only forward-declares the listener type that listener_ releases.
Menu::~Menu() = default;

MenuItem* Menu::itemAt(const Vec2& world) const {
    const auto& children = getChildren();
    // Topmost first: the last drawn child wins where items overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Children that are not menu items are passed over and do not block the items below them.
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* t) {
    // Returning false leaves the touch unclaimed, for other listeners to take.
    if (!enabled_ || !isVisibleInTree()) return false;
    MenuItem* item = itemAt(t->getLocation());
    if (!item) return false;
    // One finger at a time: a newer one on an item takes over, the one before ends to no
    // effect, so two fingers on a button press it once.
    if (pressed_) pressed_->unselected();
    pressed_ = item;
    pressedTouch_ = t->getId();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* t) {
    if (!pressed_ || t->getId() != pressedTouch_) return;
    bool inside = itemAt(t->getLocation()) == pressed_.get();
    // The state is compared first, so the item hears about crossing its edge and not about every
    // move.
    if (inside && !pressed_->isSelected()) pressed_->selected();
    if (!inside && pressed_->isSelected()) pressed_->unselected();
}

void Menu::onTouchEnded(Touch* t) {
    if (t->getId() != pressedTouch_) return;
    RefPtr<MenuItem> item = pressed_;
    // The press is cleared before the callback runs, so code called from there finds a menu with
    // no pressed item and can start over.
    pressed_ = nullptr;
    pressedTouch_ = -1;
    if (!item) return;
    item->unselected();
    // Still ours, still shown and under the finger: it fires.
    if (item->getParent() == this && enabled_ && isVisibleInTree() && itemAt(t->getLocation()) == item.get())
        item->activate();
}

void Menu::onTouchCancelled(Touch* t) {
    // Ends the press as a lift does, but never activates the item.
    if (t->getId() != pressedTouch_) return;
    RefPtr<MenuItem> item = pressed_;
    pressed_ = nullptr;
    pressedTouch_ = -1;
    if (item) item->unselected();
}

}  // namespace engine
