/*
 * Feeds touches and a key straight into the director's event dispatcher and checks which listeners
 * hear them, and in what order. Recording listeners append "name:phase" to a log shared through
 * the fixture, and most tests compare that log with an expected list. A touch is known by its
 * finger id: the answer a listener gives at began decides whether it gets the later phases. The
 * later tests change listeners and nodes during or between touches to pin down when such changes
 * take effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Node.h"

using namespace engine;
using enginetest::SceneTest;

namespace {
class Dispatch : public SceneTest {
protected:
    EventDispatcher* events() { return director()->getEventDispatcher(); }

    // A listener that records "<name>:<phase>" and claims when `claims` says so.
    RefPtr<EventListenerTouchOneByOne> recorder(const std::string& name, bool claims, bool swallow) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the flag are captured by copy because this function has returned by the
        // time a touch arrives. The log is reached through `this`, so the listener must not be
        // called after the fixture is gone.
        l->onTouchBegan = [this, name, claims](Touch*) {
            log.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*) { log.push_back(name + ":cancelled"); };
        return l;
    }
    // The returned reference owns the node beside its parent, so a test can take the node out of
    // the scene and still hold it.
    RefPtr<Node> child(Node* parent, int z) {
        auto n = Node::create();
        n->setContentSize({100, 100});
        parent->addChild(n, z);
        return n;
    }
    std::vector<std::string> log;
};
}  // namespace

TEST_F(Dispatch, FixedPrioritiesComeFirstThenTheTopDrawnNode) {
    auto back = child(scene, 1);
    auto front = child(scene, 2);
    auto behindBack = child(back, -1);  // drawn below its parent's picture
    auto frontChild = child(front, 0);
    events()->addEventListenerWithSceneGraphPriority(recorder("back", false, false), back);
    events()->addEventListenerWithSceneGraphPriority(recorder("front", false, false), front);
    events()->addEventListenerWithSceneGraphPriority(recorder("behindBack", false, false), behindBack);
    events()->addEventListenerWithSceneGraphPriority(recorder("frontChild", false, false), frontChild);
    // Registered out of order, so the expected run from -4 up to -1 can come only from sorting by
    // priority, lowest first.
    for (int p : {-1, -3, -2, -4}) {
        auto owner = child(scene, 0);
        events()->addEventListenerWithFixedPriority(recorder("p" + std::to_string(p), false, false), p, owner);
    }
    events()->touchBegan(0, {10, 10});
    // Nobody claims, so all eight hear the touch. In the scene graph the order is the reverse of
    // drawing: front (z 2) comes before back (z 1), frontChild is drawn over its parent and hears
    // first, and behindBack, at z -1, is drawn under its parent and hears last.
    EXPECT_EQ(log, (std::vector<std::string>{"p-4:began", "p-3:began", "p-2:began", "p-1:began", "frontChild:began",
                                             "front:began", "back:began", "behindBack:began"}));
}

TEST_F(Dispatch, SwallowingClaimHidesTheTouchFromLaterListeners) {
    struct Case {
        const char* what;
        // 0 means the scene graph listener "top", as the fixed ones use -4 to -1.
        int swallowingPriority;  // the listener that claims and swallows
        std::vector<std::string> expected;
    };
    // With -3, p-4 hears the touch but declines, then p-3 claims and swallows it, so p-2, p-1 and
    // "top" get nothing and the end goes to p-3 alone. "under" appears in no list, since something
    // ahead of it swallows in each case.
    const Case cases[] = {
        {"-3 swallows", -3, {"p-4:began", "p-3:began", "p-3:ended"}},
        {"-1 swallows", -1, {"p-4:began", "p-3:began", "p-2:began", "p-1:began", "p-1:ended"}},
        {"scene graph swallows", 0,
         {"p-4:began", "p-3:began", "p-2:began", "p-1:began", "top:began", "top:ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own scene and tears it down, so listeners of one case do not hear
        // the next. These calls come on top of the ones gtest makes around the test, so both must
        // stand being repeated.
        SetUp();
        // The log belongs to this fixture and the inherited SetUp does not know it, so it is
        // cleared by hand.
        log.clear();
        for (int p : {-4, -3, -2, -1}) {
            bool claims = p == c.swallowingPriority;
            events()->addEventListenerWithFixedPriority(recorder("p" + std::to_string(p), claims, claims), p, scene);
        }
        auto low = child(scene, 0), high = child(scene, 5);
        events()->addEventListenerWithSceneGraphPriority(recorder("top", c.swallowingPriority == 0, true), high);
        events()->addEventListenerWithSceneGraphPriority(recorder("under", false, false), low);
        events()->touchBegan(1, {5, 5});
        events()->touchEnded(1, {5, 5});
        EXPECT_EQ(log, c.expected);
        TearDown();
    }
}

TEST_F(Dispatch, ClaimedTouchIsRoutedToItsClaimantsOnly) {
    auto a = child(scene, 2), b = child(scene, 1);
    events()->addEventListenerWithSceneGraphPriority(recorder("a", true, false), a);
    events()->addEventListenerWithSceneGraphPriority(recorder("b", false, false), b);
    events()->touchBegan(3, {1, 1});
    events()->touchMoved(3, {2, 2});
    events()->touchEnded(3, {2, 2});
    // "a" claims without swallowing, so "b" still hears the start; having returned false, "b" gets
    // neither the move nor the end.
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "a:moved", "a:ended"}));
    // A finger lifted that never went down, or moved after its end, reaches nobody.
    log.clear();
    events()->touchMoved(3, {4, 4});
    events()->touchEnded(9, {4, 4});
    events()->touchCancelled(8, {4, 4});
    EXPECT_TRUE(log.empty());
    // Ended touches are forgotten, and stray events for unknown ids do not create new entries.
    EXPECT_EQ(events()->activeTouchCount(), 0u);
}

TEST_F(Dispatch, SecondFingerGoesThroughTheSameDispatch) {
    auto n = child(scene, 0);
    std::vector<int> began, ended;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t) {
        began.push_back(t->getId());
        return t->getId() == 1;  // only the first finger is wanted
    };
    l->onTouchEnded = [&](Touch* t) { ended.push_back(t->getId()); };
    events()->addEventListenerWithSceneGraphPriority(l, n);
    events()->touchBegan(1, {1, 1});
    events()->touchBegan(2, {3, 3});
    events()->touchEnded(2, {3, 3});
    events()->touchEnded(1, {1, 1});
    EXPECT_EQ(began, (std::vector<int>{1, 2}));
    // Claims are kept per finger: the listener holds finger 1 when finger 2 lifts, yet hears
    // nothing of finger 2, which it refused.
    EXPECT_EQ(ended, (std::vector<int>{1}));
}

TEST_F(Dispatch, ListenersChangingDuringDispatchAreSafe) {
    auto a = child(scene, 2), b = child(scene, 1), c = child(scene, 0);
    auto la = EventListenerTouchOneByOne::create();
    auto lb = recorder("b", true, false);
    // Runs again for the second touch, when `lb` and `b` are already out, so removing either twice
    // must do no harm.
    la->onTouchBegan = [&](Touch*) {
        log.push_back("a:began");
        events()->removeEventListener(lb);                                              // a later one goes
        events()->addEventListenerWithSceneGraphPriority(recorder("new", true, false), a);  // a new one comes
        b->removeFromParent();
        return true;
    };
    la->onTouchEnded = [&](Touch*) {
        log.push_back("a:ended");
        c->removeFromParent();
    };
    events()->addEventListenerWithSceneGraphPriority(la, a);
    events()->addEventListenerWithSceneGraphPriority(lb, b);
    events()->addEventListenerWithSceneGraphPriority(recorder("c", false, false), c);
    events()->touchBegan(0, {1, 1});
    events()->touchEnded(0, {1, 1});
    // The removed "b" is skipped within the running dispatch, and "new" has to wait for the next
    // touch. It gets no end for this one either, as it never claimed it.
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "c:began", "a:ended"}));
    log.clear();
    events()->touchBegan(0, {1, 1});
    // "c" is missing because its node left the scene when the first touch ended.
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "new:began"}));
}

TEST_F(Dispatch, ListenersPauseWithTheirNodeAndLeaveWithIt) {
    auto n = child(scene, 0);
    events()->addEventListenerWithSceneGraphPriority(recorder("n", true, false), n);
    n->pause();
    events()->touchBegan(0, {1, 1});
    events()->touchEnded(0, {1, 1});
    EXPECT_TRUE(log.empty());
    n->resume();
    n->setVisible(false);  // visibility does not matter to the dispatcher
    events()->touchBegan(0, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"n:began"}));
    // Keeps the node alive after its removal, so the checks below show that leaving the scene
    // silences the listener even before the node is destroyed.
    RefPtr<Node> holder = n;
    n->removeFromParent();
    log.clear();
    // "n" claimed this touch while in the scene, yet its end is no longer delivered.
    events()->touchEnded(0, {1, 1});
    events()->touchBegan(0, {1, 1});
    EXPECT_TRUE(log.empty());  // out of the running scene
    size_t before = events()->listenerCount();
    holder = nullptr;
    n = nullptr;
    // The listener stayed registered while the node lived; dropping the last two references
    // destroys the node and takes exactly that one listener along.
    EXPECT_EQ(events()->listenerCount(), before - 1);
}

TEST_F(Dispatch, BackKeyReachesKeyListeners) {
    auto n = child(scene, 0);
    auto l = EventListenerKeyboard::create();
    std::vector<KeyCode> keys;
    l->onKeyReleased = [&](KeyCode k) { keys.push_back(k); };
    events()->addEventListenerWithSceneGraphPriority(l, n);
    events()->keyReleased(KeyCode::Back);
    EXPECT_EQ(keys, (std::vector<KeyCode>{KeyCode::Back}));
}
