/*
 * Plays a test script against a running game, one frame per stepFrame() call. Lines run back to
 * back until a command needs frames; that command is then held as the single pending one, and no
 * further line is read until it finishes. Input goes to the Director's event dispatcher,
 * conditions read the scene, the facts and the kept records, and frames and pictures come from the
 * script target. Failed checks and malformed commands are counted and reported, and the script
 * carries on with its next line. start() or startFile() must come before stepFrame(); run() and
 * runFile() do the whole sequence.
 */
#include "engine/driver/Script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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
#include "engine/driver/ScriptParser.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace engine::driver {

using namespace script;

namespace {

constexpr double kDefaultDrag = 0.5;
// The finger of tap and drag, and of down, move, up and cancel when they name none. A drag
// therefore continues the same touch id that a plain `down P` uses.
constexpr int kTouchId = 0;
// measure: frames stepped and drawn (half a second by default, at most a minute).
constexpr int kMeasureFrames = 30;
constexpr int kMaxMeasureFrames = 3600;

// Fetched at each use, so a path is looked up in the scene running at that moment, even after a
// scene change in the middle of an `until`.
Node* sceneRoot() { return Director::getInstance()->getRunningScene(); }

// Several conditions fill `why` even when they hold; check() prints it only for a failure.
struct Outcome {
    bool holds = false;
    std::string why;  // what was found, when it does not hold
};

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

    // Sets only what all kinds share; the handler fills in the fields its own kind reads.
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
    // Counted from 1. It stays on a pending command's line while that command spans frames, so a
    // late report still names the right line.
    int lineNo = 0;
    ScriptResult result;
    // While this is set no further line is read, so at most one command spans frames at a time.
    std::optional<Pending> pending;

    // A command: its word, how many words may follow it and what runs it. A handler sees a
    // line whose word count is already checked; kAnyWords leaves the count to the handler.
    static constexpr size_t kAnyWords = SIZE_MAX;
    // min and max count the words after the command word: `drag P Q 1` has three.
    struct Command {
        const char* word;
        size_t min, max;
        void (Impl::*run)(const Line&);
    };
    static const Command kCommands[];

    void report(const std::string& what) { r.out_ << name << ":" << lineNo << ": " << what << "\n"; }
    // An error counts as a failed check but does not stop the script. Handlers with no result use
    // `return error(...)` to report and leave in one statement.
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

    EventDispatcher* events() const { return Director::getInstance()->getEventDispatcher(); }

    // A point on the running scene: `@PATH` is the centre of its node's world bounding box.
    std::optional<Vec2> point(const std::string& s) {
        std::string why;
        auto spec = parsePoint(s, why);
        if (!spec) return error(why), std::nullopt;
        if (!spec->path) return spec->at;
        // The path is resolved once, into plain coordinates. A node that moves later does not take
        // the point with it, so a drag to @PATH heads for where the node was when the line ran.
        Node* node = spec->path->resolve(sceneRoot());
        if (!node) return error("no node at " + inQuotes(spec->path->text())), std::nullopt;
        return node->getWorldBoundingBox().center();
    }

    std::optional<int> finger(const std::string& s) {
        std::string why;
        auto f = parseFinger(s, why);
        if (!f) error(why);
        return f;
    }

    std::optional<Condition> condition(const Line& line) {
        std::string why;
        // Token 0 is the command word, so the condition starts at token 1 and takes the rest of
        // the line.
        auto c = parseCondition(line, 1, line.tokens.size(), why);
        if (!c) error(why);
        return c;
    }

