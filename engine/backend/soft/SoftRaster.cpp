#include "engine/backend/soft/SoftRaster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels a loop where the processor has AVX2, chosen as the program runs (the build
// itself asks for SSE2 only).
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(TOOTHFAIRY_RASTER_NO_AVX2)
#define TOOTHFAIRY_RASTER_AVX2 1
#include <immintrin.h>
#endif

namespace engine::backend::soft {

namespace {

// Linear blend of two pixels, two channels at a time; f runs 0..256 (where there is no SSE2).
[[maybe_unused]] inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f) {
    // Two channels share a word with eight empty bits above each; 255 * 256 is 0xff00, so a
    // product never runs into its neighbour. Alpha and green are shifted down before multiplying,
    // so their result lands in place without a shift. For 200 and 100 with f 64: (200 * 192 + 100
    // * 64) >> 8 = 175.
    const uint32_t g = 256 - f;
    uint32_t rb = ((((a & 0xff00ffu) * g) + ((b & 0xff00ffu) * f)) >> 8) & 0xff00ffu;
    uint32_t ag = ((((a >> 8) & 0xff00ffu) * g) + (((b >> 8) & 0xff00ffu) * f)) & 0xff00ff00u;
    return rb | ag;
}

inline uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 0xffu; }

// The weights of a row pair: fy runs 0..255 from the upper row to the lower.
struct RowWeights {
#if defined(__SSE2__)
    __m128i upper, lower;
    explicit RowWeights(uint32_t fy)
        : upper(_mm_set1_epi16(static_cast<short>(256 - fy))), lower(_mm_set1_epi16(static_cast<short>(fy))) {}
#else
    uint32_t fy;
    explicit RowWeights(uint32_t f) : fy(f) {}
#endif
};

// Four texels weighed by their distance: fx runs 0..255 from the first texel to the next.
inline uint32_t bilinear(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t fx, const RowWeights& wy) {
#if defined(__SSE2__)
    // All four channels of two texels at once, 16 bits a channel: 255 * 256 still fits.
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t00)),
                                                       _mm_cvtsi32_si128(static_cast<int>(t10))), zero);
    __m128i bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(t01)),
                                                          _mm_cvtsi32_si128(static_cast<int>(t11))), zero);
    __m128i column =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy.upper), _mm_mullo_epi16(bottom, wy.lower)), 8);
    const short gx = static_cast<short>(256 - fx), hx = static_cast<short>(fx);
    column = _mm_mullo_epi16(column, _mm_set_epi16(hx, hx, hx, hx, gx, gx, gx, gx));
    column = _mm_srli_epi16(_mm_add_epi16(column, _mm_srli_si128(column, 8)), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(column, column)));
#else
    // Down each column first, then across, as the SSE2 path rounds.
    return mix(mix(t00, t01, wy.fy), mix(t10, t11, wy.fy), fx);
#endif
}

// Colour multiplying the texel: c * m / 255, with m + 1 so that 255 leaves it unchanged.
inline uint32_t modulate(uint32_t c, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    // 200 tinted by 127 gives (200 * 128) >> 8 = 100, and a tint of 0 gives 0 for every value up
    // to 255.
    return ((channel(c, 0) * (mr + 1)) >> 8) | (((channel(c, 8) * (mg + 1)) >> 8) << 8) |
           (((channel(c, 16) * (mb + 1)) >> 8) << 16) | (((channel(c, 24) * (ma + 1)) >> 8) << 24);
}
inline uint32_t modulateAlpha(uint32_t c, uint32_t ma) {
    return (c & 0xffffffu) | (((channel(c, 24) * (ma + 1)) >> 8) << 24);
}

// Source over destination, with colours not multiplied by alpha beforehand. Fully clear and fully
// opaque pixels skip the arithmetic and give exact results.
inline void over(uint32_t& d, uint32_t c) {
    const uint32_t sa = c >> 24;
    if (sa == 0) return;
    if (sa == 255) {
        d = c;
        return;
    }
    // Stretches alpha from 0..255 to 0..256, so that the shares add up to 256 and a shift replaces
    // the division: alpha 128 gives f 129 and g 127, and 200 over 100 becomes (25800 + 12700) >> 8
    // = 150.
    const uint32_t f = sa + (sa >> 7), g = 256 - f, dv = d;
#if defined(__SSE2__)
    // out = (src * f + dst * g) / 256 on the colours.
    const __m128i zero = _mm_setzero_si128();
    const __m128i src = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), zero);
    const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dv)), zero);
    const short fs = static_cast<short>(f), gs = static_cast<short>(g);
    __m128i sum = _mm_add_epi16(_mm_mullo_epi16(src, _mm_set1_epi16(fs)), _mm_mullo_epi16(dst, _mm_set1_epi16(gs)));
    sum = _mm_srli_epi16(sum, 8);
    const uint32_t colour = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum))) & 0xffffffu;
#else
    uint32_t rb = ((((c & 0xff00ffu) * f) + ((dv & 0xff00ffu) * g)) >> 8) & 0xff00ffu;
    uint32_t gg = (((channel(c, 8) * f) + (channel(dv, 8) * g)) >> 8) & 0xffu;
    const uint32_t colour = rb | (gg << 8);
#endif
    // Alpha exactly: over an opaque target it stays opaque.
    const uint32_t x = channel(dv, 24) * (255 - sa);
    // Adding 1 and x >> 8 before the shift divides x by 255 without a division. Alpha 100 over
    // 255: x = 255 * 155 = 39525, (39525 + 1 + 154) >> 8 = 155, and 100 + 155 = 255.
    d = colour | ((sa + ((x + 1 + (x >> 8)) >> 8)) << 24);
}

// Adds the colour weighted by its alpha and stops each channel at 255; the target's alpha stays as
// it is.
inline void add(uint32_t& d, uint32_t c) {
    const uint32_t sa = c >> 24;
    if (sa == 0) return;
    const uint32_t f = sa + (sa >> 7), dv = d;
    uint32_t rb = (((c & 0xff00ffu) * f) >> 8) & 0xff00ffu;
    uint32_t gg = ((channel(c, 8) * f) >> 8);
    uint32_t sum = (dv & 0xff00ffu) + rb;
    // Red and blue are added in one word, so an overflow shows in the bit above each. Taking carry
    // >> 8 from carry turns that bit into 0xff below it: 200 + 100 = 0x12c, carry 0x100, fill
    // 0xff, result 255.
    uint32_t carry = sum & 0x1000100u;
    sum = (sum | (carry - (carry >> 8))) & 0xff00ffu;
    uint32_t g = std::min<uint32_t>(channel(dv, 8) + gg, 255);
    d = sum | (g << 8) | (dv & 0xff000000u);
}

// Sample, Tint and Blend are template arguments of the loops below, so each combination gets a
// loop without these tests inside.
enum class Sample { Plain, Nearest, Bilinear };
enum class Tint { None, AlphaOnly, Uniform, Varying };

// What stays the same over one triangle.
struct Setup {
    const Picture* texture = nullptr;
    // Attributes at the pixel centre (x, y): a0 + dx * x + dy * y, in the units the loop uses.
    double s0, sdx, sdy, t0, tdx, tdy;               // texel coordinates, 16.16
    double c0[4], cdx[4], cdy[4];                     // colour channels, 8.16
    uint32_t tint[4];                                 // a uniform colour
    uint32_t plainColour;                             // untextured, uniform
    uint32_t ds = 0, dt = 0, dc[4] = {0, 0, 0, 0};    // the steps along a row, fixed point
};

