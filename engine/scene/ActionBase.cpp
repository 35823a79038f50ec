#include "engine/scene/ActionBase.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

double ActionInstant::step(double dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

void ActionInstant::update(float) {
    if (!done_) {
        done_ = true;
        execute();
    }
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        done_ = true;
        update(1.0f);
        return elapsed_ - duration_;
    }
    update(duration_ > 0 ? static_cast<float>(std::max(0.0, elapsed_) / duration_) : 1.0f);
    return 0;
}

}  // namespace engine
