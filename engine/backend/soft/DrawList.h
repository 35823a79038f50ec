#pragma once
// A recorded sequence of frames: what the headless frame device was handed over the frames of
// one `measure` (the output's size, every picture the frames use as it was when the sequence
// started, then each frame's calls in order), so that the game's frames can be replayed
// outside it in the order the game drew them (bench/raster_replay_bench.cpp, the replay
// test). Each frame carries a hash of the output as it left it and the file the last frame's
// output in full, so that a replay can be checked exactly. Files are read as hostile: every
// size and count is checked against limits and against the bytes that are really there, so a
// damaged file is an error, never a crash or an allocation larger than the file.
//
// The file, little-endian: the magic "TFDRAWS" and a version byte (2); the output's width and
// height, whether the last frame's output follows, and the counts of pictures, frames, calls,
// corners, indices and update pixels (u32 each); then the pictures (width, height, flags, and
// their pixels unless made during the sequence), the frames (their count of calls, u32, and the
// output's hash, u64), the calls (fixed records; the frames' calls one after another), the
// corners, the indices, the update pixels and the last frame's output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/soft/SoftRaster.h"

namespace engine::backend::soft {

struct DrawList {
    // Largest output and picture side, and most pixels of one picture (the device's limit).
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;
    // Most pictures in one list (each costs more in memory than its smallest form in the file).
    static constexpr uint32_t kMaxTextures = 65536;
    // Most pixels of all the pictures made during a sequence together: they cost no bytes in
    // the file, only in a replay.
    static constexpr int64_t kMaxMadePixels = int64_t{1} << 26;
    // A larger file is refused before anything is read.
    static constexpr int64_t kMaxFileBytes = int64_t{1} << 30;

    struct Texture {
        // Its pixels when the sequence started; only its size when made during it.
        Picture picture;
        bool target = false;     // made to be drawn into
        bool madeLater = false;  // made by a Create call of the sequence
    };
    // Create and Destroy: a picture made or let go between the frames' draws; LowMemory: the
    // device lets go of its caches; Flush: everything sent is drawn (the end of a frame).
    enum class Op : uint8_t { Clear, SetClip, SetTarget, Draw, Update, Create, Destroy, LowMemory, Flush };
    struct Call {
        Op op = Op::Draw;
        uint32_t colour = 0;  // Clear: RGBA, red in the lowest byte
        // SetClip: whether there is one and its rectangle; Update: the rectangle written.
        bool clipped = false;
        ClipRect rect;
        // SetTarget (-1: the output), Draw (-1: none), Update, Create, Destroy.
        int texture = -1;
        Blend blend = Blend::Over;
        // Draw: corners and indices; Update: `count` pixels from `first` of `updates`.
        uint32_t first = 0, count = 0;
        uint32_t firstIndex = 0, indexCount = 0;
    };
    struct Frame {
        size_t firstCall = 0, callCount = 0;
        uint64_t hash = 0;  // frameHash of the output as the frame left it
    };

    int width = 0, height = 0;
    std::vector<Texture> textures;
    std::vector<Frame> frames;  // at least one; together they hold every call, in order
    std::vector<Call> calls;
    std::vector<Corner> corners;
    std::vector<int> indices;  // relative to the draw's first corner
    std::vector<uint32_t> updates;
    // The output as the last frame left it, when recorded (empty otherwise).
    std::vector<uint32_t> result;
};

// The hash a frame's output is checked by (the same on every byte order).
uint64_t frameHash(const uint32_t* pixels, size_t count);

std::string encodeDrawList(const DrawList& list);
// False with a reason in `error`; `out` is then unspecified.
bool decodeDrawList(const std::string& bytes, DrawList& out, std::string& error);
bool writeDrawList(const DrawList& list, const std::string& path, std::string& error);
bool readDrawList(const std::string& path, DrawList& out, std::string& error);

}  // namespace engine::backend::soft
