/*
 * Declares actions that change a node at once, over a duration, or by running other actions. The
 * concrete ones are built by a static create() that returns a counted pointer, and composites and
 * eases keep their children alive through such pointers. Progress and start values live in the
 * action object itself, so one object can be run again after it ends, but cannot serve two nodes
 * at the same time. The variants that go to an absolute value reuse the relative ones or read the
 * node at the start, so their path depends on the node's state at that moment.
 */
#pragma once
// The actions a game runs on its nodes: instants, moves, fades, tints, sequences, repeats,
// eases and tweens. Their base classes, and the time rules every action keeps, are in
// engine/scene/ActionBase.h, beside the action manager that runs them.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/ActionBase.h"

namespace engine {

// A forward declaration is enough, as only pointers to Node appear here.
class Node;

// --- instants
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn) { return makeRef<CallFunc>(std::move(fn)); }
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
protected:
    void execute() override;
private:
    // May be empty, and then the action does nothing. Whatever it captures is held for as long as
    // the action lives.
    std::function<void()> fn_;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create() { return makeRef<Show>(); }
protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create() { return makeRef<Hide>(); }
protected:
    void execute() override;
};

// The outcome depends on the node's visibility when the action runs, so running it twice brings
// back the first state.
class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create() { return makeRef<ToggleVisibility>(); }
protected:
    void execute() override;
};

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(Vec2 p) { return makeRef<Place>(p); }
    explicit Place(Vec2 p) : pos_(p) {}
protected:
    void execute() override;
private:
    Vec2 pos_;
};

// Removes the node from its parent with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create() { return makeRef<RemoveSelf>(); }
protected:
    void execute() override;
};

// --- composites
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(double d) { return makeRef<DelayTime>(d); }
    explicit DelayTime(double d) : ActionInterval(d) {}
    // Nothing to change on the node: the duration given to the base class is the whole effect.
    void update(float) override {}
};

// Plays its children one after another, carrying unused time from one to the next. Its duration is
// the sum of theirs, fixed at construction.
class Sequence : public ActionInterval {
public:
    // The elements of an initializer list are const, so the pointers are copied into the vector;
    // the overload below moves the caller's vector instead.
    static RefPtr<Sequence> create(std::initializer_list<ActionPtr> actions) {
        return makeRef<Sequence>(std::vector<ActionPtr>(actions));
    }
    static RefPtr<Sequence> create(std::vector<ActionPtr> actions) { return makeRef<Sequence>(std::move(actions)); }
    explicit Sequence(std::vector<ActionPtr> actions);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    // Advances to fraction t; an ease driving a sequence may not go backwards.
    void update(float t) override;
    void stop() override;
private:
    // Holds no null entries, as the constructor drops them.
    std::vector<ActionPtr> actions_;
    // Index of the running child. It equals actions_.size() once the last child has ended.
    size_t current_ = 0;
    // Seconds passed to step() since the start. update() subtracts this from its goal to find how
    // far to go.
    double time_ = 0;
};

// Starts its children together and lasts as long as the longest. The same object must not be
// listed twice, since both entries would share one state and it would be stepped twice a frame.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(std::initializer_list<ActionPtr> actions) {
        return makeRef<Spawn>(std::vector<ActionPtr>(actions));
    }
    static RefPtr<Spawn> create(std::vector<ActionPtr> actions) { return makeRef<Spawn>(std::move(actions)); }
    explicit Spawn(std::vector<ActionPtr> actions);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void update(float t) override;
    void stop() override;
private:
    std::vector<ActionPtr> actions_;
    // Seconds passed to step() since the start, used by update() and to work out the time left
    // over after the longest child.
    double time_ = 0;
};

// Runs one action a fixed number of times, restarting the same object for each run. A null action
// or a count of zero makes it done as soon as it starts.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(ActionPtr inner, unsigned times) { return makeRef<Repeat>(std::move(inner), times); }
    Repeat(ActionPtr inner, unsigned times);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void update(float t) override;
    void stop() override;
private:
    ActionPtr inner_;
    unsigned times_;
    // Runs completed since the start, set back to 0 by startWithTarget().
    unsigned count_ = 0;
    double time_ = 0;
};

// Derives from Action and not ActionInterval, having no end to measure a fraction against, so it
// cannot be wrapped in an ease.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(ActionPtr inner) { return makeRef<RepeatForever>(std::move(inner)); }
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    // As this never becomes true, a sequence does not get past it and a spawn that holds it does
    // not end; stop() is the way out.
    bool isDone() const override { return false; }
    void stop() override;
private:
    ActionPtr inner_;
};

// --- tweens
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(double d, Vec2 delta) { return makeRef<MoveBy>(d, delta); }
    MoveBy(double d, Vec2 delta) : ActionInterval(d), delta_(delta) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    Vec2 start_, delta_;
};

class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(double d, Vec2 to) { return makeRef<MoveTo>(d, to); }
    // The zero distance is a placeholder until startWithTarget() knows where the node stands.
    MoveTo(double d, Vec2 to) : MoveBy(d, Vec2()), to_(to) {}
    void startWithTarget(Node* target) override;
private:
    Vec2 to_;
};

// Moves along a straight line with equal parabolic hops on top. With zero jumps only the straight
// line is left.
class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(double d, Vec2 delta, float height, int jumps) {
        return makeRef<JumpBy>(d, delta, height, jumps);
    }
    JumpBy(double d, Vec2 delta, float height, int jumps)
        : ActionInterval(d), delta_(delta), height_(height), jumps_(jumps) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    Vec2 start_, delta_;
    // Peak of a hop above the straight line, not above the starting point.
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(double d, Vec2 to, float height, int jumps) {
        return makeRef<JumpTo>(d, to, height, jumps);
    }
    JumpTo(double d, Vec2 to, float height, int jumps) : JumpBy(d, Vec2(), height, jumps), to_(to) {}
    void startWithTarget(Node* target) override;
