#pragma once
// Text <-> number conversions that never depend on the C locale. A host process (a JVM) may
// have set a locale whose decimal separator is a comma; the files, scripts and logs of the game
// always write numbers with a point. Every conversion of the engine and the game goes through
// here, never through strtod, strtof or a printf of a floating-point number.
#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole text must be the number: optional leading white space, an optional sign, digits
// (and for reals a fraction, an exponent, "inf" or "nan"); anything left over, an empty text or
// a value out of range gives nullopt.
std::optional<double> parseReal(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
std::optional<int64_t> parseInteger(std::string_view text);

// Shortest text that reads back as the same value ("0.5", "1e+20").
std::string formatReal(double value);
// Exactly `decimals` digits after the point ("0.500" for 0.5 and 3).
std::string formatFixed(double value, int decimals);

// printf into a string, with the C locale's number formats whatever locale the process has.
std::string formatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatCv(const char* format, va_list args);

}  // namespace engine
