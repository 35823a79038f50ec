// Menus of image buttons, pictures read from files under a temporary resource root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "DrawingSupport.h"
#include "engine/platform/Platform.h"
#include "engine/event/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Menu.h"

using namespace engine;
using namespace enginetest;

namespace {
class MenuTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // One folder per test process: ctest runs the tests of this fixture side by side.
        root = std::filesystem::path(::testing::TempDir()) /
               ("menu_res_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        std::filesystem::create_directories(root / "btn");
        writeSolid("btn/normal.png", {0, 0, 255, 255});
        writeSolid("btn/pressed.png", {0, 255, 0, 255});
        writeSolid("btn/off.png", {80, 80, 80, 255});
        savedRoot = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot(root.string());

        item = MenuItemImage::create("btn/normal.png", "btn/pressed.png", "btn/off.png", [this](Ref*) { ++fired; });
        ASSERT_TRUE(item);
        item->setPosition(50, 50);  // 20x20 around (50,50) in the menu's space
        menu = Menu::create({item.get()});
        scene->addChild(menu);
    }
    void TearDown() override {
        menu = nullptr;
        item = nullptr;
        FileUtils::getInstance()->setResourceRoot(savedRoot);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        DrawingTest::TearDown();
    }
    void writeSolid(const std::string& name, Color4B c) {
        std::vector<uint8_t> px;
        for (int i = 0; i < 20 * 20; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        ASSERT_TRUE(backend::writePng((root / name).string(), 20, 20, px));
    }
    static EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }
    void tap(Vec2 down, Vec2 up) {
        events()->touchBegan(1, down);
        events()->touchMoved(1, up);
        events()->touchEnded(1, up);
    }

    std::filesystem::path root;
    std::string savedRoot;
    RefPtr<MenuItemImage> item;
    RefPtr<Menu> menu;
    int fired = 0;
};
}  // namespace

TEST_F(MenuTest, FiresOnlyOnReleaseInsideTheItemItWentDownOn) {
    struct Case { Vec2 down, up; int fires; };
    for (Case c : {Case{{50, 50}, {55, 45}, 1},   // down and up inside
                   Case{{50, 50}, {80, 80}, 0},   // dragged off
                   Case{{80, 80}, {50, 50}, 0}}) {  // went down elsewhere
        fired = 0;
        tap(c.down, c.up);
        EXPECT_EQ(fired, c.fires) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
    }
    // Off and back on again before the release still fires; nothing fires before it.
    fired = 0;
    events()->touchBegan(1, {50, 50});
    events()->touchMoved(1, {90, 90});
    events()->touchMoved(1, {52, 52});
    EXPECT_EQ(fired, 0);
    events()->touchEnded(1, {52, 52});
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, TwoFingersOnOneButtonFireItOnceAndNeitherReachesWhatLiesBehind) {
    int behind = 0;
    auto under = EventListenerTouchOneByOne::create();
    under->onTouchBegan = [&](Touch*) { return ++behind, true; };
    auto node = Node::create();
    scene->addChild(node, -1);
    events()->addEventListenerWithSceneGraphPriority(under, node);
    for (bool firstUpFirst : {true, false}) {
        fired = 0;
        events()->touchBegan(1, {50, 50});
        events()->touchBegan(2, {52, 52});
        events()->touchEnded(firstUpFirst ? 1 : 2, {50, 50});
        events()->touchEnded(firstUpFirst ? 2 : 1, {52, 52});
        EXPECT_EQ(fired, 1) << firstUpFirst;
        EXPECT_EQ(behind, 0);
    }
    // The newer finger decides: dragged off, it fires nothing, whatever the first one does.
    fired = 0;
    events()->touchBegan(1, {50, 50});
    events()->touchBegan(2, {50, 50});
    events()->touchEnded(1, {50, 50});
    events()->touchMoved(2, {90, 90});
    events()->touchEnded(2, {90, 90});
    EXPECT_EQ(fired, 0);
}

TEST_F(MenuTest, PressedPictureShowsWhileHeldAndDisabledPictureWhenOff) {
    EXPECT_TRUE(near(drawAndProbe(50, 50), {0, 0, 255, 255}));
    events()->touchBegan(1, {50, 50});
    EXPECT_TRUE(near(drawAndProbe(50, 50), {0, 255, 0, 255}));
    events()->touchMoved(1, {90, 90});  // off the item: normal again
    EXPECT_TRUE(near(drawAndProbe(50, 50), {0, 0, 255, 255}));
    events()->touchCancelled(1, {90, 90});
    item->setEnabled(false);
    EXPECT_TRUE(near(drawAndProbe(50, 50), {80, 80, 80, 255}));
    tap({50, 50}, {50, 50});
    EXPECT_EQ(fired, 0);
}

TEST_F(MenuTest, OnlyVisibleItemsOfAVisibleMenuRespondAndClaimedTouchesAreSwallowed) {
    int below = 0;
    auto under = Node::create();
    scene->addChild(under, -1);
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*) { ++below; return true; };
    events()->addEventListenerWithSceneGraphPriority(l, under);

    tap({50, 50}, {50, 50});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(below, 0);  // the menu claimed and swallowed it

    item->setVisible(false);
    tap({50, 50}, {50, 50});
    item->setVisible(true);
    auto holder = Node::create();
    scene->addChild(holder);
    RefPtr<Menu> keep = menu;
    menu->removeFromParentAndCleanup(false);
    holder->addChild(menu);
    holder->setVisible(false);  // an invisible ancestor hides the menu
    tap({50, 50}, {50, 50});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(below, 2);  // both taps went through to the listener underneath

    holder->setVisible(true);
    menu->setPosition(20, 0);  // items move with the menu's origin
    tap({50, 50}, {50, 50});
    EXPECT_EQ(fired, 1);
    tap({70, 50}, {70, 50});
    EXPECT_EQ(fired, 2);
}

TEST_F(MenuTest, RotatedItemHitTestsItsTurnedRectangle) {
    auto wide = MenuItemImage::create("btn/normal.png", "", "", [this](Ref*) { fired += 10; });
    wide->setScale(3, 0.5f);  // 60 x 10
    wide->setRotation(90);    // now 10 wide, 60 high
    wide->setPosition(20, 50);
    menu->addChild(wide);
    tap({20, 75}, {20, 75});
    EXPECT_EQ(fired, 10);
    tap({35, 50}, {35, 50});  // inside the unturned box only
    EXPECT_EQ(fired, 10);
}

TEST_F(MenuTest, MissingPictureGivesNoItem) {
    EXPECT_FALSE(MenuItemImage::create("btn/missing.png", "btn/pressed.png"));
    // The cache keys by full path: two names of one file share one texture.
    FileUtils::getInstance()->addSearchPath("btn");
    auto a = Sprite::create("normal.png");
    auto b = Sprite::create("btn/normal.png");
    FileUtils::getInstance()->clearSearchPaths();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getTexture(), b->getTexture());
}