// Fixed-point values are stepped as unsigned (wrapping, never undefined); a triangle whose
// values could leave the picture is drawn with clamping, so a wrapped value only picks an edge
// texel or colour.
inline uint32_t fixed(double v) {
    if (std::isnan(v)) return 0;
    v = std::clamp(v, -1073741824.0, 1073741824.0);
    // Rounded half away from zero, as lround does, without its library call (a few a span):
    // v less its whole part is exact at this size.
    const int64_t whole = static_cast<int64_t>(v);
    const double rest = v - static_cast<double>(whole);
    return static_cast<uint32_t>(static_cast<int32_t>(whole + (rest >= 0.5) - (rest <= -0.5)));
}

// Tints the sampled colour and puts it down; the colour steps of a varying tint move on.
template <Sample S, Tint T, Blend B>
inline void put(uint32_t& d, uint32_t colour, const Setup& st, const uint32_t* c) {
    // An untextured uniform fill needs no tint here, since st.plainColour holds its final colour.
    if constexpr (S != Sample::Plain) {
        if constexpr (T == Tint::AlphaOnly) colour = modulateAlpha(colour, st.tint[3]);
        if constexpr (T == Tint::Uniform) colour = modulate(colour, st.tint[0], st.tint[1], st.tint[2], st.tint[3]);
    }
    if constexpr (T == Tint::Varying) {
        // The steps are rounded, so a channel can end slightly outside its corners' range;
        // clamping keeps it within a byte before packing.
        auto ch = [](uint32_t v) { return static_cast<uint32_t>(std::clamp(static_cast<int32_t>(v) >> 16, 0, 255)); };
        if constexpr (S == Sample::Plain)
            colour = ch(c[0]) | (ch(c[1]) << 8) | (ch(c[2]) << 16) | (ch(c[3]) << 24);
        else
            colour = modulate(colour, ch(c[0]), ch(c[1]), ch(c[2]), ch(c[3]));
    }
    if constexpr (B == Blend::Copy) d = colour;
    if constexpr (B == Blend::Over) over(d, colour);
    if constexpr (B == Blend::Additive) add(d, colour);
}

template <Tint T>
inline void stepTint(uint32_t* c, const uint32_t* dc) {
    if constexpr (T == Tint::Varying)
        for (int k = 0; k < 4; ++k) c[k] += dc[k];
}

// Pixels of [x0, x1) at which s (starting at x0, stepped by ds) lies in [lo, hi]: [first, end).
inline void runWhere(int x0, int x1, uint32_t s, uint32_t ds, int64_t lo, int64_t hi, int& first, int& end) {
    const int64_t s0 = static_cast<int32_t>(s), d = static_cast<int32_t>(ds);
    int64_t a = x0, b = x1;  // [a, b)
    auto ceilDiv = [](int64_t n, int64_t q) { return n / q + ((n % q != 0) && ((n < 0) == (q < 0))); };
    auto floorDiv = [](int64_t n, int64_t q) { return n / q - ((n % q != 0) && ((n < 0) != (q < 0))); };
    if (hi < lo) {
        first = end = x0;
        return;
    }
    // Both ends inside (most spans): every pixel is, with no division.
    if (b > a) {
        const int64_t last = s0 + d * (b - 1 - a);
        if (s0 >= lo && s0 <= hi && last >= lo && last <= hi) {
            first = x0;
            end = x1;
            return;
        }
    }
    if (d == 0) {
        if (s0 < lo || s0 > hi) a = b;
    } else if (d == 0x10000) {
        // One texel a pixel (a picture at its own size): the divisions are shifts.
        a = std::max(a, x0 - ((s0 - lo) >> 16));
        b = std::min(b, x0 + ((hi - s0) >> 16) + 1);
    } else if (d > 0) {
        a = std::max(a, x0 + ceilDiv(lo - s0, d));
        b = std::min(b, x0 + floorDiv(hi - s0, d) + 1);
    } else {
        a = std::max(a, x0 + ceilDiv(s0 - hi, -d));
        b = std::min(b, x0 + floorDiv(s0 - lo, -d) + 1);
    }
    first = static_cast<int>(std::clamp<int64_t>(a, x0, x1));
    end = static_cast<int>(std::clamp<int64_t>(b, first, x1));
}

// Pixels for which s keeps its texel and the next `reach` ones inside [0, width).
inline void insideRun(int x0, int x1, uint32_t s, uint32_t ds, int width, int reach, int& first, int& end) {
    runWhere(x0, x1, s, ds, 0, (static_cast<int64_t>(width - reach) << 16) - 1, first, end);
}

