// Hit tests, shadows, the grey backdrop, the zoom presentation of pop-ups and the touch
// order of the modal views.
#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/framework/BrixBaseView.h"
#include "tests/game/GameFixture.h"

using namespace engine;
using game::BrixBaseView;

namespace {

// Exercises BrixBaseView in a running scene: what a touch can hit, how pop-ups zoom in and out,
// and in what order views are asked for a touch. The fixture hands the director an empty scene,
// and tests hang their nodes below it, then step time with frames() or send touches. Sixty frames
// make one second, so the zoom tests stop one frame before a deadline and look again on it.
// PopupView supplies the UI node that the zooms animate. Recording writes touch requests into the
// shared g_asked list, which has to be cleared before a new sequence is compared.
class BaseViewTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = Scene::create();
        director()->runWithScene(scene);
    }
    // Reverse of SetUp: the fixture's reference to the scene is dropped before the base class
    // tears down its own state.
    void TearDown() override {
        scene = nullptr;
        GameTest::TearDown();
    }
    RefPtr<Scene> scene;
};

// A pop-up whose UI node holds `children` boxes of scale `scale`.
class PopupView : public BrixBaseView {
public:
    static RefPtr<PopupView> create(int children, float scale) {
        RefPtr<PopupView> v(new PopupView(children, scale));
        return v->init() ? v : nullptr;
    }
    // The same scale goes on the UI node and on its children, so one number serves both zoom
    // styles: the tests expect either the node or its children to return to exactly this value.
    // With scale 0.5 a child is drawn at 0.25 of its size, but its own getScale() still reads 0.5.
    void onRun() override {
        auto ui = Node::create();
        ui->setScale(scale_);
        for (int i = 0; i < children_; ++i) {
            auto c = Node::create();
            c->setScale(scale_);
            ui->addChild(c);
        }
        addChild(ui);
        setUINode(ui);
    }
    // Reads through getUINode(), so it needs onRun() to have built the node already, and an index
    // below the number of children given to create().
    Node* child(size_t i) { return getUINode()->getChildren()[i].get(); }

private:
    PopupView(int children, float scale) : children_(children), scale_(scale) {}
    int children_;
    float scale_;
};

// Records the order in which views were asked for a touch.
std::vector<std::string> g_asked;

// Templated on the base so that plain, UI and SUI views share one recorder, and a difference in
// the order they are asked can come only from the base class. The claim flag is the answer to
// onTouchBegan: true takes the touch, false lets it go on to the next view.
template <class Base>
class Recording : public Base {
public:
    static RefPtr<Recording> create(std::string name, bool claim) {
        RefPtr<Recording> v(new Recording());
        v->setName(std::move(name));
        v->claim_ = claim;
        return v->init() ? v : nullptr;
    }
    bool onTouchBegan(Touch*) override {
        // Noted before answering, so a view that declines the touch still shows up in the list.
        g_asked.push_back(this->getName());
        return claim_;
    }
    void onTouchEnded(Touch*) override { ++ended; }
    int ended = 0;

private:
    bool claim_ = false;
};

// The anchor is the middle, so pos is the centre of the box: a 20 by 20 box at 200, 200 covers 190
// to 210 on both axes.
RefPtr<Node> box(Vec2 pos, Size size) {
    auto n = Node::create();
    n->setContentSize(size);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(pos);
    return n;
}

TEST_F(BaseViewTest, HitTestsSeeOnlyTouchableNodes) {
    auto parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    scene->addChild(parent);
    // The centre lands on 100 + 2 * 50 = 200, and the half side of 10 doubles to 20.
    auto node = box({50, 50}, {20, 20});  // world box (180..220, 180..220)
    parent->addChild(node);

    EXPECT_TRUE(BrixBaseView::getIsClickNode(node, {200, 200}));
    EXPECT_TRUE(BrixBaseView::getIsClickNode(node, {181, 219}));
    EXPECT_FALSE(BrixBaseView::getIsClickNode(node, {225, 200}));
    // The square reaches the box from outside.
    EXPECT_TRUE(BrixBaseView::getIsClickNodeRect(node, {240, 200}, 50));
    // The square is measured in the parent's space (scale 2 here).
    EXPECT_FALSE(BrixBaseView::getIsClickNodeRect(node, {240, 200}, 10));

    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"hidden", [&] { node->setVisible(false); }},
        {"opacity 0", [&] { node->setOpacity(0); }},
        {"parent hidden", [&] { parent->setVisible(false); }},
        {"grandparent hidden", [&] { scene->setVisible(false); }},
    };
    // One change at a time is applied and then undone by resetting all four properties, so a case
    // never inherits the state of the one before. The hit after the loop proves that the node is
    // touchable again, and that the misses came from the changes.
    for (auto& c : cases) {
        c.change();
        EXPECT_FALSE(BrixBaseView::getIsClickNode(node, {200, 200})) << c.what;
        EXPECT_FALSE(BrixBaseView::getIsClickNodeRect(node, {200, 200}, 100)) << c.what;
        node->setVisible(true);
        node->setOpacity(255);
        parent->setVisible(true);
        scene->setVisible(true);
    }
    EXPECT_TRUE(BrixBaseView::getIsClickNode(node, {200, 200}));

    // Right place and size, but no parent: a node outside any tree is not hit, and a null node
    // gives false as well.
    auto orphan = box({200, 200}, {20, 20});
    EXPECT_FALSE(BrixBaseView::getIsClickNode(orphan, {200, 200}));
    EXPECT_FALSE(BrixBaseView::getIsClickNodeRect(orphan, {200, 200}, 100));
    EXPECT_FALSE(BrixBaseView::getIsClickNode(nullptr, {200, 200}));
    EXPECT_FALSE(BrixBaseView::getIsClickNodeRect(nullptr, {200, 200}, 100));
}

