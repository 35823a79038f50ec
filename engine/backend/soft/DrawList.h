#pragma once
// A recorded frame: what the headless frame device was handed for one frame (the output's
// size, the pictures the frame uses as they were when it started, its calls in order), so that
// a frame of the game can be replayed outside it (bench/raster_replay_bench.cpp, the replay
// test). Files are read as hostile: every size and count is checked against limits and
// against the bytes that are really there, so a damaged file is an error, never a crash or an
// allocation larger than the file.
//
// The file, little-endian: the magic "TFDRAWS" and a version byte; the output's width and
// height, whether the frame's result follows, and the counts of pictures, calls, corners,
// indices and update pixels (u32 each); then the pictures (width, height, flags, their pixels),
// the calls (fixed records), the corners, the indices, the update pixels and the result.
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
    // A larger file is refused before anything is read.
    static constexpr int64_t kMaxFileBytes = int64_t{1} << 30;

    struct Texture {
        Picture picture;     // its pixels when the frame started
        bool target = false;  // made to be drawn into
    };
    enum class Op : uint8_t { Clear, SetClip, SetTarget, Draw, Update };
    struct Call {
        Op op = Op::Draw;
        uint32_t colour = 0;  // Clear: RGBA, red in the lowest byte
        // SetClip: whether there is one and its rectangle; Update: the rectangle written.
        bool clipped = false;
        ClipRect rect;
        int texture = -1;  // SetTarget (-1: the output), Draw (-1: none), Update
        Blend blend = Blend::Over;
        // Draw: corners and indices; Update: `count` pixels from `first` of `updates`.
        uint32_t first = 0, count = 0;
        uint32_t firstIndex = 0, indexCount = 0;
    };

    int width = 0, height = 0;
    std::vector<Texture> textures;
    std::vector<Call> calls;
    std::vector<Corner> corners;
    std::vector<int> indices;  // relative to the draw's first corner
    std::vector<uint32_t> updates;
    // The output as the frame left it, when recorded (empty otherwise).
    std::vector<uint32_t> result;
};

std::string encodeDrawList(const DrawList& list);
// False with a reason in `error`; `out` is then unspecified.
bool decodeDrawList(const std::string& bytes, DrawList& out, std::string& error);
bool writeDrawList(const DrawList& list, const std::string& path, std::string& error);
bool readDrawList(const std::string& path, DrawList& out, std::string& error);

}  // namespace engine::backend::soft