#if defined(__SSE2__)
// The intrinsics the wide loops (SoftRasterWide.inc) use, at one register width. A 256-bit
// register works within its two 128-bit halves, so the eight-pixel loops hold pixels k and
// k + 4 side by side where the four-pixel ones hold pixel k; `steps`, `columnPairs`,
// and `widenPair` put pixels in and out of that order.
struct Lanes4 {
    using Reg = __m128i;
    static constexpr int kPixels = 4;
    // mask8 bits of the pixels' alpha bytes; of the alpha lanes of widened texels.
    static constexpr unsigned kAlphaBytes = 0x8888u, kAlphaWords = 0xc0c0u;
    static Reg load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void store(void* p, Reg v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    static Reg zero() { return _mm_setzero_si128(); }
    static Reg set8(int v) { return _mm_set1_epi8(static_cast<char>(v)); }
    static Reg set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static Reg set32(int v) { return _mm_set1_epi32(v); }
    static Reg andv(Reg a, Reg b) { return _mm_and_si128(a, b); }
    static Reg orv(Reg a, Reg b) { return _mm_or_si128(a, b); }
    static Reg andnot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }
    static Reg add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
    static Reg mullo16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
    static Reg add32(Reg a, Reg b) { return _mm_add_epi32(a, b); }
    static Reg sub32(Reg a, Reg b) { return _mm_sub_epi32(a, b); }
    static Reg addsU8(Reg a, Reg b) { return _mm_adds_epu8(a, b); }
    template <int N>
    static Reg srl16(Reg v) { return _mm_srli_epi16(v, N); }
    template <int N>
    static Reg sll16(Reg v) { return _mm_slli_epi16(v, N); }
    template <int N>
    static Reg srl32(Reg v) { return _mm_srli_epi32(v, N); }
    template <int N>
    static Reg sll32(Reg v) { return _mm_slli_epi32(v, N); }
    template <int Imm>
    static Reg shuffle32(Reg v) { return _mm_shuffle_epi32(v, Imm); }
    static Reg eq8(Reg a, Reg b) { return _mm_cmpeq_epi8(a, b); }
    static Reg eq16(Reg a, Reg b) { return _mm_cmpeq_epi16(a, b); }
    static unsigned mask8(Reg v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
    static Reg packus16(Reg a, Reg b) { return _mm_packus_epi16(a, b); }
    static Reg lo16(Reg a, Reg b) { return _mm_unpacklo_epi16(a, b); }
    static Reg hi16(Reg a, Reg b) { return _mm_unpackhi_epi16(a, b); }
    static Reg lo32(Reg a, Reg b) { return _mm_unpacklo_epi32(a, b); }
    static Reg hi32(Reg a, Reg b) { return _mm_unpackhi_epi32(a, b); }
    static Reg lo64(Reg a, Reg b) { return _mm_unpacklo_epi64(a, b); }
    static Reg hi64(Reg a, Reg b) { return _mm_unpackhi_epi64(a, b); }
    // s + k ds in the lane of pixel k.
    static Reg steps(uint32_t s, uint32_t ds) {
        return _mm_set_epi32(static_cast<int>(s + 3 * ds), static_cast<int>(s + 2 * ds), static_cast<int>(s + ds),
                             static_cast<int>(s));
    }
    // m + 1 of each channel of the tint, for the 16-bit lanes of two widened texels.
    static Reg tint16(const uint32_t* m) {
        const short r = static_cast<short>(m[0] + 1), g = static_cast<short>(m[1] + 1),
                    b = static_cast<short>(m[2] + 1), a = static_cast<short>(m[3] + 1);
        return _mm_set_epi16(a, b, g, r, a, b, g, r);
    }
    // The two columns weighed down under the pixel at s, counted from the first column's start.
    static Reg columnPairs(const uint16_t* columns, uint32_t s, uint32_t) {
        return load(reinterpret_cast<const uint64_t*>(columns) + (s >> 16));  // a column is eight bytes
    }
    // A register of texels at p in 16-bit lanes: its first half, its second.
    static void widen(const uint32_t* p, Reg& first, Reg& second) {
        const Reg v = load(p);
        first = _mm_unpacklo_epi8(v, _mm_setzero_si128());
        second = _mm_unpackhi_epi8(v, _mm_setzero_si128());
    }
    // Pixel k's texel pair (the low eight bytes of pairs[k]) in 16-bit lanes.
    static Reg widenPair(const __m128i* pairs, int k) { return _mm_unpacklo_epi8(pairs[k], _mm_setzero_si128()); }
};

namespace wide {
using V = Lanes4;
#include "engine/backend/soft/SoftRasterWide.inc"
}  // namespace wide
#endif

#if defined(TOOTHFAIRY_RASTER_AVX2)
inline bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#pragma GCC push_options
#pragma GCC target("avx2")
struct Lanes8 {
    using Reg = __m256i;
    static constexpr int kPixels = 8;
    static constexpr unsigned kAlphaBytes = 0x88888888u, kAlphaWords = 0xc0c0c0c0u;
    static Reg load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    static void store(void* p, Reg v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    static Reg zero() { return _mm256_setzero_si256(); }
    static Reg set8(int v) { return _mm256_set1_epi8(static_cast<char>(v)); }
    static Reg set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static Reg set32(int v) { return _mm256_set1_epi32(v); }
    static Reg andv(Reg a, Reg b) { return _mm256_and_si256(a, b); }
    static Reg orv(Reg a, Reg b) { return _mm256_or_si256(a, b); }
    static Reg andnot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
    static Reg add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
    static Reg sub16(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
    static Reg mullo16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
    static Reg add32(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
    static Reg sub32(Reg a, Reg b) { return _mm256_sub_epi32(a, b); }
    static Reg addsU8(Reg a, Reg b) { return _mm256_adds_epu8(a, b); }
    template <int N>
    static Reg srl16(Reg v) { return _mm256_srli_epi16(v, N); }
    template <int N>
    static Reg sll16(Reg v) { return _mm256_slli_epi16(v, N); }
    template <int N>
    static Reg srl32(Reg v) { return _mm256_srli_epi32(v, N); }
    template <int N>
    static Reg sll32(Reg v) { return _mm256_slli_epi32(v, N); }
    template <int Imm>
    static Reg shuffle32(Reg v) { return _mm256_shuffle_epi32(v, Imm); }
    static Reg eq8(Reg a, Reg b) { return _mm256_cmpeq_epi8(a, b); }
    static Reg eq16(Reg a, Reg b) { return _mm256_cmpeq_epi16(a, b); }
    static unsigned mask8(Reg v) { return static_cast<unsigned>(_mm256_movemask_epi8(v)); }
    static Reg packus16(Reg a, Reg b) { return _mm256_packus_epi16(a, b); }
    static Reg lo16(Reg a, Reg b) { return _mm256_unpacklo_epi16(a, b); }
    static Reg hi16(Reg a, Reg b) { return _mm256_unpackhi_epi16(a, b); }
    static Reg lo32(Reg a, Reg b) { return _mm256_unpacklo_epi32(a, b); }
    static Reg hi32(Reg a, Reg b) { return _mm256_unpackhi_epi32(a, b); }
    static Reg lo64(Reg a, Reg b) { return _mm256_unpacklo_epi64(a, b); }
    static Reg hi64(Reg a, Reg b) { return _mm256_unpackhi_epi64(a, b); }
    // Pixels 0-3 in the lower half, 4-7 in the upper, as pack and unpack keep them.
    static Reg steps(uint32_t s, uint32_t ds) {
        return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(s)),
                                _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                   _mm256_set1_epi32(static_cast<int>(ds))));
    }
    static Reg tint16(const uint32_t* m) { return _mm256_broadcastsi128_si256(Lanes4::tint16(m)); }
    // The columns under the pixels at s and s + 4 ds, in the two halves.
    static Reg columnPairs(const uint16_t* columns, uint32_t s, uint32_t ds) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(Lanes4::columnPairs(columns, s, ds)),
                                       Lanes4::columnPairs(columns, s + 4 * ds, ds), 1);
    }
    // Widened from halves (unpacking a whole register would work within its halves).
    static void widen(const uint32_t* p, Reg& first, Reg& second) {
        first = _mm256_cvtepu8_epi16(Lanes4::load(p));
        second = _mm256_cvtepu8_epi16(Lanes4::load(p + 4));
    }
    // Pixel k's texel pair in the lower half, pixel k + 4's in the upper.
    static Reg widenPair(const __m128i* pairs, int k) {
        return _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pairs[k], pairs[k + 4]));
    }
};

namespace wide8 {
using V = Lanes8;
#include "engine/backend/soft/SoftRasterWide.inc"
}  // namespace wide8
#pragma GCC pop_options
#endif

// A span along which the texture row does not change (the picture is not turned): the rows
// and their weights are worked out once.
template <Sample S, Tint T, Blend B, bool Clamp>
void fillUprightRun(uint32_t* row, int x0, int x1, uint32_t s, uint32_t ds, const uint32_t* r0, const uint32_t* r1,
                    const RowWeights& wy, uint32_t* c, const uint32_t* dc, const Setup& st) {
    const int w = st.texture->width;
    for (int x = x0; x < x1; ++x, s += ds, stepTint<T>(c, dc)) {
        int i = static_cast<int32_t>(s) >> 16;
        if constexpr (S == Sample::Nearest) {
            if constexpr (Clamp) i = std::clamp(i, 0, w - 1);
            put<S, T, B>(row[x], r0[i], st, c);
        } else {
            int i1 = i + 1;
            if constexpr (Clamp) {
                i = std::clamp(i, 0, w - 1);
                i1 = std::clamp(i1, 0, w - 1);
            }
            const uint32_t t00 = r0[i], t10 = r0[i1], t01 = r1[i], t11 = r1[i1];
            // Clear all round: blending it changes nothing (pictures are mostly clear around).
            if constexpr (B != Blend::Copy)
                if (((t00 | t10 | t01 | t11) >> 24) == 0) continue;
            put<S, T, B>(row[x], bilinear(t00, t10, t01, t11, (s >> 8) & 0xffu, wy), st, c);
        }
    }
}

