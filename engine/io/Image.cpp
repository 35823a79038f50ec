/*
 * Turns PNG and JPEG bytes into RGBA images and scales images down. Image::decode() reads format
 * and size from the header with codec::probeImage(), refuses sides out of range, then has
 * codec::decodeImage() produce the pixels and checks their size again. loadFile() and probeFile()
 * take their bytes from FileUtils, and probeFile() stops at the header. decode() and fromPixels()
 * let through only buffers of exactly width * height * 4 bytes, which shrunkToFit() relies on when
 * it indexes the source.
 */
#include "engine/io/Image.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace codec {

namespace {
// Big-endian, as PNG stores its numbers: 00 00 01 00 gives 256. The casts come before the shifts
// so that a high first byte does not run into the sign of an int. Callers check that four bytes
// are there.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool probePng(const uint8_t* d, size_t n, ImageHeader* out) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (n < 8 || std::memcmp(d, sig, 8) != 0) return false;
    // The first chunk must be IHDR: length 13, then width and height.
    if (n < 24 || be32(d + 8) != 13 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    // Width starts at 16, after 8 signature bytes, 4 of length and 4 of chunk type; height follows
    // at 20, hence the minimum of 24 bytes.
    uint32_t w = be32(d + 16), h = be32(d + 20);
    // Larger values would not fit the int fields. Zero passes here and is refused by the callers'
    // range checks.
    if (w > 0x7fffffff || h > 0x7fffffff) return false;
    *out = {ImageFormat::Png, static_cast<int>(w), static_cast<int>(h)};
    return true;
}

bool probeJpeg(const uint8_t* d, size_t n, ImageHeader* out) {
    if (n < 4 || d[0] != 0xff || d[1] != 0xd8) return false;
    size_t pos = 2;
    // Walks from marker to marker until a frame header gives the size, skipping the other segments
    // by their length.
    while (pos + 4 <= n) {
        if (d[pos] != 0xff) return false;
        uint8_t marker = d[pos + 1];
        if (marker == 0xff) {  // fill byte
            // Moves one byte only, so that the last 0xff of a run still pairs with the marker code
            // after it.
            ++pos;
            continue;
        }
        pos += 2;
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) continue;  // no length
        if (marker == 0xd9 || marker == 0xda) return false;  // image data before any frame header
        if (pos + 2 > n) return false;
        uint16_t len = be16(d + pos);
        // The length counts its own two bytes, so anything under 2 is malformed, and pos + len is
        // where the next marker starts.
        if (len < 2 || pos + len > n) return false;
        // Frame headers are 0xc0 to 0xcf, except 0xc4 (Huffman tables), 0xc8 (reserved) and 0xcc
        // (arithmetic coding conditions).
        bool isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (isFrame) {
            // Seven bytes cover the length (2), precision (1), height (2) and width (2); height
            // comes before width.
            if (len < 7) return false;
            *out = {ImageFormat::Jpeg, be16(d + pos + 5), be16(d + pos + 3)};
            return true;
        }
        pos += len;
    }
    return false;
}
}  // namespace

bool probeImage(const uint8_t* data, size_t size, ImageHeader* out) {
    if (!data) return false;
    return probePng(data, size, out) || probeJpeg(data, size, out);
}

}  // namespace codec

RefPtr<Image> Image::decode(const uint8_t* data, size_t size) {
    codec::ImageHeader header;
    if (!codec::probeImage(data, size, &header)) {
        ENGINE_LOG_ERROR("image: %zu bytes that are neither PNG nor JPEG", size);
        return nullptr;
    }
    // Refused before decoding, so a header that claims a huge picture costs no pixel memory.
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxSide || header.height > kMaxSide) {
        ENGINE_LOG_ERROR("image: %d x %d is outside 1 ... %d on a side", header.width, header.height, kMaxSide);
        return nullptr;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    if (!codec::decodeImage(data, size, header.format, &w, &h, &rgba, &error)) {
        ENGINE_LOG_ERROR("image: cannot decode %s data: %s", header.format == codec::ImageFormat::Png ? "PNG" : "JPEG",
                         error.c_str());
        return nullptr;
    }
    // The decoder has the last word on the size.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || rgba.size() != size_t(w) * size_t(h) * 4) {
        ENGINE_LOG_ERROR("image: decoded size %d x %d does not fit", w, h);
        return nullptr;
    }
    return makeRef<Image>(w, h, std::move(rgba));
}

