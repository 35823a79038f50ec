#include "engine/core/Numbers.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <system_error>
#include <vector>

// The C++ library of the Android NDK has no floating-point from_chars; fast_float, header-only,
// reads exactly what it would.
#if __has_include(<fast_float/fast_float.h>)
#include <fast_float/fast_float.h>
#define ENGINE_HAS_FAST_FLOAT 1
#endif

namespace engine {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Leading white space and a '+' go (from_chars takes neither); false when no number can follow.
bool strip(std::string_view& t) {
    size_t i = 0;
    while (i < t.size() && isSpace(t[i])) ++i;
    t.remove_prefix(i);
    if (!t.empty() && t[0] == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t[0] == '-') return false;
    }
    return !t.empty();
}

template <typename T>
std::optional<T> parseFloating(std::string_view text) {
    if (!strip(text)) return std::nullopt;
    const char* first = text.data();
    const char* last = first + text.size();
    T v{};
#ifdef ENGINE_HAS_FAST_FLOAT
    auto r = fast_float::from_chars(first, last, v);
#else
    auto r = std::from_chars(first, last, v);
#endif
    if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
    // An overflow comes back as infinity; only a written "inf" may be one.
    if (std::isinf(v) && text.find_first_of("iI") == std::string_view::npos) return std::nullopt;
    return v;
}

locale_t cLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

std::optional<double> parseReal(std::string_view text) { return parseFloating<double>(text); }
std::optional<float> parseFloat(std::string_view text) { return parseFloating<float>(text); }

std::optional<int64_t> parseInteger(std::string_view text) {
    if (!strip(text)) return std::nullopt;
    const char* first = text.data();
    const char* last = first + text.size();
    int64_t v = 0;
    auto r = std::from_chars(first, last, v, 10);
    if (r.ec != std::errc() || r.ptr != last) return std::nullopt;
    return v;
}

std::string formatReal(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

std::string formatFixed(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > 17) decimals = 17;
    // Large enough for any double written in full (309 digits) and 17 decimals.
    char buf[360];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

std::string formatCv(const char* format, va_list args) {
    // The thread's locale for the length of this call only; other threads keep theirs.
    locale_t c = cLocale();
    locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    if (c) uselocale(previous);
    return text;
}

std::string formatC(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatCv(format, args);
    va_end(args);
    return text;
}

}  // namespace engine
