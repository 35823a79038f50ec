#pragma once
// The driver's script language: one command a line, `#` starts a comment. See docs/driver.md;
// ScriptParser.h reads the lines, ScriptRunner runs them.
//
//   wait S | until COND [S] | tap P | drag P Q [S] | down [N] P | move [N] P | up [N] P | cancel [N] | back
//   background | foreground | shot FILE | dump FILE | expect COND | measure NAME [FRAMES]
//
// A point P is `X,Y` in window pixels or `@PATH`, the centre of a node's world bounding box.
// Every expect and until is a check; a script error (unknown command, bad point, a path that
// names no node where a node is needed, a file that cannot be written) is reported with its
// line and counts as a failed check. The script goes on after either.
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

namespace engine::driver {

class Records;

// What a script drives.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    // One update of exactly 1/60 s, without drawing.
    virtual void step() = 0;
    // Draws the current frame and writes it as PNG.
    virtual bool shot(const std::string& path) = 0;
    // Draws the current frame (for `measure`, which times update and draw apart).
    virtual void draw() {}
    // With --record-draws: the frames from the next step() on are recorded, each ended by
    // endRecordedFrame() once drawn, and saveDraw writes the sequence as NAME. saveDraw
    // answers an error, empty when all went well or nothing is recorded.
    virtual void startRecording() {}
    virtual void endRecordedFrame() {}
    virtual std::string saveDraw(const std::string& /*name*/) { return {}; }
};

struct ScriptResult {
    int passed = 0;
    int failed = 0;
};

class ScriptRunner {
public:
    // Messages (failures and errors, "NAME:LINE: ...") go to `out`.
    ScriptRunner(ScriptTarget& target, Records& records, std::ostream& out);
    ~ScriptRunner();

    // Runs script text; `name` labels the messages. Host, sound and request checks look at
    // what happened since the previous check of their kind, also across runs.
    ScriptResult run(const std::string& text, const std::string& name);
    // Reads and runs a file; a file that cannot be read is one failure.
    ScriptResult runFile(const std::string& path);

    // Frame by frame, for a frame loop that someone else owns: start a script, then call
    // stepFrame() until it returns false. Each call runs the commands up to the next frame
    // one of them needs, steps that frame through the target and returns true; the call that
    // finds the script ended runs its last commands and steps nothing. run() is this in a loop.
    void start(const std::string& text, const std::string& name);
    // False (one failure, an ended script) when the file cannot be read.
    bool startFile(const std::string& path);
    bool stepFrame();
    bool running() const { return running_; }
    // The checks so far; the script's result once it has ended.
    ScriptResult result() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool running_ = false;
    ScriptTarget& target_;
    Records& records_;
    std::ostream& out_;
    size_t hostSeen_ = 0, soundsSeen_ = 0, requestsSeen_ = 0;
};

// The summary line: "N passed, N failed".
std::string summaryLine(const ScriptResult& result);

}  // namespace engine::driver
