#pragma once
// A picture decoded into memory: 8-bit RGBA, rows from the top.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Image : public Ref {
public:
    static constexpr int kMaxSide = 4096;

    // PNG or JPEG bytes. Malformed data or a side over kMaxSide gives null and a logged error.
    static RefPtr<Image> decode(const uint8_t* data, size_t size);
    // Reads and decodes a file by full path (see FileUtils::fullPathForFilename).
    static RefPtr<Image> loadFile(const std::string& fullPath);
    // The size of the picture in a file, from its header alone; false (nothing logged) when it
    // is unreadable, neither PNG nor JPEG, or outside 1 ... kMaxSide on a side.
    static bool probeFile(const std::string& fullPath, int* width, int* height);
    // An image of the given pixels (size must be width * height * 4).
    static RefPtr<Image> fromPixels(int width, int height, std::vector<uint8_t> rgba);
    // The image itself when neither side is over `maxSide`; otherwise a copy shrunk to fit
    // within it (aspect kept, each pixel the average of the area it covers, alpha-weighted so
    // that clear pixels lend no colour to the edges).
    static RefPtr<Image> shrunkToFit(Image* image, int maxSide);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<uint8_t>& getPixels() const { return rgba_; }
    // Hands the pixels over without a copy; the image is left without any.
    std::vector<uint8_t> takePixels() { return std::move(rgba_); }

    Image(int w, int h, std::vector<uint8_t> rgba) : width_(w), height_(h), rgba_(std::move(rgba)) {}

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace engine
