#include "engine/driver/Script.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Numbers.h"
#include "engine/core/Records.h"
#include "engine/driver/Facts.h"
#include "engine/driver/NodePath.h"
#include "engine/driver/Records.h"
#include "engine/driver/SceneDump.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace engine::driver {

namespace {

constexpr int kFramesPerSecond = 60;
constexpr double kDefaultUntil = 10;
constexpr double kDefaultDrag = 0.5;
constexpr int kTouchId = 0;
constexpr int kMaxFinger = 9;
constexpr int kMaxSeconds = 24 * 3600;
// measure: frames stepped and drawn (half a second by default, at most a minute).
constexpr int kMeasureFrames = 30;
constexpr int kMaxMeasureFrames = 3600;

// A word of a line and where it starts, so that free text can run to the end of the line.
struct Token {
    std::string text;
    size_t start = 0;
};

struct Line {
    std::vector<Token> tokens;
    std::string raw;  // the line without its comment
    // The raw text from token `first` up to the start of token `end` (or the end of the line).
    std::string restFrom(size_t first, size_t end) const {
        if (first >= tokens.size()) return {};
        size_t stop = end < tokens.size() ? tokens[end].start : raw.size();
        std::string s = raw.substr(tokens[first].start, stop - tokens[first].start);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        return s;
    }
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// `#` starts a comment at the start of a line, or after a blank when a blank or the end of
// the line follows it; `#2` in a path stays a tag.
Line splitLine(const std::string& text) {
    Line line;
    size_t first = 0;
    while (first < text.size() && isBlank(text[first])) ++first;
    if (first < text.size() && text[first] == '#') return line;
    std::string raw = text;
    for (size_t i = 1; i < raw.size(); ++i)
        if (raw[i] == '#' && isBlank(raw[i - 1]) && (i + 1 == raw.size() || isBlank(raw[i + 1]))) {
            raw.resize(i);
            break;
        }
    line.raw = raw;
    size_t i = 0;
    while (i < raw.size()) {
        while (i < raw.size() && isBlank(raw[i])) ++i;
        if (i >= raw.size()) break;
        size_t start = i;
        while (i < raw.size() && !isBlank(raw[i])) ++i;
        line.tokens.push_back({raw.substr(start, i - start), start});
    }
    return line;
}

std::optional<double> parseNumber(const std::string& s) {
    auto v = parseReal(s);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<long long> parseInteger(const std::string& s) {
    auto v = engine::parseInteger(s);
    if (!v) return std::nullopt;
    return static_cast<long long>(*v);
}

// Seconds to whole frames of 1/60 s.
std::optional<int> parseSeconds(const std::string& s) {
    auto v = parseNumber(s);
    if (!v || *v < 0 || *v > kMaxSeconds) return std::nullopt;
    return static_cast<int>(std::lround(*v * kFramesPerSecond));
}

// Conditions take PATH; a leading '@' is accepted as in points.
std::optional<NodePath> parsePath(const std::string& s, std::string& error) {
    return NodePath::parse(!s.empty() && s.front() == '@' ? s.substr(1) : s, &error);
}

Node* sceneRoot() { return Director::getInstance()->getRunningScene(); }

std::string inQuotes(const std::string& s) { return "'" + s + "'"; }

struct Condition {
    enum class Kind { Scene, Visible, Hidden, Exists, Missing, Opacity, Text, Store, Host, Sound, Request };
    Kind kind = Kind::Exists;
    std::optional<NodePath> path;
    long long number = 0;
    std::string key;   // store key, host method, sound file, request path
    std::string text;  // label text, store value
    std::optional<std::string> arg;  // host argument
};

struct Outcome {
    bool holds = false;
    std::string why;  // what was found, when it does not hold
};

struct ConditionShape {
    const char* word;
    Condition::Kind kind;
    size_t min;       // words after the keyword
    bool freeText;    // the last part runs to the end of the line
    size_t untilMin;  // words that must stay when `until` takes a trailing time limit
};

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

const ConditionShape* shapeOf(const std::string& word) {
    for (const auto& s : kShapes)
        if (word == s.word) return &s;
    return nullptr;
}

}  // namespace

namespace {
// A command that spans frames (wait, until, drag): what it does around each frame.
struct Pending {
    enum class Kind { Wait, Until, Drag, Measure };
    Kind kind = Kind::Wait;
    int frames = 0;  // frames still to step (drag: the frames in all)
    int done = 0;    // drag: frames stepped
    Line line;       // until: the line, for its report
    Condition condition;
    std::string limitText;
    Vec2 from, to;
    // measure: the name, and per frame its update and draw times (ms) and what it drew.
    std::string name;
    std::vector<double> update, draw;
    std::vector<DrawStats> stats;