RefPtr<Image> Image::loadFile(const std::string& path) {
    auto data = FileUtils::getInstance()->getDataFromFile(path);
    if (!data) {
        ENGINE_LOG_ERROR("image '%s' not found", path.c_str());
        return nullptr;
    }
    auto image = decode(data->data(), data->size());
    if (!image) ENGINE_LOG_ERROR("image '%s' could not be loaded", path.c_str());
    return image;
}

bool Image::probeFile(const std::string& path, int* width, int* height) {
    auto data = FileUtils::getInstance()->getDataFromFile(path);
    codec::ImageHeader header;
    if (!data || !codec::probeImage(data->data(), data->size(), &header)) return false;
    if (header.width <= 0 || header.height <= 0 || header.width > kMaxSide || header.height > kMaxSide) return false;
    *width = header.width;
    *height = header.height;
    return true;
}

RefPtr<Image> Image::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != size_t(width) * size_t(height) * 4) {
        ENGINE_LOG_ERROR("image: %d x %d pixels with %zu bytes do not fit", width, height, rgba.size());
        return nullptr;
    }
    return makeRef<Image>(width, height, std::move(rgba));
}

RefPtr<Image> Image::shrunkToFit(Image* image, int maxSide) {
    // Null comes back as null, and a maxSide of 0 or less means no limit.
    if (!image || maxSide <= 0) return image;
    int w = image->getWidth(), h = image->getHeight();
    if (w <= maxSide && h <= maxSide) return image;
    double scale = static_cast<double>(maxSide) / std::max(w, h);
    // The longer side sets the scale: 1000 x 500 with maxSide 256 becomes 256 x 128. The lower
    // bound keeps thin pictures alive: 4000 x 2 with maxSide 100 would round to a height of 0 and
    // gets 1.
    int nw = std::clamp(static_cast<int>(w * scale + 0.5), 1, maxSide);
    int nh = std::clamp(static_cast<int>(h * scale + 0.5), 1, maxSide);
    // The image must still have its pixels; after takePixels() there is nothing to index.
    const std::vector<uint8_t>& src = image->getPixels();
    std::vector<uint8_t> out(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
        // Source rows y0 up to but not including y1 feed this output row. Shrinking 5 rows to 2
        // gives rows 0-1 and 2-4: the blocks meet without gap or overlap. Columns work the same
        // way.
        int y0 = static_cast<int>(static_cast<int64_t>(y) * h / nh);
        int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * h / nh));
        for (int x = 0; x < nw; ++x) {
            int x0 = static_cast<int>(static_cast<int64_t>(x) * w / nw);
            int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * w / nw));
            // 64 bits are needed: a block may span millions of pixels, each adding up to 255 *
            // 255.
            uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* p = &src[(static_cast<size_t>(sy) * w + x0) * 4];
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    r += uint64_t(p[0]) * p[3];
                    g += uint64_t(p[1]) * p[3];
                    b += uint64_t(p[2]) * p[3];
                    a += p[3];
                }
            }
            uint8_t* q = &out[(static_cast<size_t>(y) * nw + x) * 4];
            uint64_t n = static_cast<uint64_t>(x1 - x0) * (y1 - y0);
            // A block that is wholly clear keeps the zeros the vector started with, which also
            // avoids dividing by zero.
            if (a > 0) {
                // Dividing by the summed alpha undoes the weighting, and a / 2 rounds to nearest.
                // One opaque red pixel beside a clear one stays at red 255.
                q[0] = static_cast<uint8_t>((r + a / 2) / a);
                q[1] = static_cast<uint8_t>((g + a / 2) / a);
                q[2] = static_cast<uint8_t>((b + a / 2) / a);
            }
            // Alpha is averaged over every pixel of the block, clear ones included: that same pair
            // gives (255 + 1) / 2 = 128.
            q[3] = static_cast<uint8_t>((a + n / 2) / n);
        }
    }
    return fromPixels(nw, nh, std::move(out));
}

}  // namespace engine
