// How Bands cuts a picture's rows into blocks for its threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/backend/soft/Bands.h"

using namespace engine::backend::soft;

namespace {

// Each thread's own clock, moved on by the work itself: a block "takes" what its rows cost,
// whichever thread fills it and however the system runs them.
thread_local uint64_t fakeNow = 0;
uint64_t fakeClock() { return fakeNow; }

struct Filled {
    std::vector<Rows> blocks;
};

Filled fill(Bands& bands, int rows, const std::function<uint64_t(int)>& cost, const void* key) {
    Filled run;
    std::mutex m;
    bands.run(
        rows,
        [&](Rows r) {
            for (int y = r.begin; y < r.end; ++y) fakeNow += cost(y);
            std::lock_guard<std::mutex> lock(m);
            run.blocks.push_back(r);
        },
        key);
    std::sort(run.blocks.begin(), run.blocks.end(), [](Rows a, Rows b) { return a.begin < b.begin; });
    return run;
}

// Every row in exactly one block, blocks of whole rows.
void expectCovers(const Filled& run, int rows) {
    ASSERT_FALSE(run.blocks.empty());
    int next = 0;
    for (Rows r : run.blocks) {
        EXPECT_EQ(r.begin, next);
        EXPECT_EQ(r.step, 1);
        EXPECT_LT(r.begin, r.end);
        next = r.end;
    }
    EXPECT_EQ(next, rows);
}

uint64_t costOf(Rows r, const std::function<uint64_t(int)>& cost) {
    uint64_t sum = 0;
    for (int y = r.begin; y < r.end; ++y) sum += cost(y);
    return sum;
}

uint64_t heaviest(const Filled& run, const std::function<uint64_t(int)>& cost) {
    uint64_t most = 0;
    for (Rows r : run.blocks) most = std::max(most, costOf(r, cost));
    return most;
}

}  // namespace

TEST(Bands, BlocksCoverEveryRowOnceAndFollowWhatTheRowsCost) {
    struct Case {
        const char* name;
        int rows;
        std::function<uint64_t(int)> cost;
    };
    const std::vector<Case> cases = {
        {"a busy strip across the middle", 960, [](int y) { return y >= 400 && y < 440 ? 100u : 1u; }},
        {"busy at the top", 960, [](int y) { return y < 20 ? 500u : 1u; }},
        {"busy in the last rows", 200, [](int y) { return y >= 196 ? 1000u : 2u; }},
        {"one row takes it all", 300, [](int y) { return y == 150 ? 100000u : 0u; }},
        {"nothing takes any time", 960, [](int) { return 0u; }},
        {"as few rows as blocks", 64, [](int y) { return static_cast<uint64_t>(y % 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bands bands(4, &fakeClock);
        uint64_t total = 0;
        for (int y = 0; y < c.rows; ++y) total += c.cost(y);
        Filled run;
        for (int k = 0; k < 8; ++k) {
            run = fill(bands, c.rows, c.cost, nullptr);
            expectCovers(run, c.rows);
        }
        const size_t blocks = run.blocks.size();
        EXPECT_EQ(blocks, 8u);  // two a thread
        // Once learnt, no block is much more than its share unless one row alone is.
        uint64_t heaviestRow = 0;
        for (int y = 0; y < c.rows; ++y) heaviestRow = std::max(heaviestRow, c.cost(y));
        EXPECT_LE(heaviest(run, c.cost), std::max(2 * total / blocks, heaviestRow) + 8) << "of " << total;
    }
}

TEST(Bands, EachPictureKeepsWhatItsOwnRowsCost) {
    // A frame busy at the top and a picture of the same height busy at the bottom, filled in
    // turn (a render target, then the frame): neither is cut by the other's costs.
    const auto top = [](int y) -> uint64_t { return y < 60 ? 200u : 1u; };
    const auto bottom = [](int y) -> uint64_t { return y >= 900 ? 200u : 1u; };
    Bands bands(3, &fakeClock);
    int a = 0, b = 0;
    Filled first = fill(bands, 960, top, &a), ra, rb;
    for (int k = 0; k < 8; ++k) {
        ra = fill(bands, 960, top, &a);
        rb = fill(bands, 960, bottom, &b);
    }
    expectCovers(ra, 960);
    expectCovers(rb, 960);
    const auto share = [](const Filled& f) { return (60 * 200 + 900) / f.blocks.size(); };
    EXPECT_GT(heaviest(first, top), 4 * share(first));  // rows alike at first: the top block holds most
    EXPECT_LE(heaviest(ra, top), 2 * share(ra));
    EXPECT_LE(heaviest(rb, bottom), 2 * share(rb));
}