    // Looks at the present state and changes nothing, so `until` can call it after each frame.
    // Forgetting the records looked at is left to settle().
    Outcome evaluate(const Condition& c) {
        // Resolved at each evaluation, because a node may appear or vanish between two frames of
        // an `until`.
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
                // An absent node fails `hidden` as well as `visible`; absence is what the Missing
                // kind tests.
                if (!n) return {false, "no node"};
                bool visible = n->isVisibleInTree();
                bool wanted = c.kind == Condition::Kind::Visible;
                if (visible == wanted) return {true, {}};
                if (visible) return {false, "it is visible"};
                // Walks from the node up to the root and names the first one that is hidden
                // itself, so the report points at the cause and not just at the node asked about.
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
                // The cast also accepts classes derived from Label.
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
                // The list may have dropped entries this reader never saw. With hostSeen_ at 100
                // and 5000 records pushed, only the newest 4096 are held, so the search starts at
                // first() = 904 and at() stays within its range.
                for (size_t i = std::max(r.hostSeen_, all.first()); i < all.end(); ++i) {
                    if (hostMatches(all.at(i), c.key, c.arg)) return {true, {}};
                    // Collects the names passed over, so that a failure can list what did happen
                    // since the last check.
                    seen += (seen.empty() ? "" : ", ") + all.at(i).method;
                }
                return {false, seen.empty() ? "no host call since the last check" : "since the last check: " + seen};
            }
            case Condition::Kind::Sound:
            case Condition::Kind::Request: {
                bool sound = c.kind == Condition::Kind::Sound;
                const auto& all = sound ? r.records_.sounds() : r.records_.requests();
                std::string seen;
                // The same search as for host records, with a separate starting number for sounds
                // and for requests.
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
        // Runs after a failed check as well as a passed one. All entries up to now go, not just
        // those up to the match: if two sounds play in one frame, a check for the first also uses
        // up the second. The other kinds of record are untouched, so a host check leaves sounds
        // for a later line.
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
            // Quotes the whole line, command word included, followed by what was found instead.
            report("failed: " + line.restFrom(0, line.tokens.size()) + (o.why.empty() ? "" : " (" + o.why + ")"));
        }
    }

    void prepareFile(const std::string& path) {
        // The error code keeps create_directories from throwing. Its value is not read: if the
        // folder could not be made, writing the file fails and the caller reports that.
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        // A bare file name has an empty parent and needs no folder.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }

    // Both ends of an `until` come here, so it counts as one check however many frames it took.
    // Records are settled only now, which lets a sound from any frame of the wait satisfy it.
    void finishUntil(Outcome o, const Line& line, const Condition& c, const std::string& limitText) {
        if (!o.holds) o.why = "gave up after " + limitText + " s; " + o.why;
        check(o, line);
        settle(c);
    }

    // Runs lines up to the next frame a command needs, steps it and does what the command
    // does after it. False when the script has ended without needing another frame.
    bool stepFrame() {
        // Commands that need no frame run one after another within this call; the loop stops at
        // the first one that sets `pending`.
        while (!pending && next < lines.size()) {
            lineNo = static_cast<int>(++next);
            Line line = splitLine(lines[next - 1]);
            if (!line.tokens.empty()) command(line);
        }
        // The lines are used up and nothing waits for a frame. Commands after the last wait have
        // still run, in this very call, without a step.
        if (!pending) return false;
        Pending& p = *pending;
        // The finger moves before the step, so the frame already sees its new place. Counting from
        // done + 1 makes the last move land exactly on the target: with 4 frames the fractions are
        // 0.25, 0.5, 0.75 and 1.
        if (p.kind == Pending::Kind::Drag)
            events()->touchMoved(kTouchId, Vec2::lerp(p.from, p.to, static_cast<float>(p.done + 1) / p.frames));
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
                // The condition is tested before the countdown, so one that comes true on the last
                // allowed frame still passes.
                if (o.holds || --p.frames == 0) {
                    // p refers into `pending`, so its contents are moved out before the reset
                    // destroys them; the report still needs the line and the limit.
                    Pending ended = std::move(p);
                    pending.reset();
                    finishUntil(o, ended.line, ended.condition, ended.limitText);
                }
                break;
            }
            case Pending::Kind::Drag:
                // The finger is lifted after the last frame has been stepped with it at the
                // target.
                if (++p.done == p.frames) {
                    events()->touchEnded(kTouchId, p.to);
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
        // Every measured frame is recorded (--record-draws), its step and its draw; ending a
        // frame and writing the sequence are not timed.
        const bool first = p.update.empty(), last = p.frames == 1;
        // Started before the first step, because what the step does belongs to the recorded frame
        // too.
        if (first) r.target_.startRecording();
        auto t0 = Clock::now();
        advance();
        auto t1 = Clock::now();
        r.target_.draw();
        auto t2 = Clock::now();
        r.target_.endRecordedFrame();
        p.update.push_back(ms(t1 - t0));
        p.draw.push_back(ms(t2 - t1));
        Renderer* renderer = Director::getInstance()->getRenderer();
        // Read right after the draw it describes. Without a renderer a zero entry is added, so
        // that stats stays as long as update and draw, which reportMeasure() indexes together.
        p.stats.push_back(renderer ? renderer->getDrawStats() : DrawStats{});
        // p.frames still counts this frame, as stepFrame() lowers it only afterwards; that is why
        // 1 means the last.
        if (last) {
            std::string why = r.target_.saveDraw(p.name);
            if (!why.empty()) error("cannot record the draws of " + inQuotes(p.name) + ": " + why);
        }
    }

    // Takes a copy, since sorting the caller's list would break the pairing of times by frame. {9,
    // 1, 4, 2} sorts to {1, 2, 4, 9} and gives (2 + 4) * 0.5 = 3.
    static double median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) * 0.5;
    }

    // A measure has at least one frame, so the maxima below have an element to point at.
    void reportMeasure(const Pending& p) {
        std::vector<double> total, drawn, visible, submitted, batches, switches;
        for (size_t i = 0; i < p.update.size(); ++i) {
            // Summed per frame first, because the median of the sums is not in general the sum of
            // the two medians.
            total.push_back(p.update[i] + p.draw[i]);
            drawn.push_back(p.stats[i].drawnPixels);
            visible.push_back(p.stats[i].visiblePixels);
            submitted.push_back(p.stats[i].submittedPixels);
            batches.push_back(static_cast<double>(p.stats[i].batches));
            switches.push_back(static_cast<double>(p.stats[i].textureSwitches));
        }
        Size win = Director::getInstance()->getWinSize();
        // Pixel counts are reported as multiples of the window: at 540x960, 1036800 submitted
        // pixels print as 2.00. The lower bound of 1 avoids dividing by zero when the window has
        // no area.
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

    void command(const Line& line);

    // The handlers, one for each row of kCommands.

    void runWait(const Line& line) {
        auto frames = parseSeconds(line.tokens[1].text);
        if (!frames) return error("wait wants seconds, got " + inQuotes(line.tokens[1].text));
        // parseSeconds() has already turned the seconds into frames. Zero must not become pending:
        // the countdown would go to -1 and never meet 0.
        if (*frames > 0) pending = Pending::of(Pending::Kind::Wait, *frames);
    }

    void runExpect(const Line& line) {
        auto c = condition(line);
        // A condition that cannot be parsed has been counted as an error and uses up no records.
        if (!c) return;
        check(evaluate(*c), line);
        settle(*c);
    }

    void runUntil(const Line& line) {
        std::string why;
        auto until = parseUntil(line, why);
        if (!until) return error(why);
        int frames = static_cast<int>(std::lround(until->limit * kFramesPerSecond));
        Outcome o = evaluate(until->condition);
        // A condition that already holds passes without a frame. A limit that rounds to zero
        // frames is decided here as well, for the same reason as in runWait().
        if (o.holds || frames <= 0) return finishUntil(o, line, until->condition, until->limitText);
        Pending p = Pending::of(Pending::Kind::Until, frames);
        // Copied, because the line is a local of the loop in stepFrame() and is gone before the
        // next frame.
        p.line = line;
        p.condition = std::move(until->condition);
        p.limitText = until->limitText;
        pending = std::move(p);
    }

    void runTap(const Line& line) {
        auto p = point(line.tokens[1].text);
        if (!p) return;
        // Press and release come with no frame between them, both at the point found before the
        // press, even if the press moves the node.
        events()->touchBegan(kTouchId, *p);
        events()->touchEnded(kTouchId, *p);
    }

    void runDrag(const Line& line) {
        const auto& t = line.tokens;
        // Both points and the duration are checked before the touch begins, so a malformed line
        // leaves no finger down.
        auto from = point(t[1].text);
        if (!from) return;
        auto to = point(t[2].text);
        if (!to) return;
        int frames = static_cast<int>(std::lround(kDefaultDrag * kFramesPerSecond));
        if (t.size() == 4) {
            auto f = parseSeconds(t[3].text);
            if (!f) return error("drag wants seconds, got " + inQuotes(t[3].text));
            frames = *f;
        }
        // At least one frame, since stepFrame() divides by this count and ends the drag when
        // `done` reaches it.
        Pending p = Pending::of(Pending::Kind::Drag, std::max(frames, 1));
        p.from = *from;
        p.to = *to;
        // The press is sent while the line is read; the first move follows in the same stepFrame()
        // call, before the frame is stepped.
        events()->touchBegan(kTouchId, *from);
        pending = p;
    }

    // down, move, up: `down P` is finger 0, `down N P` finger N.
    void runFinger(const Line& line) {
        const auto& t = line.tokens;
        int id = kTouchId;
        // Three words mean that a finger number comes before the point. The point is the last word
        // in both forms.
        if (t.size() == 3) {
            auto f = finger(t[1].text);
            if (!f) return;
            id = *f;
        }
        auto p = point(t.back().text);
        if (!p) return;
        const std::string& word = t[0].text;
        if (word == "down") events()->touchBegan(id, *p);
        else if (word == "move") events()->touchMoved(id, *p);
        else events()->touchEnded(id, *p);
    }

    // The system takes finger N away (where it is now), as when a call comes in.
    void runCancel(const Line& line) {
        int id = kTouchId;
        if (line.tokens.size() == 2) {
            auto f = finger(line.tokens[1].text);
            if (!f) return;
            id = *f;
        }
        Vec2 at;
        // Cancels only a finger the dispatcher has a location for; otherwise the command does
        // nothing and is no error.
        if (events()->touchLocation(id, &at)) events()->touchCancelled(id, at);
    }

    void runBack(const Line&) {
        // As with a tap, no frame passes between press and release.
        events()->keyPressed(KeyCode::Back);
        events()->keyReleased(KeyCode::Back);
    }

    void runBackground(const Line&) {
        // As on a phone: the system takes every finger still down first.
        for (int id : events()->activeTouchIds()) {
            Vec2 at;
            if (events()->touchLocation(id, &at)) events()->touchCancelled(id, at);
        }
        Application::getInstance()->enterBackground();
    }

    void runForeground(const Line&) { Application::getInstance()->enterForeground(); }

    void runShot(const Line& line) {
        const std::string& file = line.tokens[1].text;
        prepareFile(file);
        if (!r.target_.shot(file)) error("cannot write the screenshot " + inQuotes(file));
    }

    void runMeasure(const Line& line) {
        const auto& t = line.tokens;
        int frames = kMeasureFrames;
        if (t.size() == 3) {
            auto f = parseInteger(t[2].text);
            // The range is checked on the parsed value, before it is narrowed to int.
            if (!f || *f < 1 || *f > kMaxMeasureFrames)
                return error("measure wants 1-" + std::to_string(kMaxMeasureFrames) + " frames, got " +
                             inQuotes(t[2].text));
            frames = static_cast<int>(*f);
        }
        pending = Pending::of(Pending::Kind::Measure, frames);
        pending->name = t[1].text;
    }

    void runDump(const Line& line) {
        const std::string& file = line.tokens[1].text;
        prepareFile(file);
        if (!writeSceneDump(sceneRoot(), file)) error("cannot write the dump " + inQuotes(file));
    }
};