#if defined(__SSE2__)
// An upright picture at its own size (buttons, characters, pop-ups), no edge in reach: a
// register of texels a loop, read in one load where they lie side by side.
template <Tint T, Blend B>
void fillUprightNearestRun(uint32_t* row, int x0, int x1, uint32_t s, uint32_t ds, const uint32_t* r0,
                           const Setup& st) {
    int x = x0;
    if (ds == 0x10000u) {
        const uint32_t* texels = r0 + (static_cast<int32_t>(s) >> 16) - x0;
#if defined(TOOTHFAIRY_RASTER_AVX2)
        if (hasAvx2()) x += wide8::fillTexels<T, B>(row + x, texels + x, x1 - x, st);
#endif
        x += wide::fillTexels<T, B>(row + x, texels + x, x1 - x, st);
        s += ds * static_cast<uint32_t>(x - x0);
    } else {
        // Mirrored, or a hair off one texel a pixel: gathered one by one.
        const wide::TintLanes tint = wide::tintLanes(st);
        for (; x + 4 <= x1; x += 4, s += 4 * ds) {
            const uint32_t a = r0[static_cast<int32_t>(s) >> 16], b = r0[static_cast<int32_t>(s + ds) >> 16],
                           c = r0[static_cast<int32_t>(s + 2 * ds) >> 16], d = r0[static_cast<int32_t>(s + 3 * ds) >> 16];
            wide::putTexels<T, B>(row + x,
                                  _mm_set_epi32(static_cast<int>(d), static_cast<int>(c), static_cast<int>(b),
                                                static_cast<int>(a)),
                                  tint);
        }
    }
    uint32_t none[4] = {0, 0, 0, 0};
    for (; x < x1; ++x, s += ds) put<Sample::Nearest, T, B>(row[x], r0[static_cast<int32_t>(s) >> 16], st, none);
}

// The busiest run of all (an upright picture drawn scaled, copied or blended over, no
// edge in reach): the sampled colour stays in 16-bit lanes through tint and blending, a
// register of pixels a loop.
template <Tint T, Blend B>
void fillUprightBilinearRun(uint32_t* row, int x0, int x1, uint32_t s, uint32_t ds, const uint32_t* r0,
                            const uint32_t* r1, const RowWeights& wy, const Setup& st) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint = Lanes4::tint16(st.tint);
    // All sixteen texels opaque and the tint's alpha full: the sampled colour is opaque, and
    // over() puts it down as it is.
    const bool opaqueTint = T == Tint::None || (T == Tint::Uniform && st.tint[3] == 255);
    const uint32_t fy = static_cast<uint32_t>(_mm_extract_epi16(wy.lower, 0));
    int x = x0;
    if (ds <= 0x20000u) {
        // At most two texels a pixel: each texel column under the span is weighed down once,
        // into 16-bit lanes, and each pixel weighs its pair across from there.
        constexpr int kPixels = 256;
        alignas(32) uint16_t columns[(2 * kPixels + 8) * 4];
        while (x + 4 <= x1) {
            const int n = std::min(kPixels, (x1 - x) & ~3);
            const int first = static_cast<int32_t>(s) >> 16;
            const int last = (static_cast<int32_t>(s + static_cast<uint32_t>(n - 1) * ds) >> 16) + 1;
            int i = first;
#if defined(TOOTHFAIRY_RASTER_AVX2)
            if (hasAvx2()) i = wide8::weighDown(columns, r0, r1, i, last, fy);
#endif
            i = wide::weighDown(columns + 4 * (i - first), r0, r1, i, last, fy);
            for (uint16_t* out = columns + 4 * (i - first); i <= last; ++i, out += 4) {
                const __m128i top = _mm_cvtsi32_si128(static_cast<int>(r0[i]));
                const __m128i bottom = _mm_cvtsi32_si128(static_cast<int>(r1[i]));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                                 wide::down(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero), wy.upper,
                                            wy.lower));
            }
            const int end = x + n;
#if defined(TOOTHFAIRY_RASTER_AVX2)
            if (hasAvx2()) x = wide8::weighAcross<T, B>(row, x, end, s, ds, columns, first, opaqueTint, st);
#endif
            x = wide::weighAcross<T, B>(row, x, end, s, ds, columns, first, opaqueTint, st);
        }
    }
    // More than two texels a pixel: each pixel's two texel pairs read as two 8-byte loads.
    auto pairs = [](const uint32_t* r, int a, int b) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + a)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + b)));
    };
    __m128i sv = Lanes4::steps(s, ds);
    const __m128i step = _mm_set1_epi32(static_cast<int>(4 * ds));
    for (; x + 4 <= x1; x += 4, s += 4 * ds, sv = _mm_add_epi32(sv, step)) {
        const int i0 = static_cast<int32_t>(s) >> 16, i1 = static_cast<int32_t>(s + ds) >> 16,
                  i2 = static_cast<int32_t>(s + 2 * ds) >> 16, i3 = static_cast<int32_t>(s + 3 * ds) >> 16;
        const __m128i top01 = pairs(r0, i0, i1), top23 = pairs(r0, i2, i3);
        const __m128i bottom01 = pairs(r1, i0, i1), bottom23 = pairs(r1, i2, i3);
        bool opaque = false;
        if constexpr (B != Blend::Copy) {
            // All clear: blending them changes nothing.
            if (wide::allClear(_mm_or_si128(_mm_or_si128(top01, top23), _mm_or_si128(bottom01, bottom23)))) continue;
            if constexpr (B == Blend::Over)
                opaque = opaqueTint &&
                         wide::allOpaque(_mm_and_si128(_mm_and_si128(top01, top23), _mm_and_si128(bottom01, bottom23)));
        }
        __m128i w[4];
        wide::pixelWeights(sv, w);
        auto column = [&](__m128i top, __m128i bottom, __m128i wk) {
            return _mm_mullo_epi16(wide::down(top, bottom, wy.upper, wy.lower), wk);
        };
        wide::finish<T, B>(row + x,
                           wide::across(column(_mm_unpacklo_epi8(top01, zero), _mm_unpacklo_epi8(bottom01, zero), w[0]),
                                        column(_mm_unpackhi_epi8(top01, zero), _mm_unpackhi_epi8(bottom01, zero), w[1])),
                           wide::across(column(_mm_unpacklo_epi8(top23, zero), _mm_unpacklo_epi8(bottom23, zero), w[2]),
                                        column(_mm_unpackhi_epi8(top23, zero), _mm_unpackhi_epi8(bottom23, zero), w[3])),
                           tint, opaque);
    }
    for (; x < x1; ++x, s += ds) {
        const int i = static_cast<int32_t>(s) >> 16;
        uint64_t upper, lower;
        std::memcpy(&upper, r0 + i, 8);
        std::memcpy(&lower, r1 + i, 8);
        if constexpr (B != Blend::Copy)
            if (((upper | lower) & 0xff000000ff000000ull) == 0) continue;  // clear all round
        const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&upper)), zero);
        const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&lower)), zero);
        __m128i column =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, wy.upper), _mm_mullo_epi16(bottom, wy.lower)), 8);
        const short fx = static_cast<short>((s >> 8) & 0xffu), gx = static_cast<short>(256 - fx);
        column = _mm_mullo_epi16(column, _mm_set_epi16(fx, fx, fx, fx, gx, gx, gx, gx));
        column = _mm_srli_epi16(_mm_add_epi16(column, _mm_srli_si128(column, 8)), 8);
        if constexpr (T != Tint::None) column = _mm_srli_epi16(_mm_mullo_epi16(column, tint), 8);
        if constexpr (B == Blend::Copy) {
            row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(column, column)));
        } else if constexpr (B == Blend::Additive) {
            add(row[x], static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(column, column))));
        } else {
            const uint32_t sa = static_cast<uint32_t>(_mm_extract_epi16(column, 3));
            if (sa == 0) continue;
            if (sa == 255) {
                row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(column, column)));
                continue;
            }
            const uint32_t dv = row[x], f = sa + (sa >> 7), g = 256 - f;
            const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dv)), zero);
            __m128i sum = _mm_add_epi16(_mm_mullo_epi16(column, _mm_set1_epi16(static_cast<short>(f))),
                                        _mm_mullo_epi16(dst, _mm_set1_epi16(static_cast<short>(g))));
            sum = _mm_srli_epi16(sum, 8);
            const uint32_t colour = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum))) & 0xffffffu;
            const uint32_t a = channel(dv, 24) * (255 - sa);
            row[x] = colour | ((sa + ((a + 1 + (a >> 8)) >> 8)) << 24);
        }
    }
}
#endif

