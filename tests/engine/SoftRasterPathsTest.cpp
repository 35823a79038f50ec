// The rasteriser's SSE2 paths against its portable one, which ARM builds run: the same draws
// must give the same pixels.
#include <gtest/gtest.h>

#include "engine/backend/soft/SoftRaster.h"
#include "tests/engine/SoftRasterBattery.inc"

namespace engine::backend::soft_portable {
std::vector<uint32_t> drawBattery(unsigned seed);
}

TEST(SoftRasterPaths, ThePortablePathFillsEveryPixelAsTheSse2PathDoes) {
#if !defined(__SSE2__)
    GTEST_SKIP() << "this processor has only the portable path";
#endif
    for (unsigned seed : {1u, 2u, 3u, 77u, 2024u}) {
        SCOPED_TRACE(seed);
        const auto fast = engine::backend::soft::drawBattery(seed);
        const auto portable = engine::backend::soft_portable::drawBattery(seed);
        ASSERT_EQ(fast.size(), portable.size());
        size_t differing = 0, first = fast.size();
        for (size_t i = 0; i < fast.size(); ++i)
            if (fast[i] != portable[i]) {
                if (first == fast.size()) first = i;
                ++differing;
            }
        constexpr size_t kPixels = 160 * 120;
        if (first < kPixels)
            EXPECT_EQ(differing, 0u) << "first at pixel " << first << " (x " << first % 160 << ", y " << first / 160
                                     << "): " << std::hex << fast[first] << " against " << portable[first];
        else
            EXPECT_EQ(differing, 0u) << "the frames differ after short-span draw " << first - kPixels;
    }
}
