/*
 * Checks the value types and helpers the rest of the engine builds on: intrusive reference
 * counting, affine transforms, 8-bit colour products and the seeded random source. The tests share
 * no fixture. Two pieces of state outlive a test body: the count of live objects, which has to
 * return to zero, and the C library's generator, which is reseeded before use.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

using namespace engine;

namespace {
struct Counted : Ref {
    static int alive;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};
int Counted::alive = 0;
}  // namespace

TEST(RefPtr, SharedOwnershipFreesOnLastRelease) {
    {
        RefPtr<Counted> a = makeRef<Counted>();
        EXPECT_EQ(a->referenceCount(), 1);
        {
            RefPtr<Counted> b = a;
            EXPECT_EQ(a->referenceCount(), 2);
            // The move hands over b's reference, so the count stays at 2 and b is left empty.
            RefPtr<Counted> c = std::move(b);
            EXPECT_EQ(a->referenceCount(), 2);
            EXPECT_FALSE(b);
        }
        EXPECT_EQ(Counted::alive, 1);
        a = a;  // self-assignment keeps it
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(AffineTransform, ComposesInverseAndRotatesClockwise) {
    // Clockwise in a y-up space: (1,0) turned by 90 degrees points down.
    Vec2 p = AffineTransform::rotation(90).apply({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5);
    AffineTransform t = AffineTransform::translation(10, 20) * AffineTransform::rotation(30) *
                        AffineTransform::scaling(2, 3);
    Vec2 q{7, -4};
    Vec2 back = t.inverted().apply(t.apply(q));
    EXPECT_NEAR(back.x, q.x, 1e-4);
    EXPECT_NEAR(back.y, q.y, 1e-4);
    // The upright box around a 2 x 2 square turned by 45 degrees is as wide as its diagonal, about
    // 2.83.
    Rect box = AffineTransform::rotation(45).applyToRect(Rect(0, 0, 2, 2));
    EXPECT_NEAR(box.size.width, 2 * std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(box.size.height, 2 * std::sqrt(2.0f), 1e-4);
}

TEST(Color, MultiplyIsExactAtTheEnds) {
    EXPECT_EQ(mul255(255, 255), 255);
    EXPECT_EQ(mul255(255, 0), 0);
    // 128 * 255 / 255 is exactly 128; a plain shift by 8 would give 127.
    EXPECT_EQ(mul255(128, 255), 128);
    EXPECT_EQ((Color3B(255, 128, 0) * Color3B(128, 255, 255)), Color3B(128, 128, 0));
}

TEST(Random, ModuloOfTheCLibraryGenerator) {
    seedRandom(42);
    int expected[5];
    for (int& e : expected) e = std::rand() % 7;
    // The same seed replays the same sequence, so both loops must draw five numbers in the same
    // order.
    seedRandom(42);
    for (int e : expected) EXPECT_EQ(randomMod(7), e);
    EXPECT_EQ(randomMod(0), 0);
    EXPECT_EQ(randomMod(-3), 0);
}