#if defined(__SSE2__)
// A turned picture, sampled bilinearly, a register of pixels a group: fills whole groups from
// x0 and returns where it stopped, s and t stepped to there.
template <Tint T, Blend B, bool Clamp>
int fillTurnedBilinearGroups(uint32_t* row, int x0, int x1, uint32_t& s, uint32_t ds, uint32_t& t, uint32_t dt,
                             const Setup& st) {
#if defined(TOOTHFAIRY_RASTER_AVX2)
    if (hasAvx2()) x0 = wide8::turnedGroups<T, B, Clamp>(row, x0, x1, s, ds, t, dt, st);
#endif
    return wide::turnedGroups<T, B, Clamp>(row, x0, x1, s, ds, t, dt, st);
}
#endif

// The run with no edge in reach, on the fast path where there is one.
template <Sample S, Tint T, Blend B>
void fillUprightInside(uint32_t* row, int x0, int x1, uint32_t s, uint32_t ds, const uint32_t* r0,
                       const uint32_t* r1, const RowWeights& wy, uint32_t* c, const uint32_t* dc, const Setup& st) {
    if constexpr (S == Sample::Nearest && T == Tint::None && B == Blend::Copy) {
        // An opaque picture at its own size: its row, as it is.
        if (ds == 0x10000u) {
            if (x1 > x0)
                std::memcpy(row + x0, r0 + (static_cast<int32_t>(s) >> 16), static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
            return;
        }
    }
#if defined(__SSE2__)
    if constexpr (S == Sample::Nearest && T != Tint::Varying) {
        fillUprightNearestRun<T, B>(row, x0, x1, s, ds, r0, st);
        return;
    }
    if constexpr (S == Sample::Bilinear && T != Tint::Varying) {
        fillUprightBilinearRun<T, B>(row, x0, x1, s, ds, r0, r1, wy, st);
        return;
    }
#endif
    fillUprightRun<S, T, B, false>(row, x0, x1, s, ds, r0, r1, wy, c, dc, st);
}

template <Sample S, Tint T, Blend B, bool Clamp>
void fillUprightSpan(uint32_t* row, int x0, int x1, uint32_t s, uint32_t ds, uint32_t t, uint32_t* c,
                     const uint32_t* dc, const Setup& st) {
    const Picture& tex = *st.texture;
    const int w = tex.width, h = tex.height;
    // The nearest texel reads one row; bilinear sampling the next one too.
    int j = static_cast<int32_t>(t) >> 16, j1 = S == Sample::Bilinear ? j + 1 : j;
    if constexpr (Clamp) {
        j = std::clamp(j, 0, h - 1);
        j1 = std::clamp(j1, 0, h - 1);
    }
    if constexpr (B != Blend::Copy) {
        // Blending a clear texel changes nothing: only the pixels that sample the rows'
        // shown columns are visited (with clamping, the edge columns reach beyond the edge).
        if (!tex.shownFirst.empty()) {
            const int lo = std::min(tex.shownFirst[static_cast<size_t>(j)], tex.shownFirst[static_cast<size_t>(j1)]);
            const int hi = std::max(tex.shownEnd[static_cast<size_t>(j)], tex.shownEnd[static_cast<size_t>(j1)]);
            if (lo >= hi) return;
            const int reach = S == Sample::Bilinear ? 1 : 0;
            const int64_t far = int64_t{1} << 60;
            const int64_t sLo = lo == 0 ? -far : static_cast<int64_t>(lo - reach) << 16;
            const int64_t sHi = hi == w ? far : (static_cast<int64_t>(hi - 1) << 16) + 0xffff;
            int first = x0, end = x0;
            runWhere(x0, x1, s, ds, sLo, sHi, first, end);
            const uint32_t skipped = static_cast<uint32_t>(first - x0);
            if constexpr (T == Tint::Varying)
                for (int k = 0; k < 4; ++k) c[k] += dc[k] * skipped;
            s += ds * skipped;
            x0 = first;
            x1 = end;
            if (x0 >= x1) return;
        }
    }
    const uint32_t* r0 = tex.pixels.data() + static_cast<size_t>(j) * static_cast<size_t>(w);
    const uint32_t* r1 = tex.pixels.data() + static_cast<size_t>(j1) * static_cast<size_t>(w);
    const RowWeights wy((t >> 8) & 0xffu);
    if constexpr (!Clamp) {
        fillUprightInside<S, T, B>(row, x0, x1, s, ds, r0, r1, wy, c, dc, st);
    } else {
        // Only the ends of a span reach past the picture's edge: the middle goes unclamped.
        int first = x0, end = x0;
        insideRun(x0, x1, s, ds, w, S == Sample::Bilinear ? 1 : 0, first, end);
        fillUprightRun<S, T, B, true>(row, x0, first, s, ds, r0, r1, wy, c, dc, st);
        // A varying tint's colours were stepped along by the runs themselves.
        s += ds * static_cast<uint32_t>(first - x0);
        fillUprightInside<S, T, B>(row, first, end, s, ds, r0, r1, wy, c, dc, st);
        s += ds * static_cast<uint32_t>(end - first);
        fillUprightRun<S, T, B, true>(row, end, x1, s, ds, r0, r1, wy, c, dc, st);
    }
}

// A turned picture's span, one pixel a loop; s, t (and a varying tint's colours) stepped to
// its end.
template <Sample S, Tint T, Blend B, bool Clamp>
void fillTurnedRun(uint32_t* row, int x0, int x1, uint32_t& sAt, uint32_t ds, uint32_t& tAt, uint32_t dt, uint32_t* c,
                   const uint32_t* dc, const Setup& st) {
    // Copies kept in registers: as far as the compiler knows, sAt and tAt might be pixels of the row.
    uint32_t s = sAt, t = tAt;
    const Picture& tex = *st.texture;
    const int w = tex.width, h = tex.height;
    const uint32_t* texels = tex.pixels.data();
    for (int x = x0; x < x1; ++x, s += ds, t += dt, stepTint<T>(c, dc)) {
        int i = static_cast<int32_t>(s) >> 16, j = static_cast<int32_t>(t) >> 16;
        if constexpr (S == Sample::Nearest) {
            if constexpr (Clamp) {
                i = std::clamp(i, 0, w - 1);
                j = std::clamp(j, 0, h - 1);
            }
            put<S, T, B>(row[x], texels[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)],
                         st, c);
        } else {
            int i1 = i + 1, j1 = j + 1;
            if constexpr (Clamp) {
                i = std::clamp(i, 0, w - 1);
                i1 = std::clamp(i1, 0, w - 1);
                j = std::clamp(j, 0, h - 1);
                j1 = std::clamp(j1, 0, h - 1);
            }
            const uint32_t* r0 = texels + static_cast<size_t>(j) * static_cast<size_t>(w);
            const uint32_t* r1 = texels + static_cast<size_t>(j1) * static_cast<size_t>(w);
            const uint32_t t00 = r0[i], t10 = r0[i1], t01 = r1[i], t11 = r1[i1];
            if constexpr (B != Blend::Copy)
                if (((t00 | t10 | t01 | t11) >> 24) == 0) continue;
            put<S, T, B>(row[x], bilinear(t00, t10, t01, t11, (s >> 8) & 0xffu, RowWeights((t >> 8) & 0xffu)), st,
                         c);
        }
    }
    sAt = s;
    tAt = t;
}

