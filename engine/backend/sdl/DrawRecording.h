#pragma once
// Recording the headless frame's draw lists (--record-draws) and playing them back through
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
// begin() and finish() they are also kept as a draw list.
class DrawRecorder {
public:
    // The device to hand the renderer in place of `soft`; it stays owned by the renderer.
    static std::unique_ptr<DrawDevice> wrap(std::unique_ptr<DrawDevice> soft, DrawRecorder*& recorder);

    virtual ~DrawRecorder() = default;
    // The calls from now on are recorded, from the target and clip in force.
    virtual void begin() = 0;
    // No more calls are recorded.
    virtual void stop() = 0;
    // The list since begin(), with every picture's pixels as the recording found them and the
    // output as it is now (call after the frame is flushed); empties the recording.
    virtual soft::DrawList finish() = 0;
};

// A draw list's pictures made and uploaded once on our rasteriser's device; play() sends the
// frame's calls as the renderer did and waits for the pixels.
class DrawReplay {
public:
    // `keepBetweenFrames` false: every play() starts with nothing the device kept from the
    // last (no resampled copies), as a frame whose every draw moved would.
    DrawReplay(const soft::DrawList& list, int threads, bool keepBetweenFrames = true);
    ~DrawReplay();
    DrawReplay(const DrawReplay&) = delete;
    DrawReplay& operator=(const DrawReplay&) = delete;

    // False (with error()) when the device refused a picture.
    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void play();
    // The output, one uint32 a pixel as in soft::Picture.
    std::vector<uint32_t> output();

private:
    const soft::DrawList& list_;
    bool keep_;
    std::unique_ptr<DrawDevice> device_;
    std::vector<DeviceTexture*> textures_;
    std::vector<uint8_t> updateBytes_;
    std::string error_;
};

}  // namespace engine::backend
