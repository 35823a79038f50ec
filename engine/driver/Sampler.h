#pragma once
// Memory samples of a long headless run (`--sample FILE`, docs/driver.md): every so many
// frames of game time, the frame is drawn (so that what drawing keeps is part of what is
// measured) and one CSV line is appended: game seconds, frame, live nodes, resident memory
// in KiB and the game's "scene" fact.
#include <cstdio>
#include <string>

namespace engine::driver {

class Sampler {
public:
    // `everyFrames` >= 1. Nothing is written before open().
    Sampler(std::string path, int everyFrames);
    ~Sampler();
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

    // Creates the file with its header line; false (with a message) when it cannot.
    bool open();
    // Called after every frame with the frame count so far; `draw` draws the current frame
    // and is called only when a sample is due. Returns true when a sample was written.
    template <class Draw>
    bool afterFrame(unsigned long frame, double gameSeconds, Draw&& draw) {
        if (!file_ || frame % everyFrames_ != 0) return false;
        draw();
        write(frame, gameSeconds);
        return true;
    }

    static constexpr const char* kHeader = "seconds,frame,nodes,rss_kib,scene";

private:
    void write(unsigned long frame, double gameSeconds);

    std::string path_;
    int everyFrames_;
    std::FILE* file_ = nullptr;
};

// This process's resident memory in KiB (/proc/self/statm); -1 where it cannot be read.
long residentKib();

}  // namespace engine::driver