#if defined(__SSE2__)
template <Tint T, Blend B, bool Clamp>
void fillTurnedBilinear(uint32_t* row, int x0, int x1, uint32_t& s, uint32_t ds, uint32_t& t, uint32_t dt,
                        const Setup& st) {
    x0 = fillTurnedBilinearGroups<T, B, Clamp>(row, x0, x1, s, ds, t, dt, st);
    uint32_t none[4] = {0, 0, 0, 0};
    fillTurnedRun<Sample::Bilinear, T, B, Clamp>(row, x0, x1, s, ds, t, dt, none, none, st);
}
#endif

template <Sample S, Tint T, Blend B, bool Clamp>
void fillSpan(uint32_t* row, int x0, int x1, double yc, const Setup& st) {
    const double xc = x0 + 0.5;
    uint32_t c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
    if constexpr (T == Tint::Varying) {
        for (int k = 0; k < 4; ++k) {
            c[k] = fixed(st.c0[k] + st.cdx[k] * xc + st.cdy[k] * yc);
            dc[k] = st.dc[k];
        }
    }
    if constexpr (S == Sample::Plain) {
#if defined(__SSE2__)
        if constexpr (T != Tint::Varying && B != Blend::Copy) {
            // One colour over (a dimming layer) or added: four pixels a loop, its share worked
            // out once.
            const uint32_t colour = st.plainColour;
            if ((colour >> 24) == 0) return;
            int x = x0;
#if defined(TOOTHFAIRY_RASTER_AVX2)
            if (hasAvx2()) x += wide8::fillColour<B>(row + x, colour, x1 - x);
#endif
            x += wide::fillColour<B>(row + x, colour, x1 - x);
            for (; x < x1; ++x) put<S, T, B>(row[x], colour, st, c);
            return;
        }
#endif
        for (int x = x0; x < x1; ++x, stepTint<T>(c, dc)) put<S, T, B>(row[x], st.plainColour, st, c);
        return;
    } else {
        uint32_t s = fixed(st.s0 + st.sdx * xc + st.sdy * yc), t = fixed(st.t0 + st.tdx * xc + st.tdy * yc);
        const uint32_t ds = st.ds, dt = st.dt;
        if (dt == 0) {
            fillUprightSpan<S, T, B, Clamp>(row, x0, x1, s, ds, t, c, dc, st);
            return;
        }
#if defined(__SSE2__)
        if constexpr (S == Sample::Bilinear && T != Tint::Varying) {
            if constexpr (Clamp) {
                // Only near the picture's edges does a texel need clamping: the pixels whose
                // texels all lie inside go the unclamped way.
                const Picture& tex = *st.texture;
                int sFirst = x0, sEnd = x0, tFirst = x0, tEnd = x0;
                insideRun(x0, x1, s, ds, tex.width, 1, sFirst, sEnd);
                insideRun(x0, x1, t, dt, tex.height, 1, tFirst, tEnd);
                const int first = std::max(sFirst, tFirst), end = std::max(first, std::min(sEnd, tEnd));
                fillTurnedBilinear<T, B, true>(row, x0, first, s, ds, t, dt, st);
                fillTurnedBilinear<T, B, false>(row, first, end, s, ds, t, dt, st);
                fillTurnedBilinear<T, B, true>(row, end, x1, s, ds, t, dt, st);
            } else {
                fillTurnedBilinear<T, B, false>(row, x0, x1, s, ds, t, dt, st);
            }
            return;
        }
#endif
        fillTurnedRun<S, T, B, Clamp>(row, x0, x1, s, ds, t, dt, c, dc, st);
    }
}

using SpanFn = void (*)(uint32_t*, int, int, double, const Setup&);

// The pick functions turn one run-time choice after another into a template argument, ending at
// the address of a single fillSpan. The choice is made once per triangle rather than per pixel.
template <Sample S, Tint T, Blend B>
SpanFn pickClamp(bool clamp) {
    return clamp ? &fillSpan<S, T, B, true> : &fillSpan<S, T, B, false>;
}
template <Sample S, Tint T>
SpanFn pickBlend(Blend b, bool clamp) {
    switch (b) {
        case Blend::Copy: return pickClamp<S, T, Blend::Copy>(clamp);
        case Blend::Over: return pickClamp<S, T, Blend::Over>(clamp);
        case Blend::Additive: break;
    }
    return pickClamp<S, T, Blend::Additive>(clamp);
}
template <Sample S>
SpanFn pickTint(Tint t, Blend b, bool clamp) {
    switch (t) {
        case Tint::None: return pickBlend<S, Tint::None>(b, clamp);
        case Tint::AlphaOnly: return pickBlend<S, Tint::AlphaOnly>(b, clamp);
        case Tint::Uniform: return pickBlend<S, Tint::Uniform>(b, clamp);
        case Tint::Varying: break;
    }
    return pickBlend<S, Tint::Varying>(b, clamp);
}
SpanFn pickSpan(Sample s, Tint t, Blend b, bool clamp) {
    switch (s) {
        // Without a texture nothing can leave the picture, and a uniform colour is already final
        // in plainColour, so clamp and the other tints are dropped.
        case Sample::Plain: return pickTint<Sample::Plain>(t == Tint::Varying ? t : Tint::None, b, false);
        case Sample::Nearest: return pickTint<Sample::Nearest>(t, b, clamp);
        case Sample::Bilinear: break;
    }
    return pickTint<Sample::Bilinear>(t, b, clamp);
}

// The first of `rows` at or below `r`.
int firstOf(Rows rows, int r) {
    // Adding step after the first remainder keeps it positive when r lies before rows.first. With
    // first 1 and step 4, r = 6 leaves 1 and gives 6 + 4 - 1 = 9, and r = 0 leaves 3 and gives 1.
    int k = ((r - rows.first) % rows.step + rows.step) % rows.step;
    return k == 0 ? r : r + rows.step - k;
}

// The edge from `top` to `bottom` (top.y < bottom.y): x where it crosses the row centre y. Both
// triangles sharing an edge work it out from the same two corners in the same order.
struct Edge {
    double x, y, dx, dy;
    Edge(const Corner& top, const Corner& bottom)
        : x(top.x), y(top.y), dx(static_cast<double>(bottom.x) - top.x), dy(static_cast<double>(bottom.y) - top.y) {}
    double at(double yc) const { return x + (yc - y) * dx / dy; }
};

// std::ceil(v) within [lo, hi] (lo <= hi, v not a number excluded): the same, without the
// library's rounding, a few times a row.
inline int ceilWithin(double v, int lo, int hi) {
    const double c = std::clamp<double>(v, lo, hi);
    const int i = static_cast<int>(c);
    return i + (static_cast<double>(i) < c);
}

inline bool near(double a, double b, double eps) { return std::fabs(a - b) <= eps; }

