/*
 * Writes memory samples as CSV: open() creates the file and its header, and until then
 * afterFrame() does nothing, so write() can rely on file_. The destructor closes it.
 */
#include "engine/driver/Sampler.h"

#include <unistd.h>

#include <utility>

#include "engine/core/Numbers.h"
#include "engine/driver/Facts.h"
#include "engine/scene/Node.h"

namespace engine::driver {

// Raised to at least 1 because afterFrame() takes the frame number modulo this value.
Sampler::Sampler(std::string path, int everyFrames)
    : path_(std::move(path)), everyFrames_(everyFrames < 1 ? 1 : everyFrames) {}

Sampler::~Sampler() {
    if (file_) std::fclose(file_);
}

bool Sampler::open() {
    // A second call must not truncate samples already written.
    if (file_) return true;
    file_ = std::fopen(path_.c_str(), "w");
    if (!file_) {
        std::fprintf(stderr, "toothfairy: cannot write the samples '%s'\n", path_.c_str());
        return false;
    }
    std::fprintf(file_, "%s\n", kHeader);
    std::fflush(file_);
    return true;
}

void Sampler::write(unsigned long frame, double gameSeconds) {
    auto scene = facts::getInt("scene");
    std::fputs(formatC("%.3f,%lu,%ld,%ld,%lld\n", gameSeconds, frame, Node::liveCount(), residentKib(),
                       scene ? *scene : -1LL)
                   .c_str(),
               file_);
    // Line by line, so that a run cut short still leaves its samples.
    std::fflush(file_);
}

long residentKib() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long size = 0, resident = 0;
    int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (read != 2) return -1;
    // The second number counts pages: 2500 pages of 4096 bytes give 2500 * 4 = 10000 KiB.
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * (page / 1024) : -1;
}

}  // namespace engine::driver
