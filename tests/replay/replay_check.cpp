// Replays every sequence of frames a run of the game recorded (--record-draws DIR) through our
// rasteriser on one thread and on four, and on a device that runs every draw and keeps nothing
// between frames (the game's leaves out what cannot be seen and keeps the bottom of the frame),
// and checks that each gives the frames the game drew:
// every frame's recorded hash, the last frame's recorded output and, where the script also
// took it, the screenshot NAME.png against that last frame.
//
//   replay_check DIR [EXPECTED_COUNT]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/sdl/DrawRecording.h"
#include "engine/io/Image.h"

namespace {

using engine::backend::DrawReplay;
using engine::backend::soft::DrawList;

// The first differing pixel, or -1.
long firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return -1;
}

std::vector<uint32_t> pixelsOf(const engine::Image& image) {
    const auto& rgba = image.getPixels();
    std::vector<uint32_t> out(rgba.size() / 4);
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = rgba[k * 4] | (rgba[k * 4 + 1] << 8) | (rgba[k * 4 + 2] << 16) | (uint32_t{rgba[k * 4 + 3]} << 24);
    return out;
}

bool check(const std::filesystem::path& file, int& shots) {
    const std::string name = file.stem().string();
    DrawList list;
    std::string error;
    if (!engine::backend::soft::readDrawList(file.string(), list, error)) {
        std::printf("%s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    if (list.result.empty()) {
        std::printf("%s: no output recorded\n", name.c_str());
        return false;
    }
    bool ok = true;
    struct Way {
        int threads;
        bool skipUnseen;
    };
    for (Way way : {Way{1, true}, Way{4, true}, Way{1, false}}) {
        DrawReplay replay(list, way.threads, true, way.skipUnseen);
        if (!replay.ready()) {
            std::printf("%s: %s\n", name.c_str(), replay.error().c_str());
            return false;
        }
        if (long at = replay.check(); at >= 0) {
            std::printf("%s: on %d thread(s)%s frame %ld of %zu differs from the game's\n", name.c_str(), way.threads,
                        way.skipUnseen ? "" : ", every draw run,", at + 1, list.frames.size());
            ok = false;
        }
    }
    std::filesystem::path png = file;
    png.replace_extension(".png");
    if (std::filesystem::exists(png)) {
        std::ifstream in(png, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto image = engine::Image::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        long at = image ? firstDifference(pixelsOf(*image), list.result) : 0;
        if (at >= 0) {
            std::printf("%s: the recorded output differs from %s at pixel %ld\n", name.c_str(),
                        png.filename().string().c_str(), at);
            ok = false;
        }
        ++shots;
    }
    std::printf("%s: %zu frames, %zu calls, %zu pictures: %s\n", name.c_str(), list.frames.size(), list.calls.size(),
                list.textures.size(),
                ok ? "identical" : "DIFFERENT");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: replay_check DIR [EXPECTED_COUNT]\n");
        return 2;
    }
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(argv[1], ec))
        if (e.path().extension() == ".draws") files.push_back(e.path());
    int failed = 0, shots = 0;
    for (const auto& f : files)
        if (!check(f, shots)) ++failed;
    const long expected = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1;
    std::printf("%zu sequences (%d compared with a screenshot), %d different\n", files.size(), shots, failed);
    if (static_cast<long>(files.size()) < expected) {
        std::printf("expected %ld sequences\n", expected);
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