TEST_F(BaseViewTest, SmallButtonsAnswerWithinFortyEightDpOfTheScreenTheHostReports) {
    auto node = box({200, 200}, {20, 20});  // world box (190..210, 190..210)
    scene->addChild(node);
    // No density from the host: the 540-pixel window as a phone 360 dp across, 72 pixels a side.
    EXPECT_FLOAT_EQ(BrixBaseView::getMinTouchSide(), 72.0f);
    EXPECT_TRUE(BrixBaseView::getIsClickNodeAtLeast(node, {200, 235}));
    EXPECT_FALSE(BrixBaseView::getIsClickNodeAtLeast(node, {200, 237}));
    // A dense screen (3 pixels a dp): 144 pixels a side.
    director()->setScreenDensity(3);
    EXPECT_FLOAT_EQ(BrixBaseView::getMinTouchSide(), 144.0f);
    // Half of 144 is 72, which puts the edge at y 272.
    EXPECT_TRUE(BrixBaseView::getIsClickNodeAtLeast(node, {200, 271}));
    EXPECT_FALSE(BrixBaseView::getIsClickNodeAtLeast(node, {200, 273}));
    // A sparse screen (half a pixel a dp): 24 pixels, two more than the box's own 20.
    director()->setScreenDensity(0.5f);
    // Half of 24 is 12, so the edge is at 212: the touch at 211.5 lies outside the drawn box,
    // which ends at 210, and still counts.
    EXPECT_TRUE(BrixBaseView::getIsClickNodeAtLeast(node, {200, 211.5f}));
    EXPECT_FALSE(BrixBaseView::getIsClickNodeAtLeast(node, {200, 213}));
}

TEST_F(BaseViewTest, ScreenNodeVisibleLooksOnlyAtAncestors) {
    auto parent = Node::create();
    scene->addChild(parent);
    auto node = Node::create();
    parent->addChild(node);
    node->setVisible(false);
    // The node's own hidden flag is ignored here, unlike in the hit tests, where a hidden node
    // cannot be touched.
    EXPECT_TRUE(game::BrixScreenManager::getScreenNodeVisible(node));
    parent->setVisible(false);
    EXPECT_FALSE(game::BrixScreenManager::getScreenNodeVisible(node));
}

TEST_F(BaseViewTest, ShadowIsTheSiblingWithTheSameTag) {
    auto parent = Node::create();
    auto item = Node::create();
    item->setTag(3);
    auto other = Node::create();
    other->setName("yingzi");
    other->setTag(2);
    auto shadow = Node::create();
    shadow->setName("yingzi");
    shadow->setTag(3);
    auto later = Node::create();
    later->setName("yingzi");
    later->setTag(3);
    parent->addChild(item);
    parent->addChild(other);
    parent->addChild(shadow);
    parent->addChild(later);
    // Both the name and the tag must match: the item itself shares the tag but not the name, and
    // the node tagged 2 is passed over. Of two matches the one added first wins.
    EXPECT_EQ(BrixBaseView::getYingZi(item), shadow.get());
    EXPECT_EQ(BrixBaseView::getYingZi(other), other.get());  // its own tag, its own name
    auto lonely = Node::create();
    lonely->setTag(3);
    // The search runs over the parent's children, so a node without a parent has no shadow to
    // find.
    EXPECT_EQ(BrixBaseView::getYingZi(lonely), nullptr);
    EXPECT_EQ(BrixBaseView::getYingZi(nullptr), nullptr);
}

