// The rasteriser's vector paths (SSE2, and AVX2 where the processor has it) against its
// portable one, which ARM builds run, and against SSE2 alone: the same draws must give the
// same pixels.
#include <gtest/gtest.h>

#include "engine/backend/soft/SoftRaster.h"
#include "tests/engine/SoftRasterBattery.inc"

#include <sstream>
#include <string>

namespace engine::backend::soft_portable {
std::vector<uint32_t> drawBattery(unsigned seed);
}
namespace engine::backend::soft_sse2 {
std::vector<uint32_t> drawBattery(unsigned seed);
}

namespace {

// Where two builds' pixels first differ, or "" when they do not.
std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return "sizes differ";
    size_t differing = 0, first = a.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            if (first == a.size()) first = i;
            ++differing;
        }
    if (differing == 0) return "";
    std::ostringstream out;
    constexpr size_t kPixels = 160 * 120;
    if (first < kPixels)
        out << differing << " differ, the first at pixel " << first << " (x " << first % 160 << ", y " << first / 160
            << "): " << std::hex << a[first] << " against " << b[first];
    else
        out << "the frames differ after short-span draw " << first - kPixels;
    return out.str();
}

}  // namespace

TEST(SoftRasterPaths, ThePortablePathFillsEveryPixelAsTheSse2PathDoes) {
#if !defined(__SSE2__)
    GTEST_SKIP() << "this processor has only the portable path";
#endif
    for (unsigned seed : {1u, 2u, 3u, 77u, 2024u}) {
        SCOPED_TRACE(seed);
        const auto fast = engine::backend::soft::drawBattery(seed);
        EXPECT_EQ(firstDifference(fast, engine::backend::soft_portable::drawBattery(seed)), "") << "portable path";
        // The default build takes eight pixels a loop where the processor has AVX2.
        EXPECT_EQ(firstDifference(fast, engine::backend::soft_sse2::drawBattery(seed)), "") << "SSE2 alone";
    }
}