    static Pending of(Kind kind, int frames) {
        Pending p;
        p.kind = kind;
        p.frames = frames;
        return p;
    }
};
}  // namespace

struct ScriptRunner::Impl {
    Impl(ScriptRunner& runner, std::string scriptName) : r(runner), name(std::move(scriptName)) {}
    ScriptRunner& r;
    std::string name;
    std::vector<std::string> lines;
    size_t next = 0;  // the next line to run
    int lineNo = 0;
    ScriptResult result;
    std::optional<Pending> pending;

    void report(const std::string& what) { r.out_ << name << ":" << lineNo << ": " << what << "\n"; }
    void error(const std::string& what) {
        ++result.failed;
        report("error: " + what);
    }

    // One frame; while HTTP requests are in flight, let a little wall-clock time pass so that
    // answers from a local server can arrive.
    void advance() {
        r.target_.step();
        if (records::pendingRequests() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::optional<Vec2> point(const std::string& s) {
        if (!s.empty() && s.front() == '@') {
            std::string why;
            auto path = NodePath::parse(s.substr(1), &why);
            if (!path) {
                error("bad point " + inQuotes(s) + ": " + why);
                return std::nullopt;
            }
            Node* node = path->resolve(sceneRoot());
            if (!node) {
                error("no node at " + inQuotes(path->text()));
                return std::nullopt;
            }
            return node->getWorldBoundingBox().center();
        }
        auto comma = s.find(',');
        std::optional<double> x, y;
        if (comma != std::string::npos) {
            x = parseNumber(s.substr(0, comma));
            y = parseNumber(s.substr(comma + 1));
        }
        if (!x || !y) {
            error("bad point " + inQuotes(s) + " (X,Y or @PATH)");
            return std::nullopt;
        }
        return Vec2(static_cast<float>(*x), static_cast<float>(*y));
    }

    // Parses the condition in tokens [first, end) of the line.
    std::optional<Condition> condition(const Line& line, size_t first, size_t end) {
        if (first >= end) {
            error("missing condition");
            return std::nullopt;
        }
        const std::string& word = line.tokens[first].text;
        const ConditionShape* shape = shapeOf(word);
        if (!shape) {
            error("unknown condition " + inQuotes(word));
            return std::nullopt;
        }
        size_t count = end - first - 1;
        size_t max = shape->freeText ? SIZE_MAX : shape->min;
        if (count < shape->min || count > max) {
            error("wrong number of words for " + inQuotes(word));
            return std::nullopt;
        }
        auto tok = [&](size_t i) -> const std::string& { return line.tokens[first + 1 + i].text; };
        Condition c;
        c.kind = shape->kind;
        std::string why;
        switch (c.kind) {
            case Condition::Kind::Scene: {
                auto n = parseInteger(tok(0));
                if (!n) return error("scene wants a number, got " + inQuotes(tok(0))), std::nullopt;
                c.number = *n;
                break;
            }
            case Condition::Kind::Opacity: {
                auto n = parseInteger(tok(1));
                if (!n || *n < 0 || *n > 255) return error("opacity wants 0-255, got " + inQuotes(tok(1))), std::nullopt;
                c.number = *n;
                [[fallthrough]];
            }
            case Condition::Kind::Visible:
            case Condition::Kind::Hidden:
            case Condition::Kind::Exists:
            case Condition::Kind::Missing:
                c.path = parsePath(tok(0), why);
                if (!c.path) return error("bad path: " + why), std::nullopt;
                break;
            case Condition::Kind::Text:
                c.path = parsePath(tok(0), why);
                if (!c.path) return error("bad path: " + why), std::nullopt;
                c.text = line.restFrom(first + 2, end);
                break;
            case Condition::Kind::Store:
                c.key = tok(0);
                c.text = line.restFrom(first + 2, end);
                break;
            case Condition::Kind::Host:
                c.key = tok(0);
                if (count > 1) c.arg = line.restFrom(first + 2, end);
                break;
            case Condition::Kind::Sound:
            case Condition::Kind::Request:
                c.key = tok(0);
                break;
        }
        return c;
    }

    Outcome evaluate(const Condition& c) {
        auto node = [&]() { return c.path ? c.path->resolve(sceneRoot()) : nullptr; };
        switch (c.kind) {
            case Condition::Kind::Scene: {
                auto v = facts::getInt("scene");
                if (!v) return {false, "the game registered no fact 'scene'"};
                return {*v == c.number, "scene is " + std::to_string(*v)};
            }
            case Condition::Kind::Visible:
            case Condition::Kind::Hidden: {
                Node* n = node();
                if (!n) return {false, "no node"};
                bool visible = n->isVisibleInTree();
                bool wanted = c.kind == Condition::Kind::Visible;
                if (visible == wanted) return {true, {}};
                if (visible) return {false, "it is visible"};
                for (Node* p = n; p; p = p->getParent())
                    if (!p->isVisible())
                        return {false, p == n ? "it is hidden" : "its ancestor " + inQuotes(p->getName()) + " is hidden"};
                return {false, "it is hidden"};
            }
            case Condition::Kind::Exists: return {node() != nullptr, "no node"};
            case Condition::Kind::Missing: return {node() == nullptr, "the node exists"};
            case Condition::Kind::Opacity: {
                Node* n = node();
                if (!n) return {false, "no node"};
                return {n->getOpacity() == c.number, "opacity is " + std::to_string(n->getOpacity())};
            }
            case Condition::Kind::Text: {
                Node* n = node();
                if (!n) return {false, "no node"};
                auto* label = dynamic_cast<Label*>(n);
                if (!label) return {false, "it is a " + n->getTypeName() + ", not a label"};
                return {label->getString() == c.text, "text is " + inQuotes(label->getString())};
            }
            case Condition::Kind::Store: {
                if (!facts::hasStoreReader()) return {false, "no key-value store"};
                auto v = facts::readStore(c.key);
                if (!v) return {false, "the key is not stored"};
                return {*v == c.text, "stored " + inQuotes(*v)};
            }
            case Condition::Kind::Host: {
                const auto& all = r.records_.host();
                std::string seen;
                for (size_t i = std::max(r.hostSeen_, all.first()); i < all.end(); ++i) {
                    if (hostMatches(all.at(i), c.key, c.arg)) return {true, {}};
                    seen += (seen.empty() ? "" : ", ") + all.at(i).method;
                }
                return {false, seen.empty() ? "no host call since the last check" : "since the last check: " + seen};
            }
            case Condition::Kind::Sound:
            case Condition::Kind::Request: {
                bool sound = c.kind == Condition::Kind::Sound;
                const auto& all = sound ? r.records_.sounds() : r.records_.requests();
                std::string seen;
                for (size_t i = std::max(sound ? r.soundsSeen_ : r.requestsSeen_, all.first()); i < all.end(); ++i) {
                    const std::string& text = all.at(i).text;
                    if (sound ? soundMatches(text, c.key) : requestMatches(text, c.key)) return {true, {}};
                    seen += (seen.empty() ? "" : ", ") + text;
                }
                return {false, (seen.empty() ? std::string("nothing") : seen) + " since the last check"};
            }
        }
        return {};
    }

    // A check is done: the next host, sound or request check looks only at what comes after,
    // so what came before is forgotten.
    void settle(const Condition& c) {
        if (c.kind == Condition::Kind::Host) r.records_.forgetHostBefore(r.hostSeen_ = r.records_.host().end());
        if (c.kind == Condition::Kind::Sound) r.records_.forgetSoundsBefore(r.soundsSeen_ = r.records_.sounds().end());
        if (c.kind == Condition::Kind::Request)
            r.records_.forgetRequestsBefore(r.requestsSeen_ = r.records_.requests().end());
    }

    void check(const Outcome& o, const Line& line) {
        if (o.holds) {
            ++result.passed;
        } else {
            ++result.failed;
            report("failed: " + line.restFrom(0, line.tokens.size()) + (o.why.empty() ? "" : " (" + o.why + ")"));
        }
    }

    bool prepareFile(const std::string& path) {
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        return true;
    }

    void finishUntil(Outcome o, const Line& line, const Condition& c, const std::string& limitText) {
        if (!o.holds) o.why = "gave up after " + limitText + " s; " + o.why;
        check(o, line);
        settle(c);
    }

    // Runs lines up to the next frame a command needs, steps it and does what the command
    // does after it. False when the script has ended without needing another frame.
    bool stepFrame() {
        while (!pending && next < lines.size()) {
            lineNo = static_cast<int>(++next);
            Line line = splitLine(lines[next - 1]);
            if (!line.tokens.empty()) command(line);
        }
        if (!pending) return false;
        Pending& p = *pending;
        auto* events = Director::getInstance()->getEventDispatcher();
        if (p.kind == Pending::Kind::Drag)
            events->touchMoved(kTouchId, Vec2::lerp(p.from, p.to, static_cast<float>(p.done + 1) / p.frames));
        if (p.kind == Pending::Kind::Measure) measureFrame(p);
        else advance();
        switch (p.kind) {
            case Pending::Kind::Measure:
                if (--p.frames == 0) {
                    reportMeasure(p);
                    pending.reset();
                }
                break;
            case Pending::Kind::Wait:
                if (--p.frames == 0) pending.reset();
                break;
            case Pending::Kind::Until: {
                Outcome o = evaluate(p.condition);
                if (o.holds || --p.frames == 0) {
                    Pending ended = std::move(p);
                    pending.reset();
                    finishUntil(o, ended.line, ended.condition, ended.limitText);
                }
                break;
            }
            case Pending::Kind::Drag:
                if (++p.done == p.frames) {
                    events->touchEnded(kTouchId, p.to);
                    pending.reset();
                }
                break;
        }
        return true;
    }

    // One frame of `measure`: update and draw timed apart on the wall clock.
    void measureFrame(Pending& p) {
        using Clock = std::chrono::steady_clock;
        auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        auto t0 = Clock::now();
        advance();
        auto t1 = Clock::now();
        r.target_.draw();
        auto t2 = Clock::now();
        p.update.push_back(ms(t1 - t0));
        p.draw.push_back(ms(t2 - t1));
        Renderer* renderer = Director::getInstance()->getRenderer();
        p.stats.push_back(renderer ? renderer->getDrawStats() : DrawStats{});
    }

    static double median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) * 0.5;
    }

