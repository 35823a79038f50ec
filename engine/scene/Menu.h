#pragma once
// Menus of buttons. A menu asks its items about a touch with scene-graph priority and
// swallows the touches it claims. An item fires when the finger is lifted inside the item
// it went down on; only visible, enabled items of a visible (in the whole tree), enabled
// menu respond. One finger at a time: a newer finger on an item takes over from the one
// before, whose end then does nothing.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    void setCallback(Callback cb) { callback_ = std::move(cb); }
    // Runs the callback (the menu calls it on release inside).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // A world point on the item's content rectangle (rotation and scale included).
    bool containsWorldPoint(const Vec2& p) const;

    MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// A button of three pictures: normal, selected (while pressed) and disabled.
class MenuItemImage : public MenuItem {
public:
    // Picture files; `selected` and `disabled` may be empty (the normal picture is used).
    // Null when the normal picture does not load.
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected,
                                        const std::string& disabled = "", Callback callback = nullptr);
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected, Callback callback) {
        return create(normal, selected, "", std::move(callback));
    }
    static RefPtr<MenuItemImage> createWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled,
                                                   Callback callback = nullptr);

    void setNormalImage(Sprite* s);
    void setSelectedImage(Sprite* s);
    void setDisabledImage(Sprite* s);
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_; }
    Sprite* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;

private:
    void replace(Sprite*& slot, Sprite* s);
    void updateImages();
    Sprite* normal_ = nullptr;
    Sprite* selected_ = nullptr;
    Sprite* disabled_ = nullptr;
};

// Items are the menu's children; their positions are in the menu's space, whose origin is
// the menu's position.
class Menu : public Node {
public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);
    static RefPtr<Menu> createWithArray(const std::vector<MenuItem*>& items);

    bool init() override;
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    // The item a touch went down on and has not yet been lifted from.
    MenuItem* getPressedItem() const { return pressed_; }

protected:
    ~Menu() override;

private:
    MenuItem* itemAt(const Vec2& world) const;
    bool onTouchBegan(Touch* t);
    void onTouchMoved(Touch* t);
    void onTouchEnded(Touch* t);
    void onTouchCancelled(Touch* t);

    bool enabled_ = true;
    RefPtr<MenuItem> pressed_;
    int pressedTouch_ = -1;
    RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace engine
