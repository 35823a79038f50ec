#pragma once
// A frame's rows cut into blocks that a few threads fill side by side.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine::backend::soft {

// The rows one call fills: first, first + step, first + 2 step, ... within [begin, end). Bands
// hands each thread blocks of whole rows (step 1), so that no two threads write rows next to
// each other (which share cache lines).
struct Rows {
    int first = 0, step = 1;
    int begin = 0, end = 1 << 30;
};

// Runs `work(Rows)` on a few threads over blocks of rows (about two a thread, each taken by
// whichever thread is free next), and returns when every block is done. All rows on the calling
// thread when the picture is small or there is one thread. Blocks are cut to take about the
// same time, by what each row took the last times (`clock`, nanoseconds, read on the thread
// filling a block; steady time when null), kept apart for each `key` (the picture filled).
// While `crowded()` (more threads ready to run on the machine than cores; read from the
// system when null), a fill that took less than a quarter millisecond last time is done on the
// calling thread alone: waking a thread then costs more than it saves.
class Bands {
public:
    explicit Bands(int threads, uint64_t (*clock)() = nullptr, bool (*crowded)() = nullptr);
    ~Bands();
    Bands(const Bands&) = delete;
    Bands& operator=(const Bands&) = delete;
    template <class F>
    void run(int rows, F&& work, const void* key = nullptr) {
        runErased(rows, key, [](void* f, Rows r) { (*static_cast<F*>(f))(r); }, &work);
    }
    int threads() const { return threads_; }
    // Threads used when the caller does not say: the cores this process may run on, at most four.
    static int defaultThreads();

private:
    void runErased(int rows, const void* key, void (*call)(void*, Rows), void* context);
    struct Pool;
    struct Job;
    static void fillBlocks(Pool& pool, Job& job);
    static uint64_t steadyNanoseconds();
    struct Profile;
    Profile& profileOf(const void* key, int rows);
    static void cut(const std::vector<float>& rowCost, int blocks, std::vector<int>& bounds);
    static void learn(const Job& job, std::vector<float>& rowCost);
    // Two blocks a thread: one that fell behind (a busy part of the frame, a core taken by
    // another process) leaves its second block to the others.
    static constexpr int kBlocksPerThread = 2;
    int threads_;
    uint64_t (*clock_)();
    bool (*crowded_)();
    // What each row took lately, for the last few pictures filled.
    struct Profile {
        const void* key = nullptr;
        uint64_t used = 0;
        std::vector<float> rowCost;
    };
    Profile profiles_[4];
    uint64_t uses_ = 0;
    std::unique_ptr<Pool> pool_;
    int callerSkipSpin_ = 0;
};

}  // namespace engine::backend::soft