TEST_F(BaseViewTest, GrayLayerCoversTheWindow) {
    FileUtils::getInstance()->addSearchPath("common");
    auto view = BrixBaseView::create();
    // The search path is added beforehand, so files under that folder can be found by the time the
    // backdrop is made.
    view->addGrayLayer();
    ASSERT_EQ(view->getChildrenCount(), 1u);
    auto* gray = dynamic_cast<Sprite*>(view->getChildren()[0].get());
    ASSERT_NE(gray, nullptr);
    scene->addChild(view);
    // Measured in world space after the view has joined the scene, so the transforms of the view
    // and its parents count too.
    Rect world = gray->getWorldBoundingBox();
    EXPECT_NEAR(world.minX(), 0, 0.01);
    EXPECT_NEAR(world.minY(), 0, 0.01);
    EXPECT_NEAR(world.maxX(), 540, 0.01);
    EXPECT_NEAR(world.maxY(), 960, 0.01);
}

TEST_F(BaseViewTest, ZoomInGrowsTheUINodeBackToItsScale) {
    auto host = BrixBaseView::create();
    scene->addChild(host);
    auto popup = PopupView::create(2, 0.5f);
    host->addSUINode(popup, game::ADD_UI_ZOOM);
    EXPECT_EQ(popup->getParent(), host.get());
    // The scale drops to 0 within addSUINode itself, so the pop-up is not seen at full size before
    // the first frame.
    EXPECT_EQ(popup->getUINode()->getScale(), 0);
    frames(29);
    // The zoom takes 0.5 s, which is 30 frames. After 29 it must not have arrived yet; testing for
    // inequality leaves open whether the curve is below or above its target at that moment.
    EXPECT_NE(popup->getUINode()->getScale(), 0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(popup->getUINode()->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(popup->child(0)->getScale(), 0.5f);  // children untouched
}

TEST_F(BaseViewTest, ZoomChildrenArriveOneAfterAnother) {
    auto host = BrixBaseView::create();
    scene->addChild(host);
    auto popup = PopupView::create(3, 0.8f);
    host->addSUINode(popup, game::ADD_UI_ZOOM_CHILDREN);
    // Children still waiting for their turn are set to 0 at once as well, otherwise they would
    // stand at full size until their own zoom began.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(popup->child(i)->getScale(), 0);
    // Full size at 0.5 s, 0.8 s and 0.95 s; each child is still at 0 until its start.
    const int arrive[] = {30, 48, 57};
    const int start[] = {0, 30, 39};
    int now = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (start[i] > now) {
            frames(start[i] - now);
            now = start[i];
            EXPECT_EQ(popup->child(i)->getScale(), 0) << "child " << i;
        }
        // Runs to one frame before the arrival, then one more. For the second child that is 48 - 1
        // - 30 = 17 frames, then the last one to frame 48.
        frames(arrive[i] - 1 - now);
        EXPECT_NE(popup->child(i)->getScale(), 0.8f) << "child " << i;
        frames(1);
        now = arrive[i];
        EXPECT_FLOAT_EQ(popup->child(i)->getScale(), 0.8f) << "child " << i;
    }
    // This style animates the children alone, so the UI node keeps the scale onRun() gave it.
    EXPECT_FLOAT_EQ(popup->getUINode()->getScale(), 0.8f);
}

TEST_F(BaseViewTest, ClosingTwiceRemovesOnceAndCallsBackOnce) {
    auto host = BrixBaseView::create();
    scene->addChild(host);
    auto popup = PopupView::create(1, 1);
    host->addSUINode(popup, game::ADD_UI_ZOOM);
    // Lets the opening zoom finish, so that only the closing one is running below.
    frames(30);
    int calls = 0;
    host->removeSUINode(popup, game::ADD_UI_ZOOM, [&] { ++calls; });
    // Adds 100 rather than 1, so a wrong total tells which callback ran.
    host->removeSUINode(popup, game::ADD_UI_ZOOM, [&] { calls += 100; });
    // The view counts as closing from the call on, although it stays in the tree until its 30
    // frames of shrinking are over.
    EXPECT_TRUE(popup->getIsClose());
    frames(29);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(popup->getParent(), host.get());
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(popup->getParent(), nullptr);
    // Another second of waiting would expose a second removal or a late callback.
    frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(BaseViewTest, ZoomChildrenCloseInReverseOrder) {
    auto host = BrixBaseView::create();
    scene->addChild(host);
    auto popup = PopupView::create(3, 1);
    host->addSUINode(popup, game::ADD_UI_ZOOM_CHILDREN);
    // Opening three children takes 57 frames, so 60 leaves them at rest at full size.
    frames(60);
    bool done = false;
    host->removeSUINode(popup, game::ADD_UI_ZOOM_CHILDREN, [&] { done = true; });
    frames(1);
    EXPECT_NE(popup->child(2)->getScale(), 1.0f);  // the third shrinks at once
    EXPECT_EQ(popup->child(1)->getScale(), 1.0f);
    frames(8);  // 0.15 s
    EXPECT_EQ(popup->child(1)->getScale(), 1.0f);
    frames(1);
    EXPECT_NE(popup->child(1)->getScale(), 1.0f);
    EXPECT_EQ(popup->child(0)->getScale(), 1.0f);
    frames(17);  // 0.45 s
    EXPECT_EQ(popup->child(0)->getScale(), 1.0f);
    frames(1);
    EXPECT_NE(popup->child(0)->getScale(), 1.0f);
    // The first child starts to shrink after frame 27 and needs 30 more, so the close ends on
    // frame 57, or 0.95 s. The steps so far add up to 28, and these 28 lead to frame 56.
    frames(28);  // 0.95 s - 1 frame
    EXPECT_FALSE(done);
    EXPECT_EQ(popup->getParent(), host.get());
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(popup->getParent(), nullptr);
    // The popup reference held by the test keeps the view alive after its removal, so its children
    // can still be read.
    EXPECT_FLOAT_EQ(popup->child(0)->getScale(), 0);
}

TEST_F(BaseViewTest, PopupsThatAreNoViewsOrHaveNoParentAreLeftAlone) {
    auto host = BrixBaseView::create();
    scene->addChild(host);
    auto plain = Node::create();
    host->addSUINode(plain, game::ADD_UI_ZOOM);
    EXPECT_EQ(plain->getParent(), nullptr);
    host->addSUINode(nullptr, game::ADD_UI_ZOOM);

    int calls = 0;
    auto sibling = Node::create();
    host->addChild(sibling);
    host->removeSUINode(sibling, game::ADD_UI_ZOOM, [&] { ++calls; });
    auto orphan = PopupView::create(1, 1);
    host->removeSUINode(orphan, game::ADD_UI_ZOOM, [&] { ++calls; });
    host->removeSUINode(nullptr, game::ADD_UI_ZOOM, [&] { ++calls; });
    // Two seconds is longer than any close in these tests, so a callback that was merely delayed
    // would have arrived.
    frames(120);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(sibling->getParent(), host.get());
    // A refused close leaves the flag unset.
    EXPECT_FALSE(orphan->getIsClose());
}

TEST_F(BaseViewTest, ModalViewsAreAskedFirstAndSwallow) {
    g_asked.clear();
    auto below = Recording<BrixBaseView>::create("view", true);
    auto top = Recording<BrixBaseView>::create("top view", false);
    auto ui = Recording<game::BrixUIView>::create("ui", false);
    auto sui = Recording<game::SUIView>::create("sui", false);
    // The modal ones are added first: their order does not come from the scene graph.
    scene->addChild(sui);
    scene->addChild(ui);
    scene->addChild(below);
    scene->addChild(top);
    tap({10, 10});
    // The modal views come first in spite of being added first; the plain ones follow with the
    // latest added in front. The list reaches "view" because the three before it decline.
    EXPECT_EQ(g_asked, (std::vector<std::string>{"sui", "ui", "top view", "view"}));
    EXPECT_EQ(below->ended, 1);

    // A claiming modal view hides the touch from everything after it.
    g_asked.clear();
    auto claiming = Recording<game::SUIView>::create("claiming", true);
    scene->addChild(claiming);
    tap({10, 10});
    EXPECT_EQ(g_asked.back(), "claiming");
    // Still 1 from the first tap: the view below gets no end for a touch it was never offered.
    EXPECT_EQ(below->ended, 1);
    EXPECT_EQ(claiming->ended, 1);

    // Leaving the scene graph takes the listeners with it; coming back brings one, not two.
    claiming->removeFromParentAndCleanup(false);
    scene->addChild(claiming);
    g_asked.clear();
    tap({10, 10});
    EXPECT_EQ(std::count(g_asked.begin(), g_asked.end(), "claiming"), 1);
}

TEST_F(BaseViewTest, CancelIsTreatedAsEnd) {
    auto view = Recording<BrixBaseView>::create("view", true);
    scene->addChild(view);
    auto* events = director()->getEventDispatcher();
    events->touchBegan(1, {5, 5});
    events->touchCancelled(1, {5, 5});
    // The view gets a cancelled touch through onTouchEnded, so whatever it does on release happens
    // on a cancel too.
    EXPECT_EQ(view->ended, 1);
}

}  // namespace