// `inPlace`: the texture's texels at the same places (its origin in the target's coordinates),
// one texel a pixel, whatever the corners' texture coordinates.
void fillTriangle(Picture& target, ClipRect clip, const Picture* texture, Blend blend, const Corner& p0,
                  const Corner& p1, const Corner& p2, Rows rows, bool inPlace) {
    const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    for (double v : {x0, y0, x1, y1, x2, y2})
        if (!std::isfinite(v)) return;
    const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (!(std::fabs(area) > 1e-9) || !std::isfinite(area)) return;  // degenerate

    const Corner* c[3] = {&p0, &p1, &p2};
    std::sort(c, c + 3, [](const Corner* a, const Corner* b) { return a->y < b->y || (a->y == b->y && a->x < b->x); });
    const Corner &top = *c[0], &mid = *c[1], &bottom = *c[2];

    // Rows whose centre lies in [top.y, bottom.y).
    double firstRow = std::ceil(static_cast<double>(top.y) - 0.5), endRow = std::ceil(static_cast<double>(bottom.y) - 0.5);
    const int lo = std::max(clip.y0, rows.begin), hi = std::min(clip.y1, rows.end);
    if (lo >= hi) return;
    int r0 = static_cast<int>(std::clamp<double>(firstRow, lo, hi));
    int r1 = static_cast<int>(std::clamp<double>(endRow, lo, hi));
    r0 = firstOf(rows, r0);
    if (r0 >= r1) return;

    const bool uniform = p0.r == p1.r && p0.r == p2.r && p0.g == p1.g && p0.g == p2.g && p0.b == p1.b &&
                         p0.b == p2.b && p0.a == p1.a && p0.a == p2.a;
    // A picture of one colour samples the same everywhere: a plain fill of it, tinted.
    uint32_t plainColour = static_cast<uint32_t>(p0.r) | (static_cast<uint32_t>(p0.g) << 8) |
                           (static_cast<uint32_t>(p0.b) << 16) | (static_cast<uint32_t>(p0.a) << 24);
    if (texture && texture->isOneColour && uniform) {
        plainColour = modulate(texture->oneColour, p0.r, p0.g, p0.b, p0.a);
        texture = nullptr;
    }

    Setup st;
    st.texture = texture;
    Sample sample = Sample::Plain;
    bool clamp = false;
    if (texture && inPlace) {
        const double w = texture->width, h = texture->height;
        st.sdx = 1;
        st.sdy = 0;
        st.tdx = 0;
        st.tdy = 1;
        st.s0 = -texture->originX;
        st.t0 = -texture->originY;
        sample = Sample::Nearest;
        st.s0 *= 65536.0;
        st.t0 *= 65536.0;
        st.sdx *= 65536.0;
        st.tdy *= 65536.0;
        const double bx0 = std::ceil(std::min({x0, x1, x2}) - 0.5), bx1 = std::ceil(std::max({x0, x1, x2}) - 0.5);
        const double by0 = std::ceil(std::min({y0, y1, y2}) - 0.5), by1 = std::ceil(std::max({y0, y1, y2}) - 0.5);
        clamp = !(bx0 >= texture->originX && by0 >= texture->originY && bx1 <= texture->originX + w &&
                  by1 <= texture->originY + h);
    } else if (texture) {
        const double w = texture->width, h = texture->height;
        const Gradient across = texelsAcross(*texture, p0, p1, p2), down = texelsDown(*texture, p0, p1, p2);
        st.sdx = across.dx;
        st.sdy = across.dy;
        st.s0 = across.at0;
        st.tdx = down.dx;
        st.tdy = down.dy;
        st.t0 = down.at0;
        // One texel a pixel along the axes, texel centres on pixel centres: a copy.
        const bool unit = near(std::fabs(st.sdx), 1, 1e-4) && near(st.sdy, 0, 1e-4) && near(st.tdx, 0, 1e-4) &&
                          near(std::fabs(st.tdy), 1, 1e-4);
        const double sAt = st.s0 + st.sdx * (x0 + 0.5) + st.sdy * (y0 + 0.5);
        const double tAt = st.t0 + st.tdx * (x0 + 0.5) + st.tdy * (y0 + 0.5);
        auto onCentre = [](double v) { double f = v - std::floor(v); return near(f, 0.5, 1.0 / 128); };
        sample = unit && onCentre(sAt) && onCentre(tAt) ? Sample::Nearest : Sample::Bilinear;
        const double shift = sample == Sample::Bilinear ? -0.5 : 0.0;  // bilinear weighs texel centres
        st.s0 = (st.s0 + shift) * 65536.0;
        st.t0 = (st.t0 + shift) * 65536.0;
        st.sdx *= 65536.0;
        st.sdy *= 65536.0;
        st.tdx *= 65536.0;
        st.tdy *= 65536.0;
        // No clamping needed when every sample stays inside: the pixel centres that can be
        // filled lie in the box of centres around the triangle.
        const double bx0 = std::ceil(std::min({x0, x1, x2}) - 0.5) + 0.5, bx1 = std::ceil(std::max({x0, x1, x2}) - 0.5) - 0.5;
        const double by0 = std::ceil(std::min({y0, y1, y2}) - 0.5) + 0.5, by1 = std::ceil(std::max({y0, y1, y2}) - 0.5) - 0.5;
        const double margin = sample == Sample::Bilinear ? 1.0 : 0.0;
        double smin = 1e300, smax = -1e300, tmin = 1e300, tmax = -1e300;
        for (double px : {bx0, bx1})
            for (double py : {by0, by1}) {
                double sv = (st.s0 + st.sdx * px + st.sdy * py) / 65536.0, tv = (st.t0 + st.tdx * px + st.tdy * py) / 65536.0;
                smin = std::min(smin, sv);
                smax = std::max(smax, sv);
                tmin = std::min(tmin, tv);
                tmax = std::max(tmax, tv);
            }
        // The stepping drifts by well under 0.05 of a texel over the widest span.
        clamp = !(smin >= 0.05 && tmin >= 0.05 && smax + margin < w - 0.05 && tmax + margin < h - 0.05);
    }

    Tint tint = Tint::None;
    if (uniform) {
        st.tint[0] = p0.r;
        st.tint[1] = p0.g;
        st.tint[2] = p0.b;
        st.tint[3] = p0.a;
        st.plainColour = plainColour;
        if (p0.r == 255 && p0.g == 255 && p0.b == 255) tint = p0.a == 255 ? Tint::None : Tint::AlphaOnly;
        else tint = Tint::Uniform;
    } else {
        tint = Tint::Varying;
        const uint8_t Corner::*ch[4] = {&Corner::r, &Corner::g, &Corner::b, &Corner::a};
        for (int k = 0; k < 4; ++k) {
            const Gradient g = gradientOver(p0, p1, p2, p0.*ch[k], p1.*ch[k], p2.*ch[k]);
            st.c0[k] = g.at0 * 65536.0;
            st.cdx[k] = g.dx * 65536.0;
            st.cdy[k] = g.dy * 65536.0;
        }
    }
    const SpanFn span = pickSpan(sample, tint, blend, clamp);

    if (st.texture) {
        st.ds = fixed(st.sdx);
        st.dt = fixed(st.tdx);
    }
    if (tint == Tint::Varying)
        for (int k = 0; k < 4; ++k) st.dc[k] = fixed(st.cdx[k]);
    const Edge longEdge(top, bottom), upperEdge(top, mid), lowerEdge(mid, bottom);
    const double midY = mid.y;
    // The ends of a few rows at once, then their spans: the rows' divisions overlap instead of
    // each waiting behind the span before it.
    constexpr int kBatch = 16;
    int spanRow[kBatch], spanFirst[kBatch], spanEnd[kBatch];
    for (int r = r0; r < r1;) {
        int count = 0;
        for (; r < r1 && count < kBatch; r += rows.step) {
            const double yc = r + 0.5;
            double xa = longEdge.at(yc);
            double xb = yc < midY ? upperEdge.at(yc) : lowerEdge.at(yc);
            if (xa > xb) std::swap(xa, xb);
            // Pixels whose centre lies in [xa, xb).
            if (!(xa <= xb)) continue;  // not a number: an edge too steep to work out
            const int i0 = ceilWithin(xa - 0.5, clip.x0, clip.x1), i1 = ceilWithin(xb - 0.5, clip.x0, clip.x1);
            if (i0 >= i1) continue;
            spanRow[count] = r;
            spanFirst[count] = i0;
            spanEnd[count] = i1;
            ++count;
        }
        for (int k = 0; k < count; ++k) {
            // Columns are the target's coordinates; the row starts at its origin.
            uint32_t* row = target.pixels.data() +
                            static_cast<size_t>(spanRow[k] - target.originY) * static_cast<size_t>(target.width);
            span(row - target.originX, spanFirst[k], spanEnd[k], spanRow[k] + 0.5, st);
        }
    }
}

