#pragma once
// The picture decoder the platform backend supplies (engine/backend/sdl/SdlImageCodec.cpp).
// Image::decode checks the format and the size from the header before it calls this, so the
// codec is only handed PNG or JPEG data of an allowed size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::codec {

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;
    int height = 0;
};

// Reads the format and the picture size without decoding; false when the bytes are
// neither a PNG nor a JPEG or the header is cut off.
bool probeImage(const uint8_t* data, size_t size, ImageHeader* out);

// Decodes into 8-bit RGBA rows from the top; false with a reason when the data is malformed.
bool decodeImage(const uint8_t* data, size_t size, ImageFormat format, int* width, int* height,
                 std::vector<uint8_t>* rgba, std::string* error);

// Called by a thread that decoded pictures just before it ends: releases whatever the decoder
// keeps per thread (the platform library's error text), which would otherwise outlive it.
void releaseThreadState();

}  // namespace engine::codec