// The language's commands (docs/driver.md). expect and until count their words themselves:
// how many a condition takes depends on the condition.
const ScriptRunner::Impl::Command ScriptRunner::Impl::kCommands[] = {
    {"wait", 1, 1, &Impl::runWait},
    {"expect", 0, kAnyWords, &Impl::runExpect},
    {"until", 0, kAnyWords, &Impl::runUntil},
    {"tap", 1, 1, &Impl::runTap},
    {"drag", 2, 3, &Impl::runDrag},
    {"down", 1, 2, &Impl::runFinger},
    {"move", 1, 2, &Impl::runFinger},
    {"up", 1, 2, &Impl::runFinger},
    {"cancel", 0, 1, &Impl::runCancel},
    {"back", 0, 0, &Impl::runBack},
    {"background", 0, 0, &Impl::runBackground},
    {"foreground", 0, 0, &Impl::runForeground},
    {"shot", 1, 1, &Impl::runShot},
    {"measure", 1, 2, &Impl::runMeasure},
    {"dump", 1, 1, &Impl::runDump},
};

// The line has at least one word, as stepFrame() skips empty ones.
void ScriptRunner::Impl::command(const Line& line) {
    const std::string& word = line.tokens[0].text;
    size_t n = line.tokens.size() - 1;
    for (const Command& c : kCommands) {
        if (word != c.word) continue;
        // Checked before the handler runs, which is why handlers index their tokens without
        // testing the count.
        if (n < c.min || n > c.max) return error("wrong number of words for " + inQuotes(word));
        return (this->*c.run)(line);
    }
    error("unknown command " + inQuotes(word));
}

ScriptRunner::ScriptRunner(ScriptTarget& target, Records& records, std::ostream& out)
    : target_(target), records_(records), out_(out) {}

ScriptRunner::~ScriptRunner() = default;

// A new Impl starts the counts and line position afresh. Blank lines are kept, so that reported
// line numbers agree with the text.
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
        // An unreadable script counts as one failure, so result() cannot be mistaken for a run in
        // which nothing failed.
        impl_->result = {0, 1};
        running_ = false;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    start(text.str(), path);
    return true;
}

// True means that a frame was stepped. The call that returns false may still have run the script's
// last commands; later calls do nothing until another start.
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
    // If the file cannot be read no frame is stepped, and the result is the one failure set by
    // startFile().
    if (startFile(path))
        while (stepFrame()) {
        }
    return result();
}

std::string summaryLine(const ScriptResult& result) {
    return std::to_string(result.passed) + " passed, " + std::to_string(result.failed) + " failed";
}

}  // namespace engine::driver
