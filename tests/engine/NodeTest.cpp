/*
 * Checks scene nodes from several sides: conversion between coordinate spaces, bounding boxes,
 * child order and lookup, enter and exit events, ownership and visibility. Tests of geometry and
 * tree structure build loose nodes and need no scene. Those on running state, reference counts
 * shared with a parent, and destruction use the SceneTest fixture, whose scene is running, so that
 * adding a node to it starts the node and removing it stops it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/action/Action.h"
#include "engine/scene/Node.h"

using namespace engine;
using enginetest::SceneTest;

namespace {
// Rotation goes through floating-point sines and cosines, so exact comparison would fail on
// rounding alone.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

RefPtr<Node> makeNode(Vec2 pos, Vec2 anchor, Size size, float sx, float sy, float rot) {
    auto n = Node::create();
    n->setPosition(pos);
    n->setAnchorPoint(anchor);
    n->setContentSize(size);
    n->setScale(sx, sy);
    n->setRotation(rot);
    return n;
}

// Writes its name to a shared log on entering and leaving. Entry is logged before the base call
// and exit after it; as the base calls pass the event on to the children, a parent brackets its
// subtree: first in, last out.
class Tracked : public Node {
public:
    std::vector<std::string>* log = nullptr;
    void onEnter() override {
        if (log) log->push_back("enter " + getName());
        Node::onEnter();
    }
    void onExit() override {
        Node::onExit();
        if (log) log->push_back("exit " + getName());
    }
};
}  // namespace

// A local point is taken relative to the anchor point, scaled, rotated, moved by the position,
// then doubled and shifted by the grandparent. For "rotated about anchor", (100, 50) less the
// anchor (50, 50) is (50, 0), turned by 180 it is (-50, 0), moved by (40, 40) it is (-10, 40), and
// in the world (80, 280).
TEST(NodeSpace, ConversionsThroughScaledRotatedAnchoredAncestors) {
    struct Case {
        const char* what;
        Vec2 pos;
        Vec2 anchor;
        float sx, sy, rot;
        Vec2 local;
        Vec2 world;
    };
    // Parent chain: grandparent at (100,200) scaled 2; parent below it per case; point in parent.
    const Case cases[] = {
        {"plain", {10, 20}, {0, 0}, 1, 1, 0, {5, 5}, {100 + 2 * 15, 200 + 2 * 25}},
        {"anchored centre", {10, 20}, {0.5f, 0.5f}, 1, 1, 0, {50, 50}, {100 + 2 * 10, 200 + 2 * 20}},
        {"scaled x3/y0.5", {0, 0}, {0, 0}, 3, 0.5f, 0, {10, 10}, {100 + 2 * 30, 200 + 2 * 5}},
        // Clockwise 90: local +x points down in world.
        {"rotated 90", {0, 0}, {0, 0}, 1, 1, 90, {10, 0}, {100, 200 - 20}},
        {"rotated about anchor", {40, 40}, {0.5f, 0.5f}, 1, 1, 180, {100, 50}, {100 + 2 * (40 - 50), 200 + 2 * 40}},
        {"flipped x", {0, 0}, {0, 0}, -1, 1, 0, {10, 3}, {100 - 20, 206}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto grand = makeNode({100, 200}, {0, 0}, {0, 0}, 2, 2, 0);
        auto parent = makeNode(c.pos, c.anchor, {100, 100}, c.sx, c.sy, c.rot);
        grand->addChild(parent);
        expectNear(parent->convertToWorldSpace(c.local), c.world);
        // The way back has to undo the way out, so the same pair of points checks both directions.
        expectNear(parent->convertToNodeSpace(c.world), c.local);
        // AR variants measure from the anchor point.
        expectNear(parent->convertToWorldSpaceAR(c.local - parent->getAnchorPointInPoints()), c.world);
    }
}

// The box is given in the parent's space. Centred on (50, 50), a 40 x 20 node spans 30 to 70 by 40
// to 60, and a quarter turn swaps width and height around the same centre.
TEST(NodeSpace, BoundingBoxIsTheAxisAlignedBoxOfTheTransformedContent) {
    auto n = makeNode({50, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0);
    Rect b = n->getBoundingBox();
    EXPECT_FLOAT_EQ(b.minX(), 30);
    EXPECT_FLOAT_EQ(b.minY(), 40);
    EXPECT_FLOAT_EQ(b.size.width, 40);
    n->setRotation(90);
    b = n->getBoundingBox();
    EXPECT_NEAR(b.size.width, 20, 1e-4);
    EXPECT_NEAR(b.size.height, 40, 1e-4);
    EXPECT_NEAR(b.midX(), 50, 1e-4);
    n->setScale(-2, 1);  // a flipped node still has a positive box
    n->setRotation(0);
    b = n->getBoundingBox();
    EXPECT_NEAR(b.size.width, 80, 1e-4);
    EXPECT_NEAR(b.minX(), 10, 1e-4);
    // The world box also takes in the parent: the left edge 10 becomes 1000 + 10 * 0.5 = 1005, and
    // the width 80 becomes 40.
    auto parent = makeNode({1000, 0}, {0, 0}, {0, 0}, 0.5f, 0.5f, 0);
    parent->addChild(n);
    Rect w = n->getWorldBoundingBox();
    EXPECT_NEAR(w.minX(), 1005, 1e-3);
    EXPECT_NEAR(w.size.width, 40, 1e-3);
}

// Children are kept sorted by z, and equal z keeps the order of adding: a and c both have 1, and a
// came first.
TEST(NodeTree, ChildrenOrderedByZThenArrivalAndFoundByNameOrTag) {
    auto root = Node::create();
    auto a = Node::create(), b = Node::create(), c = Node::create(), d = Node::create();
    root->addChild(a, 1, "a");
    root->addChild(b, -1, "b");
    root->addChild(c, 1, 7);
    root->addChild(d, 0, "d");
    std::vector<Node*> order;
    for (auto& ch : root->getChildren()) order.push_back(ch.get());
    EXPECT_EQ(order, (std::vector<Node*>{b.get(), d.get(), a.get(), c.get()}));
    EXPECT_EQ(root->getChildByName("d"), d.get());
    EXPECT_EQ(root->getChildByTag(7), c.get());
    EXPECT_EQ(root->getChildByName("nothing"), nullptr);
    // Moving to another z puts the node last among its new equals.
    a->setLocalZOrder(-1);
    // Now a shares -1 with b and stands behind it, at index 1.
    EXPECT_EQ(root->getChildren()[1].get(), a.get());
    auto grandchild = Node::create();
    d->addChild(grandchild, 0, "deep");
    // getChildByName looks at direct children only; findDescendantByName goes down the tree.
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->findDescendantByName("deep"), grandchild.get());
}

TEST_F(SceneTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> log;
    auto parent = createNode<Tracked>();
    parent->setName("p");
    parent->log = &log;
    auto child = createNode<Tracked>();
    child->setName("c");
    child->log = &log;
    parent->addChild(child);
    EXPECT_TRUE(log.empty());  // not in the running scene yet
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    // The child is stopped through its parent, although it stays attached to it.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter p", "enter c", "exit c", "exit p"}));
}

TEST_F(SceneTest, ParentAndHoldersShareOwnership) {
    Node* raw;
    {
        auto n = Node::create();
        raw = n.get();
        scene->addChild(n);
        // One reference is held by n and one by the scene. When the block ends, only the scene's
        // remains.
        EXPECT_EQ(raw->referenceCount(), 2);
    }
    EXPECT_EQ(raw->referenceCount(), 1);
    // This second reference has to be taken before the removal, which drops the scene's; without
    // it the node would be destroyed and the checks below would read freed memory.
    RefPtr<Node> holder(raw);
    raw->removeFromParent();
    EXPECT_EQ(holder->referenceCount(), 1);
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_FALSE(holder->isRunning());
}

TEST(NodeTree, VisibilityInTreeNeedsEveryAncestor) {
    auto a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(b);
    b->addChild(c);
    EXPECT_TRUE(c->isVisibleInTree());
    b->setVisible(false);
    // The node's own flag is unaffected by the hidden ancestor.
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(c->isVisibleInTree());
}

// The live count is what the soak samples: a running subtree with actions and callbacks, once
// removed and let go, leaves nothing behind.
TEST_F(SceneTest, LiveCountFollowsMadeAndDestroyedNodes) {
    // Other nodes, such as the scene, are alive already, so only the difference is checked: 1
    // root, 3 children and 3 grandchildren make 7.
    long before = Node::liveCount();
    {
        auto root = Node::create();
        for (int i = 0; i < 3; ++i) {
            auto child = Node::create();
            child->addChild(Node::create());
            child->schedule([](float) {}, "tick");
            // A repeating action and a scheduled callback never end by themselves. If either kept
            // its node alive after the removal, the final count would stay too high.
            child->runAction(RepeatForever::create(RotateBy::create(1, 90)));
            root->addChild(child);
        }
        scene->addChild(root);
        EXPECT_EQ(Node::liveCount(), before + 7);
        frames(3);
        root->removeFromParent();
        EXPECT_EQ(Node::liveCount(), before + 7);  // still held here
    }
    EXPECT_EQ(Node::liveCount(), before);
}
