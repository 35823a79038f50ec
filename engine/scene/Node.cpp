/*
 * Keeps the scene tree and passes transforms, life cycle and drawing through it. A parent holds
 * references to its children, sorted by z order, while each child has only a back pointer that is
 * cleared on removal or when the parent dies. Adding to a running node enters the child's subtree,
 * and removal exits it before the link is cut. Those steps and pause() and resume() meet in
 * updatePauseState(), which tells the action manager, scheduler and event dispatcher whether the
 * node is frozen. visit() walks the same sorted list to draw.
 */
#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {
// A plain counter shared by all nodes and not atomic, so children must not be inserted from two
// threads at once.
unsigned g_arrival = 0;
// Relaxed order is enough, as the value is only a count and no other data is published through it.
std::atomic<long> g_liveNodes{0};

}  // namespace

RefPtr<Node> Node::create() { return createNode<Node>(); }

long Node::liveCount() { return g_liveNodes.load(std::memory_order_relaxed); }

Node::Node() { g_liveNodes.fetch_add(1, std::memory_order_relaxed); }

Node::~Node() {
    g_liveNodes.fetch_sub(1, std::memory_order_relaxed);
    // A child may live on through a reference held elsewhere, and its back pointer must not lead
    // to a dead parent.
    for (auto& c : children_) c->parent_ = nullptr;
    Director* d = Director::getInstance();
    // The three managers are keyed by this address, so nothing may stay registered under it once
    // the node is gone.
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getEventDispatcher()->removeEventListenersForNode(this);
}

std::string Node::getTypeName() const {
    // typeid on *this gives the dynamic type, so a Label reports "Label" even through a Node
    // pointer.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangled buffer comes from malloc and is already copied into the string; free() accepts
    // null if demangling failed.
    std::free(demangled);
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

// The setters only store values. Transforms are computed afresh on each request, so there is no
// cache to invalidate.
void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& a) { anchor_ = a; }
void Node::setContentSize(const Size& s) { size_ = s; }
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setRotation(float degrees) { rotation_ = degrees; }

// A local point is moved by the anchor first, then scaled, rotated and placed. With the anchor at
// (50, 20), scale 2, no rotation and position (100, 100), the corner (0, 0) becomes (-50, -20),
// then (-100, -40), then (0, 60).
AffineTransform Node::getNodeToParentTransform() const {
    Vec2 ap = getAnchorPointInPoints();
    AffineTransform t = AffineTransform::translation(position_.x, position_.y);
    if (rotation_ != 0) t = t * AffineTransform::rotation(rotation_);
    t = t * AffineTransform::scaling(scaleX_, scaleY_);
    return t * AffineTransform::translation(-ap.x, -ap.y);
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so the nearest parent applies first and the root
    // last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}
Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, size_.width, size_.height));
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// --- tree
void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }
void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    // Set before the child is added, so that code run by its onEnter() already sees the tag.
    child->tag_ = tag;
    addChild(child, z);
}
void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    addChild(child, z);
}

void Node::addChild(Node* child, int z) {
    if (!child) return;
    // A node has one parent at most; to move it, remove it from the old one first.
    if (child->parent_) {
        ENGINE_LOG_ERROR("addChild: node '%s' already has a parent", child->name_.c_str());
        return;
    }
    if (child == this) return;
    insertChild(child, z);
    // Under a parent that is not running, the child waits until the parent's own onEnter() reaches
    // it.
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    child->arrival_ = ++g_arrival;
    child->parent_ = this;
    // upper_bound puts the child after siblings of equal z: into z orders 0, 0, 5 a new 0 goes
    // third. The search needs children_ to be sorted, so a child's z must change only together
    // with its place in the list.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int zz, const RefPtr<Node>& n) { return zz < n->zOrder_; });
    children_.insert(pos, RefPtr<Node>(child));
}

void Node::setLocalZOrder(int z) {
    if (!parent_) {
        zOrder_ = z;
        return;
    }
    Node* parent = parent_;
    auto& v = parent->children_;
    auto it = std::find_if(v.begin(), v.end(), [this](auto& n) { return n.get() == this; });
    if (it == v.end()) return;
    // The list may hold the only reference, and erasing it would destroy this node in the middle
    // of the call. The node is reinserted without onExit() or onEnter(), and even with an
    // unchanged z it moves behind its equals.
    RefPtr<Node> keep = *it;
    v.erase(it);
    parent->insertChild(this, z);
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

// Depth first: a child's whole subtree is searched before its next sibling, so a deep match can
// win over a shallower one further on.
Node* Node::findDescendantByName(const std::string& name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* n = c->findDescendantByName(name)) return n;
    }
    return nullptr;
}

void Node::detachChild(size_t index, bool cleanup) {
    // Keeps the child alive through its callbacks and the erase. Its parent link stays set until
    // the end, so onExit() can still reach the parent.
    RefPtr<Node> child = children_[index];
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have changed the list; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

// The parent may hold the last reference, so this node can be gone when the call returns; keep a
// reference if it is needed afterwards.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }
void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is taken away first, so callbacks that change children_ don't disturb the loop. A
    // child added by one of them lands in the new list and stays.
    auto children = std::move(children_);
    children_.clear();
    for (auto& c : children) {
        if (c->running_) c->onExit();
        if (cleanup) c->cleanup();
        c->parent_ = nullptr;
    }
}

// --- life cycle
void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks is entered at once
    // by addChild().
    running_ = true;
    updatePauseState();
    // The loop runs over a copy because callbacks may change the list; the test below skips
    // children that were removed or have already entered.
    auto children = children_;
    for (auto& c : children)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// The reverse of onEnter(): children leave first, while this node is still running.
void Node::onExit() {
    auto children = children_;
    for (auto& c : children)
        if (c->running_) c->onExit();
    running_ = false;
    updatePauseState();
}

// Drops actions and scheduled callbacks in the whole subtree. Event listeners are not touched
// here; the destructor removes them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    auto children = children_;
    for (auto& c : children) c->cleanup();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    // The root is the scene only if the tree hangs in one; for a detached tree the cast gives
    // null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// Freezes this node alone; its children keep their own state.
void Node::pause() {
    paused_ = true;
    updatePauseState();
}

void Node::resume() {
    paused_ = false;
    updatePauseState();
}

void Node::updatePauseState() {
    // The two reasons are kept apart, so resume() on a node outside a running tree does not start
    // it, and a paused node stays paused when it enters.
    bool frozen = !running_ || paused_;
    Director* d = Director::getInstance();
    d->getActionManager()->setTargetPaused(this, frozen);
    d->getScheduler()->setTargetPaused(this, frozen);
    d->getEventDispatcher()->setNodePaused(this, frozen);
}

// --- actions
Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is not running is added paused, and onEnter() releases it
    // unless the node itself is paused.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_ || paused_);
    return action;
}
void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) {
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// --- scheduling
void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, key, interval, repeat, delay,
                                                      !running_ || paused_);
}
void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), key, 0, 0, delay);
}
void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

// --- drawing
void Node::visit(Renderer& renderer, const DrawState& parent) {
    if (!visible_) return;
    DrawState state;
    // The state is cumulative: children receive this node's combined transform, opacity and
    // colour, not just their parent's own values.
    state.transform = parent.transform * getNodeToParentTransform();
    state.opacity = mul255(parent.opacity, opacity_);
    state.color = parent.color * color_;
    size_t i = 0;
    // Relies on the z sorting: with children at -1, 0 and 3, the first is drawn behind this node's
    // own picture and the other two over it.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, state);
    draw(renderer, state);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, state);
}

void Node::draw(Renderer&, const DrawState&) {}

}  // namespace engine
