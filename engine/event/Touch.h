#pragma once
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

// One finger: an id that stays the same from down to up, and locations in window pixels.
class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 p) {
        previous_ = location_;
        location_ = p;
    }

private:
    int id_;
    Vec2 location_, previous_, start_;
};

enum class KeyCode { Unknown = 0, Back, Enter, Space, Left, Right, Up, Down };

}  // namespace engine
