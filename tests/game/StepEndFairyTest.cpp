// The step-end balloons and the fairy's flight and float.
#include <map>

#include "engine/scene/Sprite.h"
#include "game/scenes/StepEndView.h"
#include "game/scenes/XianZiView.h"
#include "tests/game/WidgetTestBase.h"

using namespace engine;

namespace {

// Puts the balloon view or the fairy on the main layer of a 540 by 960 window and compares
// positions, scales and angles at chosen moments. Both views run on their own once added, so the
// tests only let game time pass. Expected places are worked out from the window size and the small
// scale, and each wait adds to the ones before it.
class StepEndFairyTest : public gametest::WidgetTest {};

TEST_F(StepEndFairyTest, FiveBalloonsRiseAtOnceAndFiveMoreAfterEightTenths) {
    auto view = game::StepEndView::create();
    main()->addChild(view);
    EXPECT_TRUE(played("hecai.mp3"));
    // All ten balloons exist from the start; the second five only wait below the window.
    ASSERT_EQ(view->getChildrenCount(), 10u);
    // The references keep the balloons readable after the view has removed them, and keep each
    // index on the same balloon.
    std::vector<RefPtr<Node>> balloons(view->getChildren().begin(), view->getChildren().end());
    std::map<std::string, int> pictures;
    std::vector<Vec2> start;
    for (size_t i = 0; i < balloons.size(); ++i) {
        auto* b = static_cast<Sprite*>(balloons[i].get());
        ++pictures[b->getPictureName()];
        // Both groups use pictures 1 to 5. Index 7 gives 7 % 5 + 1 = 3, so that balloon stands at
        // x = 540 / 6 * 3 = 270.
        int k = static_cast<int>(i % 5) + 1;
        EXPECT_EQ(b->getPictureName(), "stepend/qiqiu" + std::to_string(k) + ".png");
        EXPECT_FLOAT_EQ(b->getScaleX(), smallScale());
        EXPECT_FLOAT_EQ(b->getPositionX(), 540.0f / 6 * static_cast<float>(k));
        // The centre is half a scaled height below zero, so the balloon starts just out of sight.
        EXPECT_FLOAT_EQ(b->getPositionY(), -0.5f * b->getContentSize().height * b->getScaleY());
        start.push_back(b->getPosition());
    }
    EXPECT_EQ(pictures.size(), 5u);
    for (auto& [name, uses] : pictures) EXPECT_EQ(uses, 2) << name;

    frames(1);
    for (size_t i = 0; i < 5; ++i) EXPECT_GT(balloons[i]->getPositionY(), start[i].y) << i;
    // 1 + 47 = 48 frames are 0.8 s: the second group is still at its start and moves with the next
    // frame.
    frames(47);  // 0.8 s
    for (size_t i = 5; i < 10; ++i) EXPECT_EQ(balloons[i]->getPosition(), start[i]) << i;
    frames(1);
    for (size_t i = 5; i < 10; ++i) EXPECT_GT(balloons[i]->getPositionY(), start[i].y) << i;

    // Each is gone when its centre reaches the top edge, at the latest 0.8 + 2.9 s in.
    seconds(2.9);
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_EQ(view->getParent(), main());
    // The celebration claims no touch.
    EXPECT_FALSE(view->onTouchBegan(nullptr));
}

TEST_F(StepEndFairyTest, TheFairyArrivesAfterTwoAndAHalfSecondsAndFloatsFiftyPointsUpAndDown) {
    auto fairy = game::XianZiView::create();
    main()->addChild(fairy);
    Node* ui = fairy->getUINode();
    ASSERT_TRUE(ui);
    EXPECT_FLOAT_EQ(ui->getScale(), smallScale());
    // Bottom centre: x = (540 - s 680) / 2 = 0 on this window.
    Vec2 home(0, 0);
    // She starts one window width to the right, waits 1.5 s there and takes one second to fly in.
    EXPECT_FLOAT_EQ(ui->getPositionX(), 540 + home.x);
    seconds(1.5);
    EXPECT_FLOAT_EQ(ui->getPositionX(), 540 + home.x);
    seconds(1.0);
    EXPECT_NEAR(ui->getPositionX(), home.x, 0.01f);
    EXPECT_NEAR(ui->getPositionY(), home.y, 0.01f);
    // Up takes one second and down another, so the float is 25 points up after 0.5 s, 50 after 1 s
    // and back at 0 after 2 s.
    seconds(0.5);
    EXPECT_NEAR(ui->getPositionY(), home.y + 25, 0.01f);
    seconds(0.5);
    EXPECT_NEAR(ui->getPositionY(), home.y + 50, 0.01f);
    seconds(1.0);
    EXPECT_NEAR(ui->getPositionY(), home.y, 0.01f);
    // Ten seconds are five whole floats, so any drift would have added up by now.
    seconds(10.0);  // still floating, without drift
    EXPECT_NEAR(ui->getPositionY(), home.y, 0.01f);
    EXPECT_NEAR(ui->getPositionX(), home.x, 0.01f);
}

TEST_F(StepEndFairyTest, TheFairysPartsAreThereAndHerWingsBeat) {
    auto fairy = game::XianZiView::create();
    main()->addChild(fairy);
    Node* ren = fairy->getUINode()->getChildByName("ren");
    ASSERT_TRUE(ren);
    Node* body = ren->getChildByName("shenti");
    ASSERT_TRUE(body);
    // Each level is checked before the next is asked for, so a missing part fails the assertion
    // instead of crashing.
    Node* wand = body->getChildByName("gebo") ? body->getChildByName("gebo")->getChildByName("shou") : nullptr;
    ASSERT_TRUE(wand);
    EXPECT_TRUE(wand->getChildByName("mobang"));
    Node* wing = ren->getChildByTag(2);
    ASSERT_TRUE(wing);
    float open = wing->getScaleX();
    frames(15);
    EXPECT_LT(wing->getScaleX(), open);  // folding in
    frames(15);
    EXPECT_NEAR(wing->getScaleX(), open, 0.01f);
    // She sways from -3° to 3° and back every 2 s, looping.
    seconds(0.5);
    EXPECT_NEAR(ren->getRotation(), 3, 0.01f);
    seconds(1.0);
    EXPECT_NEAR(ren->getRotation(), -3, 0.01f);
    seconds(3.0);
    EXPECT_NEAR(ren->getRotation(), 3, 0.01f);
}

}  // namespace