    void reportMeasure(const Pending& p) {
        std::vector<double> total, drawn, visible, submitted, batches, switches;
        for (size_t i = 0; i < p.update.size(); ++i) {
            total.push_back(p.update[i] + p.draw[i]);
            drawn.push_back(p.stats[i].drawnPixels);
            visible.push_back(p.stats[i].visiblePixels);
            submitted.push_back(p.stats[i].submittedPixels);
            batches.push_back(static_cast<double>(p.stats[i].batches));
            switches.push_back(static_cast<double>(p.stats[i].textureSwitches));
        }
        Size win = Director::getInstance()->getWinSize();
        double area = std::max(1.0, static_cast<double>(win.width) * win.height);
        std::string text = formatC(
                      "measure %s %dx%d %zu frames: update %.3f ms (max %.3f), draw %.2f ms (max %.2f), "
                      "update+draw %.2f ms (max %.2f); batches %.0f, texture switches %.0f; window areas "
                      "submitted %.2f, drawn %.2f, visible %.2f",
                      p.name.c_str(), static_cast<int>(win.width), static_cast<int>(win.height), p.update.size(),
                      median(p.update), *std::max_element(p.update.begin(), p.update.end()), median(p.draw),
                      *std::max_element(p.draw.begin(), p.draw.end()), median(total),
                      *std::max_element(total.begin(), total.end()), median(batches), median(switches),
                      median(submitted) / area, median(drawn) / area, median(visible) / area);
        r.out_ << text << "\n";
    }

