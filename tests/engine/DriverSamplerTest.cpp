#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/driver/Facts.h"
#include "engine/driver/Sampler.h"
#include "engine/scene/Node.h"

using namespace engine;
using namespace engine::driver;

namespace {

std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Samples come only on due frames, each after drawing, with the live nodes and the scene of
// that moment and a plausible resident size.
TEST(DriverSampler, WritesADrawnSampleOnEveryDueFrame) {
    std::string path = (std::filesystem::temp_directory_path() / "toothfairy_sampler_test.csv").string();
    facts::setInt("scene", 4);
    int draws = 0;
    std::vector<RefPtr<Node>> held;
    {
        Sampler sampler(path, 3);
        ASSERT_TRUE(sampler.open());
        for (unsigned long frame = 1; frame <= 7; ++frame) {
            held.push_back(Node::create());
            bool sampled = sampler.afterFrame(frame, frame / 60.0, [&] { ++draws; });
            EXPECT_EQ(sampled, frame % 3 == 0) << frame;
        }
    }
    long liveAtEnd = Node::liveCount();
    facts::remove("scene");
    EXPECT_EQ(draws, 2);
    auto got = lines(path);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], Sampler::kHeader);
    // Frame 3 had four fewer of the held nodes than the end, frame 6 one fewer.
    auto expectLine = [&](const std::string& line, const char* time, int frame, long nodes) {
        std::string prefix = std::string(time) + "," + std::to_string(frame) + "," + std::to_string(nodes) + ",";
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line << " (wanted " << prefix << ")";
        EXPECT_EQ(line.substr(line.rfind(',')), ",4") << line;
        long rss = std::stol(line.substr(prefix.size()));
        EXPECT_GT(rss, 1000) << line;  // a test process is well over a MiB
    };
    expectLine(got[1], "0.050", 3, liveAtEnd - 4);
    expectLine(got[2], "0.100", 6, liveAtEnd - 1);
    std::filesystem::remove(path);
}

TEST(DriverSampler, AnUnwritableFileIsRefused) {
    Sampler sampler("/nonexistent-dir/x/samples.csv", 1);
    EXPECT_FALSE(sampler.open());
    int draws = 0;
    EXPECT_FALSE(sampler.afterFrame(1, 0, [&] { ++draws; }));
    EXPECT_EQ(draws, 0);
}

}  // namespace
