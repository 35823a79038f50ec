/*
 * Byte-per-channel colour values that default to opaque white, with a product for tinting. White
 * leaves the other colour unchanged and black gives black.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Widens an RGB colour with a separate alpha; rgb() goes back and drops it.
    constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
    constexpr Color3B rgb() const { return {r, g, b}; }
};

// Component-wise product of two colours scaled to 0..255 (tinting, cascading).
constexpr uint8_t mul255(uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); }
// The 127 added in mul255 rounds to nearest: 128 * 128 = 16384, plus 127 is 16511, and / 255 gives
// 64. The products are computed as int, so they do not overflow a byte.
constexpr Color3B operator*(Color3B x, Color3B y) { return {mul255(x.r, y.r), mul255(x.g, y.g), mul255(x.b, y.b)}; }

}  // namespace engine
