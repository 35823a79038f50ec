// The list of run-time singletons that a fresh run drops.
#include "engine/core/Singletons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"

namespace {

std::string g_order;
bool g_aLives = false, g_bLives = false, g_cLives = false;

void dropC() { g_cLives = false, g_order += "c"; }
void makeC() {
    g_cLives = true;
    engine::singletons::created(&dropC);
}
void dropA() { g_aLives = false, g_order += "a"; }
// B's destructor asks for C again, as a handler told of its end may.
void dropB() {
    g_bLives = false, g_order += "b";
    makeC();
}

TEST(Singletons, DropAllEndsEachNewestFirstAndWhatTheirEndsMakeAgain) {
    engine::singletons::dropAll();
    int before = engine::singletons::count();
    g_order.clear();
    g_aLives = g_bLives = true;
    engine::singletons::created(&dropA);
    engine::singletons::created(&dropA);  // listed once
    engine::singletons::created(&dropB);
    makeC();
    EXPECT_EQ(engine::singletons::count(), before + 3);

    // One destroyed on its own is no longer listed.
    dropC();
    engine::singletons::dropped(&dropC);
    g_order.clear();

    engine::singletons::dropAll();
    EXPECT_EQ(g_order, "bca");
    EXPECT_FALSE(g_aLives || g_bLives || g_cLives);
    EXPECT_EQ(engine::singletons::count(), 0);
}

// A new run in the process draws what a new process would, however much the run before drew.
TEST(Singletons, DropAllStartsTheRandomDrawsOverAsInANewProcess) {
    auto draws = [] {
        std::vector<int> out;
        for (int i = 0; i < 8; ++i) out.push_back(engine::randomMod(1000));
        return out;
    };
    engine::seedRandom(1);  // where the C library's generator starts in a new process
    std::vector<int> fresh = draws();
    for (int before : {0, 1, 7}) {
        engine::seedRandom(99);
        for (int i = 0; i < before; ++i) engine::randomMod(10);
        engine::singletons::dropAll();
        EXPECT_EQ(draws(), fresh) << before << " draws before";
    }
}

}  // namespace