ClipRect within(ClipRect clip, const Picture& target) {
    clip.x0 = std::max(clip.x0, target.originX);
    clip.y0 = std::max(clip.y0, target.originY);
    clip.x1 = std::min(clip.x1, target.originX + target.width);
    clip.y1 = std::min(clip.y1, target.originY + target.height);
    return clip;
}

uint64_t nextVersion() {
    static std::atomic<uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

Gradient gradientOver(const Corner& p0, const Corner& p1, const Corner& p2, double a0, double a1, double a2) {
    const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
    const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    Gradient g;
    g.dx = ((a1 - a0) * (y2 - y0) - (a2 - a0) * (y1 - y0)) / area;
    g.dy = ((a2 - a0) * (x1 - x0) - (a1 - a0) * (x2 - x0)) / area;
    g.at0 = a0 - g.dx * x0 - g.dy * y0;
    return g;
}

void fillTriangles(Picture& target, ClipRect clip, const Picture* texture, Blend blend, const Corner* corners,
                   int cornerCount, const int* indices, int indexCount, Rows rows) {
    clip = within(clip, target);
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
    if (texture && (texture->width <= 0 || texture->height <= 0 || texture->pixels.empty())) return;
    for (int k = 0; k + 2 < indexCount; k += 3) {
        int a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (a < 0 || b < 0 || c < 0 || a >= cornerCount || b >= cornerCount || c >= cornerCount) continue;
        fillTriangle(target, clip, texture, blend, corners[a], corners[b], corners[c], rows, false);
    }
}

void copyTriangles(Picture& target, ClipRect clip, const Picture& from, Blend blend, const Corner* corners,
                   int cornerCount, const int* indices, int indexCount, Rows rows) {
    clip = within(clip, target);
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
    if (from.width <= 0 || from.height <= 0 || from.pixels.empty()) return;
    auto white = [](Corner c) {
        c.r = c.g = c.b = c.a = 255;
        return c;
    };
    for (int k = 0; k + 2 < indexCount; k += 3) {
        int a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (a < 0 || b < 0 || c < 0 || a >= cornerCount || b >= cornerCount || c >= cornerCount) continue;
        fillTriangle(target, clip, &from, blend, white(corners[a]), white(corners[b]), white(corners[c]), rows, true);
    }
}

namespace {

// Rows scanned for their alphas a register at a time: uploads and kept copies of big pictures.
constexpr uint32_t kAlpha = 0xff000000u;

// The first of [first, end) whose alpha is not 0; end if none.
int firstShown(const uint32_t* row, int first, int end) {
#if defined(__SSE2__)
    for (; first + 4 <= end; first += 4) {
        const __m128i alphas = _mm_and_si128(Lanes4::load(row + first), _mm_set1_epi32(static_cast<int>(kAlpha)));
        const unsigned clear = Lanes4::mask8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128()));
        if (clear != 0xffffu) return first + (__builtin_ctz(~clear) >> 2);
    }
#endif
    while (first < end && (row[first] & kAlpha) == 0) ++first;
    return first;
}

// One past the last of [first, end) whose alpha is not 0; first if none.
int endShown(const uint32_t* row, int first, int end) {
#if defined(__SSE2__)
    for (; end - 4 >= first; end -= 4) {
        const __m128i alphas = _mm_and_si128(Lanes4::load(row + end - 4), _mm_set1_epi32(static_cast<int>(kAlpha)));
        const unsigned clear = Lanes4::mask8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128()));
        if (clear != 0xffffu) return end - 4 + ((31 - __builtin_clz(~clear & 0xffffu)) >> 2) + 1;
    }
#endif
    while (end > first && (row[end - 1] & kAlpha) == 0) --end;
    return end;
}

bool allOpaque(const uint32_t* row, int n) {
    int k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= n; k += 4) {
        const __m128i alphas = _mm_and_si128(Lanes4::load(row + k), _mm_set1_epi32(static_cast<int>(kAlpha)));
        if (Lanes4::mask8(_mm_cmpeq_epi32(alphas, _mm_set1_epi32(static_cast<int>(kAlpha)))) != 0xffffu) return false;
    }
#endif
    for (; k < n; ++k)
        if ((row[k] & kAlpha) != kAlpha) return false;
    return true;
}

}  // namespace

void markShown(Picture& picture, int rowBegin, int rowEnd) {
    const size_t h = static_cast<size_t>(picture.height);
    if (picture.shownFirst.size() != h || picture.opaqueRows.size() != h) {
        picture.shownFirst.assign(h, 0);
        picture.shownEnd.assign(h, picture.width);
        picture.opaqueRows.assign(h, 0);
        rowBegin = 0;
        rowEnd = picture.height;
    }
    rowBegin = std::max(rowBegin, 0);
    rowEnd = std::min(rowEnd, picture.height);
    for (int r = rowBegin; r < rowEnd; ++r) {
        const uint32_t* row = picture.pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(picture.width);
        int first = firstShown(row, 0, picture.width);
        int end = endShown(row, first, picture.width);
        if (first == end) first = end = 0;
        picture.shownFirst[static_cast<size_t>(r)] = first;
        picture.shownEnd[static_cast<size_t>(r)] = end;
        picture.opaqueRows[static_cast<size_t>(r)] = picture.width > 0 && allOpaque(row, picture.width);
    }
    picture.isOpaque = picture.width > 0 && picture.height > 0 &&
                       std::all_of(picture.opaqueRows.begin(), picture.opaqueRows.end(), [](uint8_t o) { return o != 0; });
    const uint32_t first = picture.pixels.empty() ? 0 : picture.pixels.front();
    picture.isOneColour = !picture.pixels.empty() &&
                          std::all_of(picture.pixels.begin(), picture.pixels.end(), [first](uint32_t p) { return p == first; });
    picture.oneColour = first;
    picture.version = nextVersion();
}

void forgetShown(Picture& picture) {
    picture.shownFirst.clear();
    picture.shownEnd.clear();
    picture.opaqueRows.clear();
    picture.isOneColour = false;
    picture.isOpaque = false;
    picture.version = nextVersion();
}

void fillRect(Picture& target, ClipRect clip, uint32_t rgba, Rows rows) {
    clip = within(clip, target);
    clip.y0 = std::max(clip.y0, rows.begin);
    clip.y1 = std::min(clip.y1, rows.end);
    const int n = std::max(clip.x1 - clip.x0, 0);
    for (int r = firstOf(rows, clip.y0); r < clip.y1; r += rows.step) {
        uint32_t* row = target.pixels.data() + static_cast<size_t>(r - target.originY) * static_cast<size_t>(target.width) +
                        (clip.x0 - target.originX);
        // A register of pixels a store: the compiler leaves std::fill at one pixel a store.
        int k = 0;
#if defined(TOOTHFAIRY_RASTER_AVX2)
        if (hasAvx2()) k = wide8::fillColour<Blend::Copy>(row, rgba, n);
#endif
#if defined(__SSE2__)
        k += wide::fillColour<Blend::Copy>(row + k, rgba, n - k);
#endif
        std::fill(row + k, row + n, rgba);
    }
}

}  // namespace engine::backend::soft
