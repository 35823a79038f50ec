/*
 * Passes jobs through three places guarded by one mutex: the waiting deque, the single job the
 * worker has in hand, and the finished deque. The worker holds no lock while it decodes, so other
 * threads can push, collect or clear meanwhile. A result leaves in order through takeFinished, or
 * by its path through takeNow, which may decode on the calling thread instead. A failed picture
 * travels the same way as a null image, so it still counts as an answer for its path.
 */
#include "engine/io/ImageDecodeQueue.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Platform.h"

namespace engine {

RefPtr<Image> ImageDecodeQueue::decodeFile(const std::string& path) {
    auto data = FileUtils::readFile(path);
    if (!data) return nullptr;  // readFile has logged it
    RefPtr<Image> image = Image::decode(data->data(), data->size());
    if (!image) ENGINE_LOG_ERROR("image '%s' could not be loaded", path.c_str());
    return image;
}

RefPtr<Image> ImageDecodeQueue::decodeJob(const Job& job) {
    if (!job.fromMemory) return decodeFile(job.path);
    RefPtr<Image> image = Image::decode(job.bytes.data(), job.bytes.size());
    if (!image) {
        ENGINE_LOG_ERROR("image '%s' could not be decoded", job.path.c_str());
        return nullptr;
    }
    return Image::shrunkToFit(image.get(), job.maxSide);
}

bool ImageDecodeQueue::push(const std::string& path) {
    Job job;
    job.path = path;
    return pushJob(std::move(job));
}

bool ImageDecodeQueue::pushBytes(const std::string& key, std::vector<uint8_t> bytes, int maxSide) {
    Job job;
    job.path = key;
    job.fromMemory = true;
    job.bytes = std::move(bytes);
    job.maxSide = maxSide;
    return pushJob(std::move(job));
}

bool ImageDecodeQueue::pushJob(Job job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    queued_.push_back(std::move(job));
    // Started under the lock, so two first pushes cannot both create a thread. After stop() has
    // moved worker_ away, the stopping_ test above keeps a new one from starting.
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    wake_.notify_one();
    return true;
}

std::vector<ImageDecodeQueue::Result> ImageDecodeQueue::takeFinished(size_t max) {
    std::vector<Result> out;
    std::lock_guard<std::mutex> lock(mutex_);
    while (!finished_.empty() && out.size() < max) {
        out.push_back(std::move(finished_.front()));
        finished_.pop_front();
    }
    return out;
}

std::optional<RefPtr<Image>> ImageDecodeQueue::takeNow(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto queued = std::find_if(queued_.begin(), queued_.end(), [&](const Job& j) { return j.path == path; });
    if (queued != queued_.end()) {
        Job job = std::move(*queued);
        queued_.erase(queued);
        // The job has left the deque, so the worker cannot pick it up as well; unlocking lets both
        // threads decode at the same time.
        lock.unlock();
        return decodeJob(job);
    }
    // Waiting for the file in hand is never longer than decoding it here.
    done_.wait(lock, [&] { return inHand_ != path; });
    for (auto it = finished_.begin(); it != finished_.end(); ++it)
        if (it->path == path) {
            RefPtr<Image> image = std::move(it->image);
            finished_.erase(it);
            // A failed decode gives an optional that holds a null image, which differs from the
            // nullopt below.
            return image;
        }
    return std::nullopt;
}

size_t ImageDecodeQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // With two queued, one in hand and three finished this is 6; right after clear() it is 0, even
    // while the worker is still decoding.
    return queued_.size() + finished_.size() + (inHand_.empty() || inHandDropped_ ? 0 : 1);
}

void ImageDecodeQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.clear();
    finished_.clear();
    if (!inHand_.empty()) inHandDropped_ = true;
}

bool ImageDecodeQueue::waitIdle(long maxMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return done_.wait_for(lock, std::chrono::milliseconds(std::max(0L, maxMs)),
                          [&] { return queued_.empty() && inHand_.empty(); });
}

void ImageDecodeQueue::stop() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.clear();
        finished_.clear();
        if (!inHand_.empty()) inHandDropped_ = true;
        stopping_ = true;
        // Moved out under the lock so that a second stop() finds nothing to join. The join itself
        // has to wait until the lock is released, because the worker needs the mutex to finish its
        // job.
        worker = std::move(worker_);
    }
    wake_.notify_all();
    if (worker.joinable()) worker.join();
}

void ImageDecodeQueue::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
        if (stopping_) break;
        Job job = std::move(queued_.front());
        queued_.pop_front();
        std::string path = job.path;
        inHand_ = path;
        inHandDropped_ = false;
        lock.unlock();
        RefPtr<Image> image = decodeJob(job);
        job.bytes.clear();
        lock.lock();
        // Storing the result and clearing inHand_ happen under one lock, so takeNow never finds
        // the path in neither place while its result is kept.
        if (!inHandDropped_) finished_.push_back({std::move(path), std::move(image)});
        inHand_.clear();
        inHandDropped_ = false;
        done_.notify_all();
    }
    lock.unlock();
    codec::releaseThreadState();
}

}  // namespace engine
