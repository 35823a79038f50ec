#pragma once
// Recording the headless frames' draw lists (--record-draws) and playing them back through
// our rasteriser (the replay test, bench/raster_replay_bench.cpp). The header is free of SDL.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/soft/DrawList.h"

namespace engine::backend {

class DrawDevice;
struct DeviceTexture;

// Wraps our rasteriser's device (makeSoftDevice): every call is passed on unchanged; between
// begin() and finish() they are also kept as a sequence of frames.
class DrawRecorder {
public:
    // The device to hand the renderer in place of `soft`; it stays owned by the renderer.
    static std::unique_ptr<DrawDevice> wrap(std::unique_ptr<DrawDevice> soft, DrawRecorder*& recorder);

    virtual ~DrawRecorder() = default;
    // The calls from now on are recorded, from the target and clip in force; the first frame
    // starts.
    virtual void begin() = 0;
    // The frame ends (call once it is drawn): its output's hash is taken, the next one starts.
    virtual void endFrame() = 0;
    // The sequence since begin(), with every picture's pixels as the recording found them and
    // the output as the last frame left it; empties the recording. Calls since the last
    // endFrame() make a frame of their own.
    virtual soft::DrawList finish() = 0;
};

// A sequence's pictures made and uploaded on a fresh device of our rasteriser; its frames are
// sent as the renderer sent them, in order, the device keeping between frames what it keeps.
class DrawReplay {
public:
    // `keepBetweenFrames` false: every frame starts with nothing the device kept from the
    // last (no resampled copies), as a frame whose every draw moved would. `skipUnseen` false:
    // a device that runs every draw and keeps nothing (makeSoftDevice), to check the one that
    // skips against.
    DrawReplay(const soft::DrawList& list, int threads, bool keepBetweenFrames = true, bool skipUnseen = true);
    ~DrawReplay();
    DrawReplay(const DrawReplay&) = delete;
    DrawReplay& operator=(const DrawReplay&) = delete;

    // False (with error()) when the device refused a picture.
    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    size_t frames() const { return list_.frames.size(); }
    // The frame playFrame() plays next.
    size_t nextFrame() const { return next_; }
    // Back to the start: a fresh device, the pictures as the sequence started.
    void restart();
    // The next frame's calls; false, doing nothing, once every frame is played.
    bool playFrame();
    // Every frame from the start (restarting first unless at the start), then flushed.
    void play();
    // Plays the whole sequence from the start and checks each frame's output against its
    // recorded hash and the last one against the recorded output: the number of the first
    // frame that differs, or -1 when all are the same. A list without a recorded output counts
    // as different at its last frame.
    long check();
    // soft::frameHash of the output as it stands.
    uint64_t outputHash() const;
    // The output, one uint32 a pixel as in soft::Picture (everything sent is drawn first).
    std::vector<uint32_t> output();

private:
    void makePictures();
    void destroyPictures();

    const soft::DrawList& list_;
    int threads_;
    bool keep_, skip_;
    std::unique_ptr<DrawDevice> device_;
    std::vector<DeviceTexture*> textures_;  // by number; null while not made or let go
    std::vector<uint8_t> updateBytes_;
    std::vector<uint8_t> rgba_;
    size_t next_ = 0;
    std::string error_;
};

}  // namespace engine::backend
