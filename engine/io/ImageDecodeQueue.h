#pragma once
// Picture files read and decoded on a worker thread of their own, in the order they were
// asked for, so that the main thread only takes finished images. Files are named by full path
// (the caller looks them up); the worker touches nothing but the file and the decoder, which
// keeps no shared state between calls (libpng and libjpeg work per call, SDL guards its pixel
// formats, the codecs' one-time start-up is done once for all threads).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/Image.h"

namespace engine {

class ImageDecodeQueue {
public:
    struct Result {
        std::string path;
        RefPtr<Image> image;  // null: unreadable or undecodable (logged by the worker)
    };

    ImageDecodeQueue() = default;
    ~ImageDecodeQueue() { stop(); }
    ImageDecodeQueue(const ImageDecodeQueue&) = delete;
    ImageDecodeQueue& operator=(const ImageDecodeQueue&) = delete;

    // Queues a file; the worker starts with the first one. False (nothing queued) after stop().
    bool push(const std::string& path);
    // Queues picture bytes from memory (a download) under `key`, which the result carries as
    // its path; decoded and, when `maxSide` > 0, shrunk to fit within it (Image::shrunkToFit).
    bool pushBytes(const std::string& key, std::vector<uint8_t> bytes, int maxSide);
    // Finished files, oldest first, at most `max`.
    std::vector<Result> takeFinished(size_t max);
    // The image of a file pushed and not yet taken, needed now: a finished one is handed over,
    // the one the worker holds is waited for, one still queued is taken out of the queue and
    // decoded on the calling thread. nullopt when the path is not in the queue at all.
    std::optional<RefPtr<Image>> takeNow(const std::string& path);
    // Files pushed and not yet taken (queued, in the worker's hands, or finished).
    size_t size() const;
    // Drops what is queued and finished; the file in the worker's hands is thrown away when done.
    void clear();
    // Blocks until the worker has nothing queued or in hand, or `maxMs` have passed; true when
    // it is idle. For tests and benchmarks: the game never waits.
    bool waitIdle(long maxMs);
    // clear(), then ends the worker, which finishes the file in hand first. Pushes are refused
    // afterwards.
    void stop();

    // Reads and decodes one file on the calling thread, logging why when it fails.
    static RefPtr<Image> decodeFile(const std::string& path);

private:
    struct Job {
        std::string path;
        bool fromMemory = false;
        std::vector<uint8_t> bytes;
        int maxSide = 0;
    };
    static RefPtr<Image> decodeJob(const Job& job);
    bool pushJob(Job job);
    void workerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the worker: work or stop
    std::condition_variable done_;  // waiters: a file finished
    std::deque<Job> queued_;
    std::string inHand_;  // the file the worker decodes; empty when idle
    bool inHandDropped_ = false;  // cleared while in hand: its result is thrown away
    std::deque<Result> finished_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
