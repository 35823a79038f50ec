// Frame costs of the scene graph: actions on many nodes, touch dispatch through many
// listeners, world transforms of a deep tree.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/Action.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
// No backend is created in these benchmarks, so the window size is set by hand. The reset drops
// what an earlier benchmark left in the Director.
RefPtr<Scene> freshScene() {
    Director::getInstance()->reset();
    Director::getInstance()->setWinSize({1080, 1920});
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    return scene;
}
}  // namespace

static void BM_ActionUpdate10kNodes(benchmark::State& state) {
    auto scene = freshScene();
    for (int i = 0; i < 10000; ++i) {
        auto n = Node::create();
        scene->addChild(n);
        // The two moves cancel out: 10 px right in 0.5 s, then 10 px back. Each node returns to
        // its start every second and the action never ends, so the load stays the same however
        // many iterations run.
        n->runAction(RepeatForever::create(Sequence::create({MoveBy::create(0.5, {10, 0}), MoveBy::create(0.5, {-10, 0})})));
    }
    for (auto _ : state) Director::getInstance()->stepFrame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
    Director::getInstance()->reset();
}
BENCHMARK(BM_ActionUpdate10kNodes)->Unit(benchmark::kMillisecond);

static void BM_TouchThrough1000Listeners(benchmark::State& state) {
    auto scene = freshScene();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    for (int i = 0; i < 1000; ++i) {
        auto n = Node::create();
        n->setContentSize({50, 50});
        // A grid of 20 columns and 50 rows: i = 45 is column 5, row 2, at (250, 60). Rows are 30
        // px apart but nodes 50 px high, so neighbouring rows overlap.
        n->setPosition(static_cast<float>(i % 20) * 50, static_cast<float>(i / 20) * 30);
        // The z orders cycle through 0 to 6, so scene-graph priority differs from the order of
        // creation.
        scene->addChild(n, i % 7);
        auto l = EventListenerTouchOneByOne::create();
        // A plain pointer is enough for the callback, since the scene owns the node until the
        // reset at the end.
        Node* raw = n.get();
        // Every listener hit-tests and refuses, so the touch visits all of them.
        l->onTouchBegan = [raw](Touch* t) { return raw->getWorldBoundingBox().containsPoint(t->getLocation()) && false; };
        dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    }
    for (auto _ : state) {
        // Each touch is ended with the same id, so the next iteration begins a new one.
        dispatcher->touchBegan(0, {500, 500});
        dispatcher->touchEnded(0, {500, 500});
    }
    Director::getInstance()->reset();
}
BENCHMARK(BM_TouchThrough1000Listeners)->Unit(benchmark::kMicrosecond);

static void BM_WorldTransforms10kTree(benchmark::State& state) {
    auto scene = freshScene();
    // These pointers own nothing; the tree keeps the nodes alive, so none may be removed before
    // the loop is done.
    std::vector<Node*> all;
    std::vector<Node*> level{scene.get()};
    // 10 + 100 + 1000 + 10000 nodes, four levels deep under the scene.
    for (int depth = 0; depth < 4; ++depth) {
        std::vector<Node*> next;
        for (Node* parent : level)
            for (int i = 0; i < 10; ++i) {
                auto n = Node::create();
                n->setContentSize({20, 20});
                // Offset and rotation vary with i and the scale compounds with depth, so no level
                // has a plain identity transform.
                n->setPosition(static_cast<float>(i) * 3, 2);
                n->setRotation(static_cast<float>(i) * 5);
                n->setScale(1.01f);
                n->setAnchorPoint({0.5f, 0.5f});
                parent->addChild(n);
                next.push_back(n.get());
                all.push_back(n.get());
            }
        // Only the newest level gets children in the next round; all ends up with 11110 nodes,
        // parents before their children.
        level = next;
    }
    for (auto _ : state) {
        float sum = 0;
        // Nothing moves between iterations, so every pass after the first queries an unchanged
        // tree. The sum gives the results a use, so the calls are not optimised away.
        for (Node* n : all) sum += n->getNodeToWorldTransform().tx;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(all.size()));
    Director::getInstance()->reset();
}
BENCHMARK(BM_WorldTransforms10kTree)->Unit(benchmark::kMillisecond);
