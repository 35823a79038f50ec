#pragma once
// The words of the script language, read without running anything: a line split into words,
// numbers, times, fingers, points and conditions. Script.cpp gives them their meaning.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/driver/NodePath.h"

namespace engine::driver::script {

constexpr int kFramesPerSecond = 60;
constexpr int kMaxFinger = 9;
constexpr int kMaxSeconds = 24 * 3600;

// A word of a line and where it starts, so that free text can run to the end of the line.
struct Token {
    std::string text;
    size_t start = 0;
};

struct Line {
    std::vector<Token> tokens;
    std::string raw;  // the line without its comment
    // The raw text from token `first` up to the start of token `end` (or the end of the line).
    std::string restFrom(size_t first, size_t end) const;
};

// `#` starts a comment at the start of a line, or after a blank when a blank or the end of
// the line follows it; `#2` in a path stays a tag.
Line splitLine(const std::string& text);

std::optional<double> parseNumber(const std::string& s);
std::optional<long long> parseInteger(const std::string& s);
// Seconds (0 to kMaxSeconds) to whole frames of 1/60 s.
std::optional<int> parseSeconds(const std::string& s);

std::string inQuotes(const std::string& s);

// Each parser below returns nullopt with the message for the script's error in `error`.

// A finger number, 0 to kMaxFinger.
std::optional<int> parseFinger(const std::string& s, std::string& error);

// A point as written: `X,Y` in window pixels, or `@PATH` for the runner to look up.
struct PointSpec {
    std::optional<NodePath> path;
    Vec2 at;
};
std::optional<PointSpec> parsePoint(const std::string& s, std::string& error);

struct Condition {
    enum class Kind { Scene, Visible, Hidden, Exists, Missing, Opacity, Text, Store, Host, Sound, Request };
    Kind kind = Kind::Exists;
    std::optional<NodePath> path;
    long long number = 0;
    std::string key;   // store key, host method, sound file, request path
    std::string text;  // label text, store value
    std::optional<std::string> arg;  // host argument
};

// The condition in tokens [first, end) of the line.
std::optional<Condition> parseCondition(const Line& line, size_t first, size_t end, std::string& error);

// `until COND [S]`: the condition and its time limit. A trailing number is the limit when the
// condition is whole without it.
struct UntilLine {
    Condition condition;
    double limit = 10;
    std::string limitText = "10";
};
std::optional<UntilLine> parseUntil(const Line& line, std::string& error);

}  // namespace engine::driver::script