private:
    Vec2 to_;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(double d, float s) { return makeRef<ScaleTo>(d, s, s); }
    static RefPtr<ScaleTo> create(double d, float sx, float sy) { return makeRef<ScaleTo>(d, sx, sy); }
    ScaleTo(double d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(double d, float s) { return makeRef<ScaleBy>(d, s, s); }
    static RefPtr<ScaleBy> create(double d, float sx, float sy) { return makeRef<ScaleBy>(d, sx, sy); }
    // The factors passed on as end values do not last: startWithTarget() replaces them with start
    // times factor. Repeating a factor of 2 from scale 1 thus gives 2, then 4.
    ScaleBy(double d, float sx, float sy) : ScaleTo(d, sx, sy), factorX_(sx), factorY_(sy) {}
    void startWithTarget(Node* target) override;
private:
    float factorX_, factorY_;
};

// Keeps the angle as given, so 720 makes two full turns, whereas RotateTo never turns more than
// half a circle.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(double d, float degrees) { return makeRef<RotateBy>(d, degrees); }
    RotateBy(double d, float degrees) : ActionInterval(d), delta_(degrees) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    float start_ = 0, delta_;
};

// Turns the short way round to the given angle.
class RotateTo : public RotateBy {
public:
    static RefPtr<RotateTo> create(double d, float degrees) { return makeRef<RotateTo>(d, degrees); }
    RotateTo(double d, float degrees) : RotateBy(d, 0), to_(degrees) {}
    void startWithTarget(Node* target) override;
private:
    float to_;
};

class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(double d, uint8_t opacity) { return makeRef<FadeTo>(d, opacity); }
    FadeTo(double d, uint8_t opacity) : ActionInterval(d), to_(opacity) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
protected:
    // from_ is replaced by the node's own opacity at each start.
    uint8_t from_ = 255, to_;
};

// Begins at the node's current opacity, not at 0, so a node that is already opaque shows no
// change.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(double d) { return makeRef<FadeIn>(d); }
    explicit FadeIn(double d) : FadeTo(d, 255) {}
};

// Lowers the opacity only; the node's visible flag stays as it was.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(double d) { return makeRef<FadeOut>(d); }
    explicit FadeOut(double d) : FadeTo(d, 0) {}
};

class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(double d, Color3B to) { return makeRef<TintTo>(d, to); }
    TintTo(double d, Color3B to) : ActionInterval(d), to_(to) {}
    void startWithTarget(Node* target) override;
    void update(float t) override;
private:
    Color3B from_, to_;
};

// --- eases: wrap an interval action and reshape its time
class ActionEase : public ActionInterval {
public:
    explicit ActionEase(RefPtr<ActionInterval> inner);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    // Maps linear progress to eased progress. The result may leave 0 to 1, as the two back eases
    // do, so the inner update() has to cope with that.
    virtual float ease(float t) const = 0;
protected:
    RefPtr<ActionInterval> inner_;
};

constexpr float kBackOvershoot = 1.70158f;

class EaseBackIn : public ActionEase {
public:
    static RefPtr<EaseBackIn> create(RefPtr<ActionInterval> inner) { return makeRef<EaseBackIn>(std::move(inner)); }
    using ActionEase::ActionEase;
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase {
public:
    static RefPtr<EaseBackOut> create(RefPtr<ActionInterval> inner) { return makeRef<EaseBackOut>(std::move(inner)); }
    using ActionEase::ActionEase;
    float ease(float t) const override;
};

// Half a cosine wave, slow at both ends: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
class EaseSineInOut : public ActionEase {
public:
    static RefPtr<EaseSineInOut> create(RefPtr<ActionInterval> inner) { return makeRef<EaseSineInOut>(std::move(inner)); }
    using ActionEase::ActionEase;
    float ease(float t) const override;
};

// t^rate (in), 1-(1-t)^rate (out).
class EaseIn : public ActionEase {
public:
    static RefPtr<EaseIn> create(RefPtr<ActionInterval> inner, float rate) { return makeRef<EaseIn>(std::move(inner), rate); }
    EaseIn(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    float ease(float t) const override;
private:
    // A rate of 1 is linear, and a larger one makes a slower start: with 2, t = 0.5 gives 0.25.
    float rate_;
};

// EaseIn turned about the midpoint, so it slows towards the end when the rate is above 1: with 2,
// t = 0.5 gives 0.75.
class EaseOut : public ActionEase {
public:
    static RefPtr<EaseOut> create(RefPtr<ActionInterval> inner, float rate) { return makeRef<EaseOut>(std::move(inner), rate); }
    EaseOut(RefPtr<ActionInterval> inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    float ease(float t) const override;
private:
    float rate_;
};

// Per-frame custom tween: fn(t) with t from 0 to 1 over the duration.
class ActionTween : public ActionInterval {
public:
    static RefPtr<ActionTween> create(double d, std::function<void(Node*, float)> fn) {
        return makeRef<ActionTween>(d, std::move(fn));
    }
    ActionTween(double d, std::function<void(Node*, float)> fn) : ActionInterval(d), fn_(std::move(fn)) {}
    void update(float t) override;
private:
    // Receives the target node along with t, and is skipped when it is empty or there is no
    // target.
    std::function<void(Node*, float)> fn_;
};

}  // namespace engine
