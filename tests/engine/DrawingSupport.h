#pragma once
// Fixture for pixel probes: a small headless frame with a running scene, plus helpers to
// make textures and compare colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/io/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"

namespace enginetest {

class DrawingTest : public ::testing::Test {
protected:
    static constexpr int kW = 100, kH = 100;

    void SetUp() override {
        director()->reset();
        backend = std::make_unique<engine::HeadlessBackend>(engine::Size(kW, kH));
        ASSERT_TRUE(backend->isReady());
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        scene = nullptr;
        director()->reset();
        backend.reset();
    }
    static engine::Director* director() { return engine::Director::getInstance(); }

    // Draws the scene once and reads the pixel at (x, y), origin bottom-left.
    engine::Color4B drawAndProbe(int x, int y) {
        backend->draw();
        return backend->pixelAt(x, y);
    }
    engine::Color4B probe(int x, int y) { return backend->pixelAt(x, y); }

public:

    // A w x h texture filled by fn(x, yFromTop) -> colour.
    template <class Fn>
    static engine::RefPtr<engine::Texture2D> texture(int w, int h, Fn fn) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                engine::Color4B c = fn(x, y);
                size_t i = (static_cast<size_t>(y) * w + x) * 4;
                px[i] = c.r; px[i + 1] = c.g; px[i + 2] = c.b; px[i + 3] = c.a;
            }
        return engine::Texture2D::createWithPixels(w, h, std::move(px));
    }
    static engine::RefPtr<engine::Texture2D> solid(int w, int h, engine::Color4B c) {
        return texture(w, h, [c](int, int) { return c; });
    }

protected:
    std::unique_ptr<engine::HeadlessBackend> backend;
    engine::RefPtr<engine::Scene> scene;
};

// Colour within `tol` per channel (blending rounds differently across rasterisers).
inline ::testing::AssertionResult near(engine::Color4B got, engine::Color4B want, int tol = 3) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
}

constexpr engine::Color4B kBlack{0, 0, 0, 255};

// Decodes a picture file anywhere on disk (screenshots land outside the resource root).
inline engine::RefPtr<engine::Image> decodeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return engine::Image::decode(bytes.data(), bytes.size());
}

}  // namespace enginetest
