#include "engine/backend/soft/Bands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::backend::soft {

// One hand-over: its blocks, taken one at a time, and how many are done. A thread that wakes
// after every block was taken finds none left in the hand-over it saw and waits for the next;
// nobody waits for it.
struct Bands::Job {
    void (*call)(void*, Rows) = nullptr;
    void* context = nullptr;
    int rows = 0, blockRows = 0, blocks = 0;
    std::atomic<int> next{0}, done{0};
};

struct Bands::Pool {
    std::mutex mutex;
    std::condition_variable wake, done;
    std::vector<std::thread> workers;
    std::shared_ptr<Job> job;
    unsigned generation = 0;
    bool stopping = false;
};

int Bands::defaultThreads() {
    unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n, 1u, 4u));
}

// Takes blocks of rows until none is left. A block is whole rows, filled with every draw in
// order, so which thread takes it changes no pixel.
void Bands::fillBlocks(Pool& pool, Job& job) {
    for (int b; (b = job.next.fetch_add(1, std::memory_order_relaxed)) < job.blocks;) {
        Rows rows;
        rows.begin = b * job.blockRows;
        rows.end = std::min(job.rows, rows.begin + job.blockRows);
        job.call(job.context, rows);
        if (job.done.fetch_add(1, std::memory_order_acq_rel) + 1 == job.blocks) {
            std::lock_guard<std::mutex> lock(pool.mutex);
            pool.done.notify_all();
        }
    }
}

Bands::Bands(int threads) : threads_(std::max(1, threads)), pool_(std::make_unique<Pool>()) {
    for (int k = 1; k < threads_; ++k) {
        pool_->workers.emplace_back([this] {
            Pool& p = *pool_;
            unsigned seen = 0;
            for (;;) {
                std::shared_ptr<Job> job;
                {
                    std::unique_lock<std::mutex> lock(p.mutex);
                    p.wake.wait(lock, [&] { return p.stopping || p.generation != seen; });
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

void Bands::runErased(int rows, void (*call)(void*, Rows), void* context) {
    // Small work is not worth waking anyone for.
    if (threads_ == 1 || rows < 64) {
        call(context, Rows{});
        return;
    }
    Pool& p = *pool_;
    auto job = std::make_shared<Job>();
    job->call = call;
    job->context = context;
    job->rows = rows;
    job->blocks = threads_ * kBlocksPerThread;
    job->blockRows = (rows + job->blocks - 1) / job->blocks;
    job->blocks = (rows + job->blockRows - 1) / job->blockRows;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        p.job = job;
        ++p.generation;
    }
    p.wake.notify_all();
    fillBlocks(p, *job);
    // Only blocks another thread took and is still filling are waited for.
    if (job->done.load(std::memory_order_acquire) == job->blocks) return;
    std::unique_lock<std::mutex> lock(p.mutex);
    p.done.wait(lock, [&] { return job->done.load(std::memory_order_acquire) == job->blocks; });
}

}  // namespace engine::backend::soft
