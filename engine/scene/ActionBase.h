#pragma once
// What an action is, as the action manager runs it: a change of a node over game time. Time is
// carried exactly: when an action ends partway through a frame, the rest of that frame's time
// goes to whatever follows it, so sequences fire in the frame in which their time has passed
// and repeats never drift. The actions themselves are in engine/action/Action.h.
#include "engine/core/Ref.h"

namespace engine {

class Node;

// Times closer than this count as reached; frame sums such as 30 * (1/60) land within it.
constexpr double kTimeEpsilon = 1e-7;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the part of dt left over once the action is done
    // (it may be a hair below zero, which the next action absorbs).
    virtual double step(double dt) = 0;
    virtual bool isDone() const { return done_; }
    // Called by the action manager when the action ends or is stopped.
    virtual void stop() { target_ = nullptr; }
    virtual double getDuration() const { return 0; }

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    bool done_ = false;

private:
    int tag_ = kInvalidTag;
};

// Runs once, taking no time.
class ActionInstant : public Action {
public:
    double step(double dt) override;
    // Ease and composite wrappers drive their children through update(t).
    virtual void update(float t);

protected:
    virtual void execute() = 0;
};

// Takes a duration; update(t) sets the look at fraction t (0..1, eases may overshoot).
class ActionInterval : public Action {
public:
    explicit ActionInterval(double duration) : duration_(duration < 0 ? 0 : duration) {}
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    double getDuration() const override { return duration_; }
    double getElapsed() const { return elapsed_; }
    virtual void update(float t) = 0;

protected:
    double duration_;
    double elapsed_ = 0;
};

using ActionPtr = RefPtr<Action>;

}  // namespace engine
