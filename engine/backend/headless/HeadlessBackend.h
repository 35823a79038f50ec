#pragma once
// Runs the engine without a window or display: our software rasteriser draws into an
// offscreen frame of a fixed size, and time advances exactly 1/60 s per frame. The driver and
// tests step it frame by frame; run() is the plain loop of `toothfairy --headless`.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine {

class Renderer;

class HeadlessBackend {
public:
    static constexpr double kFrameTime = 1.0 / 60;

    // Where frames are drawn: our software rasteriser into memory, or a window's own renderer
    // (a GPU one when there is one), so that frame costs can be timed on fixed steps in a window.
    enum class Output { Offscreen, Window };

    // Makes the frame and installs its renderer and size in the Director. `rasterThreads`
    // fill the offscreen frame (0: as many as there are cores, at most four); the pixels are
    // the same for any number. With `recordDraws` (offscreen only) the frames' draw lists can be
    // recorded (startRecording).
    explicit HeadlessBackend(Size size, Output output = Output::Offscreen, int rasterThreads = 0,
                             bool recordDraws = false);
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    bool isReady() const;
    Size getSize() const { return size_; }
    Renderer* getRenderer() const;

    // Tells the application delegate that launching has finished (see Application).
    bool launch();
    // One update of exactly 1/60 s, no drawing.
    void step();
    // Draws the running scene into the frame.
    void draw();
    // step() then draw(): one whole frame.
    void frame();
    // Frames until `frames` have run (negative: no limit) or the Director is asked to end.
    // Returns the number of frames run.
    int run(int frames);

    // The last drawn frame, RGBA rows from the top (read once per drawn frame; the reference
    // lasts until the next frame is drawn).
    const std::vector<uint8_t>& pixels();
    // One pixel of the last frame in window coordinates (origin bottom-left); transparent
    // black outside the frame.
    Color4B pixelAt(int x, int y);
    // The last frame as PNG.
    bool saveScreenshot(const std::string& path);
    // Loses every texture as a window's renderer does when its device is reset: each is made
    // and uploaded again on its next draw.
    void forgetTextures();
    // Memory is short: the frame's device lets go of what it keeps only to draw faster.
    void releaseCaches();

    // From now on what the frame's device is handed is kept as a sequence of frames
    // (soft/DrawList.h), each ended by endRecordedFrame() once drawn, and written by
    // saveRecordedDraw(). False when made without `recordDraws`.
    bool startRecording();
    void endRecordedFrame();
    // Writes the recorded sequence and ends the recording; false with a reason when there is
    // none or it cannot be written.
    bool saveRecordedDraw(const std::string& path, std::string& error);
    // Ends the recording without writing it.
    void dropRecordedDraw();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Size size_;
};

}  // namespace engine
