#include "engine/backend/soft/Bands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <time.h>

#if defined(__linux__)
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::backend::soft {

namespace {

using Clock = std::chrono::steady_clock;

// A waiting thread that keeps its core: waking a sleeping one costs tens of microseconds
// (on a virtual machine most of a short frame), so both sides look for a while first.
constexpr auto kWorkerSpin = std::chrono::microseconds(300);
constexpr auto kCallerSpin = std::chrono::microseconds(300);
// After this long spinning gives its core to anything else ready to run there.
constexpr auto kPureSpin = std::chrono::microseconds(20);
// A look at the clock this long after the last one: the system ran something else on this
// core meanwhile. With the cores wanted by others a spinning thread only loses its turn (the
// system favours threads that slept), so it sleeps instead for a while.
constexpr auto kTaken = std::chrono::microseconds(40);
constexpr int kHandOversWithoutSpin = 64;

void relax() {
#if defined(__SSE2__)
    _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

// This thread's processor time, where it can be read (else -1).
int64_t threadTimeNs() {
#if defined(__linux__) || defined(__APPLE__)
    timespec t;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
#endif
    return -1;
}

// Spins until `ready()` or the time is up; true when ready. `taken` is set when the core
// turned out to be wanted by another thread.
template <class F>
bool spinFor(Clock::duration limit, bool& taken, F&& ready) {
    if (ready()) return true;
    const auto start = Clock::now();
    const int64_t processor = threadTimeNs();
    auto last = start;
    for (unsigned k = 1;; ++k) {
        if (ready()) break;
        relax();
        if (k % 64 == 0) {
            const auto now = Clock::now();
            if (now - last > kTaken) {
                taken = true;
                return false;
            }
            if (now - start > limit) break;
            if (now - start > kPureSpin) std::this_thread::yield();
            last = Clock::now();
        }
    }
    // Less of the processor than of the clock: another thread had the core part of the time.
    const auto wall = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    if (processor >= 0 && wall > 50000 && threadTimeNs() - processor < wall * 3 / 4) taken = true;
    return ready();
}

// Whether more threads are ready to run on the machine than it has cores (Linux: the count
// of running threads in /proc/loadavg), looked at no more than once a millisecond. Spinning
// then only takes turns from threads that have work, the stopped bands among them: the
// system favours a thread that slept over one that spun.
bool machineFull() {
#if defined(__linux__)
    static std::atomic<int64_t> lookedAt{0};
    static std::atomic<bool> full{false};
    static const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    static const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
    int64_t last = lookedAt.load(std::memory_order_relaxed);
    if (fd >= 0 && now - last > 1000 && lookedAt.compare_exchange_strong(last, now, std::memory_order_relaxed)) {
        char text[128];
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        int running = 0, total = 0;
        double a = 0, b = 0, c = 0;
        if (n > 0) {
            text[n] = 0;
            if (std::sscanf(text, "%lf %lf %lf %d/%d", &a, &b, &c, &running, &total) == 5)
                full.store(running > cores, std::memory_order_relaxed);
        }
    }
    return full.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

// Spinning, unless the core was wanted by others lately (`skip`: hand-overs still to go
// without).
template <class F>
bool spinUnlessTaken(Clock::duration limit, int& skip, F&& ready) {
    if (skip > 0) {
        --skip;
        return ready();
    }
    if (machineFull()) return ready();
    bool taken = false;
    const bool done = spinFor(limit, taken, ready);
    if (taken) skip = kHandOversWithoutSpin;
    return done;
}

}  // namespace

// One hand-over: its blocks, taken one at a time, and how many are done. A thread that wakes
// after every block was taken finds none left in the hand-over it saw and waits for the next;
// nobody waits for it.
struct Bands::Job {
    void (*call)(void*, Rows) = nullptr;
    void* context = nullptr;
    uint64_t (*clock)() = nullptr;
    int blocks = 0;
    std::vector<int> bounds;       // block b is rows [bounds[b], bounds[b + 1])
    std::vector<uint64_t> spent;   // what each block took, by the clock of the thread that filled it
    std::atomic<int> next{0}, done{0};
};

struct Bands::Pool {
    std::mutex mutex;
    std::condition_variable wake, done;
    std::vector<std::thread> workers;
    std::shared_ptr<Job> job;                // under the mutex
    std::atomic<unsigned> generation{0};     // changed under the mutex, read anywhere
    std::atomic<int> sleepers{0};            // workers waiting on `wake`
    std::atomic<bool> callerAsleep{false};   // the caller waiting on `done`
    std::atomic<bool> stopping{false};
};

int Bands::defaultThreads() {
    int n = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
    // The cores this process may run on (taskset, a container's share), not all there are.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
#endif
    return std::clamp(n, 1, 4);
}

// Takes blocks of rows until none is left. A block is whole rows, filled with every draw in
// order, so which thread takes it changes no pixel.
void Bands::fillBlocks(Pool& pool, Job& job) {
    for (int b; (b = job.next.fetch_add(1, std::memory_order_relaxed)) < job.blocks;) {
        Rows rows;
        rows.begin = job.bounds[static_cast<size_t>(b)];
        rows.end = job.bounds[static_cast<size_t>(b) + 1];
        const uint64_t start = job.clock();
        job.call(job.context, rows);
        job.spent[static_cast<size_t>(b)] = job.clock() - start;
        if (job.done.fetch_add(1, std::memory_order_seq_cst) + 1 == job.blocks && pool.callerAsleep.load()) {
            std::lock_guard<std::mutex> lock(pool.mutex);
            pool.done.notify_all();
        }
    }
}

uint64_t Bands::steadyNanoseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

Bands::Bands(int threads, uint64_t (*clock)())
    : threads_(std::max(1, threads)), clock_(clock ? clock : &steadyNanoseconds), pool_(std::make_unique<Pool>()) {
    for (int k = 1; k < threads_; ++k) {
        pool_->workers.emplace_back([this] {
            Pool& p = *pool_;
            unsigned seen = 0;
            int skipSpin = 0;
            for (;;) {
                const auto changed = [&] { return p.stopping.load() || p.generation.load() != seen; };
                std::shared_ptr<Job> job;
                {
                    const bool early = spinUnlessTaken(kWorkerSpin, skipSpin, changed);
                    std::unique_lock<std::mutex> lock(p.mutex);
                    if (!early) {
                        p.sleepers.fetch_add(1);
                        p.wake.wait(lock, changed);
                        p.sleepers.fetch_sub(1);
                    }
                    if (p.stopping) return;
                    seen = p.generation;
                    job = p.job;
                }
                fillBlocks(p, *job);
            }
        });
    }
}

Bands::~Bands() {
    {
        std::lock_guard<std::mutex> lock(pool_->mutex);
        pool_->stopping = true;
    }
    pool_->wake.notify_all();
    for (auto& t : pool_->workers) t.join();
}

void Bands::runErased(int rows, const void* key, void (*call)(void*, Rows), void* context) {
    // Small work is not worth waking anyone for.
    if (threads_ == 1 || rows < 64) {
        call(context, Rows{});
        return;
    }
    Profile& profile = profileOf(key, rows);
    Pool& p = *pool_;
    auto job = std::make_shared<Job>();
    job->call = call;
    job->context = context;
    job->clock = clock_;
    cut(profile.rowCost, threads_ * kBlocksPerThread, job->bounds);
    job->blocks = static_cast<int>(job->bounds.size()) - 1;
    job->spent.assign(static_cast<size_t>(job->blocks), 0);
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.job = job;
        p.generation.fetch_add(1);
    }
    // Workers still spinning from the last hand-over see the new one without a system call.
    if (p.sleepers.load() > 0) p.wake.notify_all();
    fillBlocks(p, *job);
    // Only blocks another thread took and is still filling are waited for.
    const auto finished = [&] { return job->done.load() == job->blocks; };
    if (!spinUnlessTaken(kCallerSpin, callerSkipSpin_, finished)) {
        std::unique_lock<std::mutex> lock(p.mutex);
        p.callerAsleep = true;
        p.done.wait(lock, finished);
        p.callerAsleep = false;
    }
    learn(*job, profile.rowCost);
}

Bands::Profile& Bands::profileOf(const void* key, int rows) {
    ++uses_;
    Profile* oldest = &profiles_[0];
    for (Profile& p : profiles_) {
        if (p.key == key && static_cast<int>(p.rowCost.size()) == rows) {
            p.used = uses_;
            return p;
        }
        if (p.used < oldest->used) oldest = &p;
    }
    *oldest = Profile{};
    oldest->key = key;
    oldest->used = uses_;
    oldest->rowCost.assign(static_cast<size_t>(rows), 1.0f);
    return *oldest;
}

// Blocks of about equal cost by what each row took the last times: where the frame is busy
// (a dialog's panel and text across the middle) the blocks are narrower, so that no one block
// holds the others up.
void Bands::cut(const std::vector<float>& rowCost, int blocks, std::vector<int>& bounds) {
    const int rows = static_cast<int>(rowCost.size());
    double total = 0;
    for (float c : rowCost) total += c;
    blocks = std::min(rows, blocks);
    bounds.assign(1, 0);
    if (!(total > 0)) {  // nothing measured yet that took any time: rows alike
        for (int b = 1; b <= blocks; ++b) bounds.push_back(static_cast<int>(int64_t{rows} * b / blocks));
        return;
    }
    double sum = 0;  // the cost of rows [0, r)
    int r = 0;
    for (int b = 1; b < blocks; ++b) {
        const double goal = total * b / blocks;
        while (r < rows && sum + 0.5 * rowCost[static_cast<size_t>(r)] < goal) sum += rowCost[static_cast<size_t>(r++)];
        // At least a row a block, and one left for each block still to come.
        const int at = std::clamp(r, bounds.back() + 1, rows - (blocks - b));
        for (; r < at; ++r) sum += rowCost[static_cast<size_t>(r)];
        for (; r > at; --r) sum -= rowCost[static_cast<size_t>(r - 1)];
        bounds.push_back(at);
    }
    bounds.push_back(rows);
}

// Each row's cost moves halfway to what its block took a row this time. A block that took far
// longer than the others for what its rows cost is mostly a thread the system stopped while
// filling it, not rows that got busier: it moves an eighth of the way, so that the next cut
// does not crowd every block into the rows a stopped thread happened to hold.
void Bands::learn(const Job& job, std::vector<float>& rowCost) {
    std::vector<double> ratio(static_cast<size_t>(job.blocks));
    for (int b = 0; b < job.blocks; ++b) {
        double was = 0;
        for (int r = job.bounds[static_cast<size_t>(b)]; r < job.bounds[static_cast<size_t>(b) + 1]; ++r)
            was += rowCost[static_cast<size_t>(r)];
        ratio[static_cast<size_t>(b)] = static_cast<double>(job.spent[static_cast<size_t>(b)]) / std::max(was, 1e-9);
    }
    std::vector<double> sorted = ratio;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double typical = sorted[sorted.size() / 2];
    for (int b = 0; b < job.blocks; ++b) {
        const int begin = job.bounds[static_cast<size_t>(b)], end = job.bounds[static_cast<size_t>(b) + 1];
        const float perRow = static_cast<float>(job.spent[static_cast<size_t>(b)]) / static_cast<float>(end - begin);
        const float weight = ratio[static_cast<size_t>(b)] > 3 * typical ? 0.125f : 0.5f;
        for (int r = begin; r < end; ++r) {
            float& c = rowCost[static_cast<size_t>(r)];
            c += weight * (perRow - c);
        }
    }
}

}  // namespace engine::backend::soft
