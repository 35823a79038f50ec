// One thread against four on the game's recorded sequences of frames (--record-draws, see
// scripts/raster-bench.sh), taken in turn so that both see the same machine: each sequence is
// replayed REPS times on a one-thread and on a four-thread device alternately, each time from
// its start on a fresh device (not timed), with K threads spinning beside them (every core
// taken, when K is the number of cores). Prints each sequence's median and mean of the time a
// frame takes and how often four threads were slower. Last, the ceiling for frames that are
// mostly a copy: a frame's bytes copied (memcpy, row by row) on one thread and through the
// same bands on four, and by four threads with no hand-over at all.
//   raster_threads DIR [K] [REPS, default 10]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/DrawRecording.h"
#include "engine/backend/soft/Bands.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The whole sequence from its start: ms a frame.
double timedSequence(engine::backend::DrawReplay& replay) {
    replay.restart();
    const auto t0 = Clock::now();
    while (replay.playFrame()) {
    }
    return ms(Clock::now() - t0) / static_cast<double>(replay.frames());
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: raster_threads DIR [spinning threads] [repetitions]\n");
        return 2;
    }
    const int load = argc > 2 ? std::atoi(argv[2]) : 0, reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(argv[1]))
        if (e.path().extension() == ".draws") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "raster_threads: no draw lists in %s\n", argv[1]);
        return 1;
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinners;
    for (int k = 0; k < load; ++k)
        spinners.emplace_back([&stop] {
            for (unsigned x = 0; !stop.load(std::memory_order_relaxed); ++x) std::atomic_signal_fence(std::memory_order_seq_cst);
        });
    std::printf("| sequence (ms a frame) | one thread: median / mean | four: median / mean | one / four: median / mean |\n|---|---:|---:|---:|\n");
    int slowerMedian = 0, slowerMean = 0, frames = 0;
    for (const std::string& f : files) {
        engine::backend::soft::DrawList list;
        std::string error;
        if (!engine::backend::soft::readDrawList(f, list, error)) {
            std::fprintf(stderr, "%s: %s\n", f.c_str(), error.c_str());
            continue;
        }
        engine::backend::DrawReplay one(list, 1), four(list, 4);
        if (!one.ready() || !four.ready()) continue;
        timedSequence(one);
        timedSequence(four);
        std::vector<double> a, b;
        for (int r = 0; r < reps; ++r) {
            a.push_back(timedSequence(one));
            b.push_back(timedSequence(four));
        }
        const double ma = median(a), mb = median(b), ea = mean(a), eb = mean(b);
        slowerMedian += mb > ma;
        slowerMean += eb > ea;
        ++frames;
        std::printf("| %s | %.3f / %.3f | %.3f / %.3f | %.2f / %.2f |\n", std::filesystem::path(f).stem().c_str(), ma, ea,
                    mb, eb, ma / mb, ea / eb);
    }
    {
        // 540x960, as the recorded frames.
        const int w = 540, h = 960;
        std::vector<uint32_t> from(static_cast<size_t>(w) * h, 0x80402010u), to(from.size());
        engine::backend::soft::Bands one(1), four(4);
        auto copy = [&](engine::backend::soft::Bands& bands) {
            bands.run(h, [&](engine::backend::soft::Rows rows) {
                const int end = std::min(rows.end, h);
                for (int y = rows.begin; y < end; ++y)
                    std::memcpy(&to[static_cast<size_t>(y) * w], &from[static_cast<size_t>(y) * w], size_t{w} * 4);
            });
        };
        for (int k = 0; k < 10; ++k) copy(one), copy(four);
        std::vector<double> a, b;
        for (int r = 0; r < reps * 4; ++r) {
            const auto t0 = Clock::now();
            copy(one);
            const auto t1 = Clock::now();
            copy(four);
            const auto t2 = Clock::now();
            a.push_back(ms(t1 - t0));
            b.push_back(ms(t2 - t1));
        }
        std::printf("| memcpy of a frame's bytes (%d KiB) | %.3f / %.3f | %.3f / %.3f | %.2f / %.2f |\n", w * h * 4 / 1024,
                    median(a), mean(a), median(b), mean(b), median(a) / median(b), mean(a) / mean(b));
        // The same with no hand-over at all: four threads each copying its quarter of the rows
        // over and over, side by side; a frame is the slowest quarter's time a copy.
        const int times = reps * 20;
        std::vector<double> quarter(4);
        std::vector<std::thread> copiers;
        for (int q = 0; q < 4; ++q)
            copiers.emplace_back([&, q] {
                const size_t begin = static_cast<size_t>(h * q / 4) * w, end = static_cast<size_t>(h * (q + 1) / 4) * w;
                const auto t0 = Clock::now();
                for (int k = 0; k < times; ++k) std::memcpy(&to[begin], &from[begin], (end - begin) * 4);
                quarter[static_cast<size_t>(q)] = ms(Clock::now() - t0) / times;
            });
        for (auto& t : copiers) t.join();
        const double slowest = *std::max_element(quarter.begin(), quarter.end());
        std::printf("| the same, four threads copying a quarter each again and again (no hand-over) | | %.3f | %.2f |\n",
                    slowest, median(a) / slowest);
    }
    stop = true;
    for (auto& t : spinners) t.join();
    std::printf("\n%d sequences, %d threads spinning beside: four threads slower than one on %d by the median, %d by the mean\n",
                frames, load, slowerMedian, slowerMean);
    return 0;
}
