/*
 * Runs actions on nodes: instants act in one call, tweens note the node's state at the start and
 * set it from a fraction t, and composites hand elapsed time to their children. The composites
 * rely on step(dt) returning the time it did not use, which lets a sequence or a repeat begin the
 * next run within the same frame. Their update(t) turns a fraction back into elapsed time and
 * calls step(), so an ease can drive them too. startWithTarget() has to come first, since it
 * resets progress and records start values.
 */
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

// --- instants
void CallFunc::execute() {
    // Calling an empty std::function would throw std::bad_function_call.
    if (fn_) fn_();
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}
void ToggleVisibility::execute() {
    if (target_) target_->setVisible(!target_->isVisible());
}
void Place::execute() {
    if (target_) target_->setPosition(pos_);
}
void RemoveSelf::execute() {
    if (target_) target_->removeFromParentAndCleanup(true);
}

// --- sequence
namespace {
double totalDuration(const std::vector<ActionPtr>& v) {
    double d = 0;
    for (auto& a : v) d += a ? a->getDuration() : 0;
    return d;
}
double longestDuration(const std::vector<ActionPtr>& v) {
    double d = 0;
    for (auto& a : v) d = std::max(d, a ? a->getDuration() : 0.0);
    return d;
}
// Lets the composites call their children without testing for null: {a, null, b} becomes {a, b},
// in the same order.
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> v) {
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    return v;
}
}  // namespace

Sequence::Sequence(std::vector<ActionPtr> actions)
    : ActionInterval(0), actions_(withoutNulls(std::move(actions))) {
    // Measured on actions_, because the parameter has already been moved from.
    duration_ = totalDuration(actions_);
}

// Also rewinds the sequence when a repeat runs it again. Only the first child starts here; a later
// one must read the node's state when its own turn comes.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    time_ = 0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