    void touch(const std::string& cmd, int finger, Vec2 p) {
        auto* events = Director::getInstance()->getEventDispatcher();
        if (cmd == "down") events->touchBegan(finger, p);
        else if (cmd == "move") events->touchMoved(finger, p);
        else events->touchEnded(finger, p);
    }

    // A finger number: 0 is the finger of tap and drag.
    std::optional<int> finger(const std::string& s) {
        auto n = parseInteger(s);
        if (!n || *n < 0 || *n > kMaxFinger) {
            error("a finger is 0-" + std::to_string(kMaxFinger) + ", got " + inQuotes(s));
            return std::nullopt;
        }
        return static_cast<int>(*n);
    }

    void command(const Line& line) {
        const auto& t = line.tokens;
        const std::string& cmd = t[0].text;
        size_t n = t.size() - 1;
        auto arity = [&](size_t lo, size_t hi) {
            if (n >= lo && n <= hi) return true;
            error("wrong number of words for " + inQuotes(cmd));
            return false;
        };
        auto* events = Director::getInstance()->getEventDispatcher();
        if (cmd == "wait") {
            if (!arity(1, 1)) return;
            auto frames = parseSeconds(t[1].text);
            if (!frames) return error("wait wants seconds, got " + inQuotes(t[1].text));
            if (*frames > 0) pending = Pending::of(Pending::Kind::Wait, *frames);
        } else if (cmd == "expect") {
            auto c = condition(line, 1, t.size());
            if (!c) return;
            check(evaluate(*c), line);
            settle(*c);
        } else if (cmd == "until") {
            // A trailing number is the time limit when the condition is whole without it.
            size_t end = t.size();
            double limit = kDefaultUntil;
            std::string limitText = "10";
            if (n >= 2) {
                const ConditionShape* shape = shapeOf(t[1].text);
                size_t words = n - 1;
                if (shape && words > shape->untilMin && (shape->freeText || words == shape->min + 1)) {
                    if (auto s = parseNumber(t.back().text)) {
                        // The same range as wait: a limit beyond it would not fit the frame count.
                        if (*s < 0 || *s > kMaxSeconds)
                            return error("until wants a time limit of 0 to " + std::to_string(kMaxSeconds) + " seconds");
                        limit = *s;
                        limitText = t.back().text;
                        --end;
                    }
                }
            }
            auto c = condition(line, 1, end);
            if (!c) return;
            int frames = static_cast<int>(std::lround(limit * kFramesPerSecond));
            Outcome o = evaluate(*c);
            if (o.holds || frames <= 0) return finishUntil(o, line, *c, limitText);
            Pending p = Pending::of(Pending::Kind::Until, frames);
            p.line = line;
            p.condition = *c;
            p.limitText = limitText;
            pending = std::move(p);
        } else if (cmd == "tap") {
            if (!arity(1, 1)) return;
            auto p = point(t[1].text);
            if (!p) return;
            events->touchBegan(kTouchId, *p);
            events->touchEnded(kTouchId, *p);
        } else if (cmd == "drag") {
            if (!arity(2, 3)) return;
            auto from = point(t[1].text);
            if (!from) return;
            auto to = point(t[2].text);
            if (!to) return;
            int frames = static_cast<int>(std::lround(kDefaultDrag * kFramesPerSecond));
            if (n == 3) {
                auto f = parseSeconds(t[3].text);
                if (!f) return error("drag wants seconds, got " + inQuotes(t[3].text));
                frames = *f;
            }
            Pending p = Pending::of(Pending::Kind::Drag, std::max(frames, 1));
            p.from = *from;
            p.to = *to;
            events->touchBegan(kTouchId, *from);
            pending = p;
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            // `down P` is finger 0, `down N P` finger N.
            if (!arity(1, 2)) return;
            int id = kTouchId;
            if (n == 2) {
                auto f = finger(t[1].text);
                if (!f) return;
                id = *f;
            }
            auto p = point(t[n].text);
            if (p) touch(cmd, id, *p);
        } else if (cmd == "cancel") {
            // The system takes finger N away (where it is now), as when a call comes in.
            if (!arity(0, 1)) return;
            int id = kTouchId;
            if (n == 1) {
                auto f = finger(t[1].text);
                if (!f) return;
                id = *f;
            }
            Vec2 at;
            if (events->touchLocation(id, &at)) events->touchCancelled(id, at);
        } else if (cmd == "back") {
            if (!arity(0, 0)) return;
            events->keyPressed(KeyCode::Back);
            events->keyReleased(KeyCode::Back);
        } else if (cmd == "background" || cmd == "foreground") {
            if (!arity(0, 0)) return;
            if (cmd == "background") {
                // As on a phone: the system takes every finger still down first.
                for (int id : events->activeTouchIds()) {
                    Vec2 at;
                    if (events->touchLocation(id, &at)) events->touchCancelled(id, at);
                }
                Application::getInstance()->enterBackground();
            } else {
                Application::getInstance()->enterForeground();
            }
        } else if (cmd == "shot") {
            if (!arity(1, 1)) return;
            prepareFile(t[1].text);
            if (!r.target_.shot(t[1].text)) error("cannot write the screenshot " + inQuotes(t[1].text));
        } else if (cmd == "measure") {
            if (!arity(1, 2)) return;
            int frames = kMeasureFrames;
            if (n == 2) {
                auto f = parseInteger(t[2].text);
                if (!f || *f < 1 || *f > kMaxMeasureFrames)
                    return error("measure wants 1-" + std::to_string(kMaxMeasureFrames) + " frames, got " +
                                 inQuotes(t[2].text));
                frames = static_cast<int>(*f);
            }
            pending = Pending::of(Pending::Kind::Measure, frames);
            pending->name = t[1].text;
        } else if (cmd == "dump") {
            if (!arity(1, 1)) return;
            prepareFile(t[1].text);
            if (!writeSceneDump(sceneRoot(), t[1].text)) error("cannot write the dump " + inQuotes(t[1].text));
        } else {
            error("unknown command " + inQuotes(cmd));
        }
    }
};

ScriptRunner::ScriptRunner(ScriptTarget& target, Records& records, std::ostream& out)
    : target_(target), records_(records), out_(out) {}

ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::start(const std::string& text, const std::string& name) {
    impl_ = std::make_unique<Impl>(*this, name);
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) impl_->lines.push_back(raw);
    running_ = true;
}

bool ScriptRunner::startFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out_ << path << ": error: cannot read the script\n";
        impl_ = std::make_unique<Impl>(*this, path);
        impl_->result = {0, 1};
        running_ = false;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    start(text.str(), path);
    return true;
}

bool ScriptRunner::stepFrame() {
    if (!running_) return false;
    running_ = impl_->stepFrame();
    return running_;
}

ScriptResult ScriptRunner::result() const { return impl_ ? impl_->result : ScriptResult{}; }

ScriptResult ScriptRunner::run(const std::string& text, const std::string& name) {
    start(text, name);
    while (stepFrame()) {
    }
    return result();
}

ScriptResult ScriptRunner::runFile(const std::string& path) {
    if (startFile(path))
        while (stepFrame()) {
        }
    return result();
}

std::string summaryLine(const ScriptResult& result) {
    return std::to_string(result.passed) + " passed, " + std::to_string(result.failed) + " failed";
}

}  // namespace engine::driver
