/*
 * Turns one line of script text into words and then into checked values, without touching the
 * game. splitLine makes the Line that parseCondition and parseUntil index into, while the smaller
 * parsers take single words. parseUntil first decides whether the last word is a time limit, then
 * hands the remaining range to parseCondition; both follow the same table of word counts. A
 * failure comes back as nullopt, and nothing is kept between calls.
 */
#include "engine/driver/ScriptParser.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Numbers.h"

namespace engine::driver::script {

namespace {

// A carriage return counts as blank, so the last word of a line with Windows line ends does not
// carry one.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Conditions take PATH; a leading '@' is accepted as in points.
std::optional<NodePath> parsePath(const std::string& s, std::string& error) {
    return NodePath::parse(!s.empty() && s.front() == '@' ? s.substr(1) : s, &error);
}

struct ConditionShape {
    const char* word;
    Condition::Kind kind;
    size_t min;       // words after the keyword
    bool freeText;    // the last part runs to the end of the line
    size_t untilMin;  // words that must stay when `until` takes a trailing time limit
};

// With host, `until host login 5` has two words against an untilMin of 1, so 5 is the limit. With
// text, `until text @a 5` has two against 2, so 5 is the text to look for.
const ConditionShape kShapes[] = {
    {"scene", Condition::Kind::Scene, 1, false, 1},
    {"visible", Condition::Kind::Visible, 1, false, 1},
    {"hidden", Condition::Kind::Hidden, 1, false, 1},
    {"exists", Condition::Kind::Exists, 1, false, 1},
    {"missing", Condition::Kind::Missing, 1, false, 1},
    {"opacity", Condition::Kind::Opacity, 2, false, 2},
    {"text", Condition::Kind::Text, 1, true, 2},  // PATH and at least one word of text
    {"store", Condition::Kind::Store, 1, true, 2},
    {"host", Condition::Kind::Host, 1, true, 1},
    {"sound", Condition::Kind::Sound, 1, false, 1},
    {"request", Condition::Kind::Request, 1, false, 1},
};

// The pointer leads into the static table, so it stays valid; null means the word is no condition.
const ConditionShape* shapeOf(const std::string& word) {
    for (const auto& s : kShapes)
        if (word == s.word) return &s;
    return nullptr;
}

}  // namespace

// Cuts from the raw line instead of joining tokens, so blanks inside the text survive. In `text @a
// hi  all 3`, restFrom(2, 4) takes the 8 characters from offset 9 up to the `3` at 17 and trims
// them to `hi  all`. A `first` past the last token gives an empty string.
std::string Line::restFrom(size_t first, size_t end) const {
    if (first >= tokens.size()) return {};
    size_t stop = end < tokens.size() ? tokens[end].start : raw.size();
    std::string s = raw.substr(tokens[first].start, stop - tokens[first].start);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

Line splitLine(const std::string& text) {
    Line line;
    size_t first = 0;
    while (first < text.size() && isBlank(text[first])) ++first;
    if (first < text.size() && text[first] == '#') return line;
    std::string raw = text;
    // Starts at 1: the test above has dealt with a leading `#`, and raw[i - 1] needs a character
    // before it.
    for (size_t i = 1; i < raw.size(); ++i)
        if (raw[i] == '#' && isBlank(raw[i - 1]) && (i + 1 == raw.size() || isBlank(raw[i + 1]))) {
            raw.resize(i);
            break;
        }
    // Leading blanks are kept, because the token starts are offsets into exactly this string.
    line.raw = raw;
    size_t i = 0;
    while (i < raw.size()) {
        while (i < raw.size() && isBlank(raw[i])) ++i;
        // Trailing blanks end here; without this check they would add an empty token and upset the
        // word counts.
        if (i >= raw.size()) break;
        size_t start = i;
        while (i < raw.size() && !isBlank(raw[i])) ++i;
        line.tokens.push_back({raw.substr(start, i - start), start});
    }
    return line;
}

// NaN must be refused here: it compares false with both bounds, so the callers' range checks would
// let it through.
std::optional<double> parseNumber(const std::string& s) {
    auto v = parseReal(s);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<long long> parseInteger(const std::string& s) {
    // The qualification matters: unqualified, the name would find this function and call itself.
    auto v = engine::parseInteger(s);
    if (!v) return std::nullopt;
    return static_cast<long long>(*v);
}

std::optional<int> parseSeconds(const std::string& s) {
    auto v = parseNumber(s);
    if (!v || *v < 0 || *v > kMaxSeconds) return std::nullopt;
    // Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1 and 0.008 s is 0. The largest
    // value, 86400 * 60 = 5184000, fits an int.
    return static_cast<int>(std::lround(*v * kFramesPerSecond));
}

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

std::optional<int> parseFinger(const std::string& s, std::string& error) {
    auto n = parseInteger(s);
    if (!n || *n < 0 || *n > kMaxFinger) {
        error = "a finger is 0-" + std::to_string(kMaxFinger) + ", got " + inQuotes(s);
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

// On success a set `path` marks the `@` form; otherwise `at` holds the coordinates.
std::optional<PointSpec> parsePoint(const std::string& s, std::string& error) {
    PointSpec point;
    if (!s.empty() && s.front() == '@') {
        std::string why;
        point.path = NodePath::parse(s.substr(1), &why);
        if (!point.path) {
            error = "bad point " + inQuotes(s) + ": " + why;
            return std::nullopt;
        }
        return point;
    }
    auto comma = s.find(',');
    std::optional<double> x, y;
    if (comma != std::string::npos) {
        x = parseNumber(s.substr(0, comma));
        y = parseNumber(s.substr(comma + 1));
    }
    if (!x || !y) {
        error = "bad point " + inQuotes(s) + " (X,Y or @PATH)";
        return std::nullopt;
    }
    point.at = Vec2(static_cast<float>(*x), static_cast<float>(*y));
    return point;
}

// `end` must not exceed the token count. The word count is checked against the table before the
// switch, so tok(0), and tok(1) for opacity, exist when they are read.
std::optional<Condition> parseCondition(const Line& line, size_t first, size_t end, std::string& error) {
    auto fail = [&](std::string what) {
        error = std::move(what);
        return std::nullopt;
    };
    if (first >= end) return fail("missing condition");
    const std::string& word = line.tokens[first].text;
    const ConditionShape* shape = shapeOf(word);
    if (!shape) return fail("unknown condition " + inQuotes(word));
    // The keyword itself is not counted: `opacity @a 128` in tokens [1, 4) gives 2.
    size_t count = end - first - 1;
    size_t max = shape->freeText ? SIZE_MAX : shape->min;
    if (count < shape->min || count > max) return fail("wrong number of words for " + inQuotes(word));
    auto tok = [&](size_t i) -> const std::string& { return line.tokens[first + 1 + i].text; };
    Condition c;
    c.kind = shape->kind;
    std::string why;
    switch (c.kind) {
        case Condition::Kind::Scene: {
            auto n = parseInteger(tok(0));
            if (!n) return fail("scene wants a number, got " + inQuotes(tok(0)));
            c.number = *n;
            break;
        }
        case Condition::Kind::Opacity: {
            auto n = parseInteger(tok(1));
            if (!n || *n < 0 || *n > 255) return fail("opacity wants 0-255, got " + inQuotes(tok(1)));
            c.number = *n;
            // Opacity has its path in the same place as the four kinds below and shares their
            // parsing.
            [[fallthrough]];
        }
        case Condition::Kind::Visible:
        case Condition::Kind::Hidden:
        case Condition::Kind::Exists:
        case Condition::Kind::Missing:
            c.path = parsePath(tok(0), why);
            if (!c.path) return fail("bad path: " + why);
            break;
        case Condition::Kind::Text:
            c.path = parsePath(tok(0), why);
            if (!c.path) return fail("bad path: " + why);
            c.text = line.restFrom(first + 2, end);
            break;
        case Condition::Kind::Store:
            c.key = tok(0);
            c.text = line.restFrom(first + 2, end);
            break;
        case Condition::Kind::Host:
            c.key = tok(0);
            // `arg` stays unset, not empty, when the method stands alone.
            if (count > 1) c.arg = line.restFrom(first + 2, end);
            break;
        case Condition::Kind::Sound:
        case Condition::Kind::Request:
            c.key = tok(0);
            break;
    }
    return c;
}

// Expects the command word in t[0]; on a line without tokens, `n` would wrap around.
std::optional<UntilLine> parseUntil(const Line& line, std::string& error) {
    const auto& t = line.tokens;
    size_t n = t.size() - 1;
    size_t end = t.size();
    UntilLine until;
    if (n >= 2) {
        const ConditionShape* shape = shapeOf(t[1].text);
        size_t words = n - 1;
        // A kind without free text gives up its last word just when there is one too many: `until
        // opacity @a 128 3` has three words, min + 1, so 3 is the limit. With still more words
        // nothing is taken, and parseCondition reports the count. In free text, a last word that
        // is no number stays part of the text.
        if (shape && words > shape->untilMin && (shape->freeText || words == shape->min + 1)) {
            if (auto s = parseNumber(t.back().text)) {
                // The same range as wait: a limit beyond it would not fit the frame count.
                if (*s < 0 || *s > kMaxSeconds) {
                    error = "until wants a time limit of 0 to " + std::to_string(kMaxSeconds) + " seconds";
                    return std::nullopt;
                }
                until.limit = *s;
                until.limitText = t.back().text;
                // Shortens the range, so that neither the word count nor the free text includes
                // the limit.
                --end;
            }
        }
    }
    auto c = parseCondition(line, 1, end, error);
    if (!c) return std::nullopt;
    until.condition = std::move(*c);
    return until;
}

}  // namespace engine::driver::script