// Passes the unused time from child to child. With children of 0.3 s and 0.5 s, a first step of
// 0.4 s ends the first child and gives the remaining 0.1 s to the second. An empty sequence is
// done at once and returns the whole dt.
double Sequence::step(double dt) {
    if (done_) return dt;
    time_ += dt;
    // Hold a reference to ourselves: a child's callback may remove the target and us with it.
    RefPtr<Action> keep(this);
    while (current_ < actions_.size()) {
        ActionPtr a = actions_[current_];
        dt = a->step(dt);
        if (!a->isDone()) return 0;
        if (done_ || !target_) return 0;  // stopped from inside a callback
        ++current_;
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    done_ = true;
    return dt;
}

// Steps by the difference from the time already played: over 2 s, t = 0.25 and then t = 0.5 step
// 0.5 s each. A smaller t than before does nothing.
void Sequence::update(float t) {
    double target = t * duration_;
    if (target > time_) step(target - time_);
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones have ended and later ones have not
    // started.
    if (current_ < actions_.size() && !actions_[current_]->isDone()) actions_[current_]->stop();
    ActionInterval::stop();
}

// --- spawn
Spawn::Spawn(std::vector<ActionPtr> actions) : ActionInterval(0), actions_(withoutNulls(std::move(actions))) {
    duration_ = longestDuration(actions_);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    time_ = 0;
    for (auto& a : actions_) a->startWithTarget(target);
}

// Gives the same dt to each child that is still running, and is done when none is left. The target
// is checked after each child, as a callback may have stopped the spawn.
double Spawn::step(double dt) {
    if (done_) return dt;
    time_ += dt;
    RefPtr<Action> keep(this);
    bool all = true;
    for (auto& a : actions_) {
        if (!a->isDone()) {
            a->step(dt);
            if (done_ || !target_) return 0;
        }
        if (!a->isDone()) all = false;
    }
    if (!all) return 0;
    done_ = true;
    // What remains after the longest child ended.
    return time_ - duration_;
}

void Spawn::update(float t) {
    double target = t * duration_;
    if (target > time_) step(target - time_);
}

void Spawn::stop() {
    for (auto& a : actions_)
        if (!a->isDone()) a->stop();
    ActionInterval::stop();
}

// --- repeat
Repeat::Repeat(ActionPtr inner, unsigned times) : ActionInterval(0), inner_(std::move(inner)), times_(times) {
    duration_ = inner_ ? inner_->getDuration() * times_ : 0;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    time_ = 0;
    // Done from the start, so step() returns before it would use a null inner_.
    if (!inner_ || times_ == 0) {
        done_ = true;
        return;
    }
    inner_->startWithTarget(target);
}

// Restarts the body with the time left over, so no time is lost between runs. Three runs of 0.5 s
// stepped by 1.2 s finish two runs and put 0.2 s into the third.
double Repeat::step(double dt) {
    if (done_) return dt;
    time_ += dt;
    RefPtr<Action> keep(this);
    while (true) {
        dt = inner_->step(dt);
        if (!inner_->isDone()) return 0;
        if (done_ || !target_) return 0;
        if (++count_ >= times_) {
            done_ = true;
            return dt;
        }
        inner_->startWithTarget(target_);
    }
}

void Repeat::update(float t) {
    double target = t * duration_;
    if (target > time_) step(target - time_);
}

void Repeat::stop() {
    if (inner_ && !inner_->isDone()) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

double RepeatForever::step(double dt) {
    if (!inner_ || !target_) return 0;
    RefPtr<Action> keep(this);
    // A zero-length body runs once a frame rather than spinning.
    bool instantBody = inner_->getDuration() <= kTimeEpsilon;
    while (true) {
        dt = inner_->step(dt);
        if (!inner_->isDone() || !target_) return 0;
        // Restarted before the return below, so that an instant body is ready to run again on the
        // next frame.
        inner_->startWithTarget(target_);
        if (instantBody) return 0;
    }
}

void RepeatForever::stop() {
    if (inner_ && !inner_->isDone()) inner_->stop();
    Action::stop();
}

// --- tweens
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, so the base call must come first. The distance is worked out anew at each
    // start.
    delta_ = to_ - start_;
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpBy::update(float t) {
    if (!target_) return;
    // The position within the current hop, from 0 to 1. With two jumps, t = 0.25 gives 0.5, where
    // 4 * 0.5 * 0.5 = 1 puts the node at full height.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // Keeps the node on the base line when an ease passes a t above 1, which would otherwise begin
    // another hop.
    if (t >= 1.0f) frac = 0;
    float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
    target_->setPosition(start_ + Vec2(delta_.x * t, y));
}
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    delta_ = to_ - start_;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}
// Brings the turn into -180 to 180 degrees. From 350 to 10 the difference is -340, which becomes
// +20, so the node ends at 370, the same direction as 10.
void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    float from = std::fmod(start_, 360.0f);
    float diff = std::fmod(to_ - from, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    start_ = from;
    delta_ = diff;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    float v = from_ + (static_cast<float>(to_) - from_) * t;
    // An ease can push t outside 0 to 1, and a bare cast to a byte would not hold the result: from
    // 200 to 255, t = 1.2 gives 266, clamped to 255.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    auto mix = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::clamp(std::lround(a + (static_cast<float>(b) - a) * t), 0L, 255L));
    };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

// --- eases
ActionEase::ActionEase(RefPtr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDuration() : 0), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}
// Calls the inner update() directly, never its step(), so the inner action follows the reshaped
// fraction and not the clock.
void ActionEase::update(float t) {
    if (inner_) inner_->update(ease(t));
}
void ActionEase::stop() {
    // Stops without asking isDone(), as the inner action is driven by update(), which in a tween
    // such as MoveBy does not mark it done.
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

float EaseBackIn::ease(float t) const {
    // Returns the ends exactly, free of rounding. Between them the curve first goes below 0: t =
    // 0.5 gives about -0.088.
    if (t == 0 || t == 1) return t;
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}
float EaseBackOut::ease(float t) const {
    if (t == 0 || t == 1) return t;
    // Shifts t to -1..0, which mirrors EaseBackIn: t = 0.5 gives about 1.088, past the end before
    // it settles back.
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1); }
float EaseIn::ease(float t) const { return std::pow(t, rate_); }
float EaseOut::ease(float t) const { return 1 - std::pow(1 - t, rate_); }

void ActionTween::update(float t) {
    if (fn_ && target_) fn_(target_, t);
}

}  // namespace engine
