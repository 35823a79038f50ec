// A recorded sequence of frames (--record-draws; engine/backend/sdl/DrawRecording.h) replays
// to the frames the game's device drew, frame by frame, with pictures made, changed and let go
// between the draws and a low-memory call among them; and the replay's check names the frame
// where it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "DrawingSupport.h"
#include "engine/backend/sdl/DrawRecording.h"
#include "engine/backend/soft/DrawList.h"
#include "engine/platform/Platform.h"

using namespace engine;
using backend::DrawReplay;
using backend::soft::DrawList;

namespace {

// The recording test and the dropped-recording test share this window size, given in the order
// width, height.
constexpr int kW = 64, kH = 48;

// One 32-bit value from the seeded generator supplies all four channels, alpha included. The
// texture helper asks for pixels row by row from the top, so the same seed and size give the same
// picture on every run.
RefPtr<Texture2D> noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    return enginetest::DrawingTest::texture(w, h, [&](int, int) {
        const uint32_t v = rng();
        return Color4B(v & 255, (v >> 8) & 255, (v >> 16) & 255, (v >> 24) & 255);
    });
}

// The corners go bottom left, bottom right, top left, top right. The texture's v runs from 1 at y0
// to 0 at y1, which keeps the picture's top row at the larger y. Green is 200 rather than 255, so
// the vertex colour is not plain white and its channels differ.
void quad(Renderer& r, Texture2D* t, float x0, float y0, float x1, float y1, uint8_t alpha = 255,
          BlendMode blend = BlendMode::Normal) {
    const Color4B c{255, 200, 255, alpha};
    const Vertex v[4] = {{{x0, y0}, {0, 1}, c}, {{x1, y0}, {1, 1}, c}, {{x0, y1}, {0, 0}, c}, {{x1, y1}, {1, 0}, c}};
    r.drawQuad(t, v, blend);
}

// The list has been through the file, written and read again, while lastFrame comes straight from
// the backend, so comparing them covers saving and loading too.
struct Recorded {
    DrawList list;
    std::vector<uint32_t> lastFrame;  // as the backend reads it back
};

// Three frames: through a target, a picture changed, one made, drawn and let go, and a
// low-memory call.
Recorded recordThreeFrames() {
    // The director is one object shared by the tests, so whatever an earlier test left in it goes
    // before this backend is built.
    Director::getInstance()->reset();
    HeadlessBackend backend(Size(kW, kH), HeadlessBackend::Output::Offscreen, 2, true);
    Renderer& r = *backend.getRenderer();
    // Both textures exist before recording starts, so the list has to carry their pixels as
    // starting pictures. The later 9 x 7 picture is created by a recorded call instead.
    RefPtr<Texture2D> a = noise(24, 20, 1), target = Texture2D::createRenderTarget(32, 32);
    // Before the sequence: in the target's starting pixels.
    r.beginFrame(enginetest::kBlack);
    r.pushTarget(target.get(), Color4B(0, 0, 0, 0));
    quad(r, a.get(), 0, 0, 32, 32);
    r.popTarget();
    r.endFrame();

    // Recording starts between frames. From here each frame is closed twice: endFrame finishes the
    // drawing, then endRecordedFrame marks where that frame stops in the sequence.
    EXPECT_TRUE(backend.startRecording());
    r.beginFrame(Color4B(10, 20, 30, 255));
    // No recorded frame draws into the target, they only draw from it, so its contents can reach a
    // replay only through the stored starting pixels.
    quad(r, target.get(), 0, 0, 50, 40);
    quad(r, a.get(), 4, 4, 20, 30, 160);
    r.endFrame();
    backend.endRecordedFrame();

    std::mt19937 rng(2);
    // 24 x 20 pixels of 4 bytes make 1920 bytes, the whole of the first picture, which is replaced
    // just before the second frame draws it.
    std::vector<uint8_t> changed(24 * 20 * 4);
    for (uint8_t& b : changed) b = static_cast<uint8_t>(rng());
    EXPECT_TRUE(a->updatePixels(changed));
    RefPtr<Texture2D> made = noise(9, 7, 3);
    r.beginFrame(Color4B(0, 0, 0, 0));
    quad(r, a.get(), 0, 0, 64, 48);
    quad(r, made.get(), 10.5f, 7.25f, 60, 40, 200, BlendMode::Additive);
    r.endFrame();
    // The low-memory call comes before endRecordedFrame, so it belongs to the second frame's
    // stretch of calls.
    backend.releaseCaches();
    backend.endRecordedFrame();

    // Letting the handle go between frames is what puts a Destroy call into the sequence.
    made = nullptr;
    r.beginFrame(Color4B(0, 0, 0, 0));
    r.pushClip(Rect(5, 6, 30, 20));
    quad(r, a.get(), -10, -10, 70, 60);
    r.popClip();
    quad(r, target.get(), 30, 20, 60, 45, 90);
    r.endFrame();
    backend.endRecordedFrame();

    Recorded out;
    const std::string path = ::testing::TempDir() + "three_frames.draws";
    std::string error;
    EXPECT_TRUE(backend.saveRecordedDraw(path, error)) << error;
    EXPECT_FALSE(backend.saveRecordedDraw(path, error));  // the recording ended
    // Read back after the recording: reading sends calls of its own.
    for (size_t i = 0; i + 3 < backend.pixels().size(); i += 4) {
        const uint8_t* p = backend.pixels().data() + i;
        out.lastFrame.push_back(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24));
    }
    EXPECT_TRUE(backend::soft::readDrawList(path, out.list, error)) << error;
    return out;
}

}  // namespace

TEST(DrawRecording, ASequenceReplaysToEveryFrameTheDeviceDrew) {
    const Recorded rec = recordThreeFrames();
    const DrawList& list = rec.list;
    ASSERT_EQ(list.frames.size(), 3u);
    EXPECT_EQ(list.result, rec.lastFrame);
    // The picture made during the sequence is made by a call, not stored.
    const auto made = std::find_if(list.textures.begin(), list.textures.end(),
                                   [](const DrawList::Texture& t) { return t.madeLater; });
    ASSERT_NE(made, list.textures.end());
    EXPECT_TRUE(made->picture.pixels.empty());
    EXPECT_EQ(made->picture.width, 9);
    // Each kind of call must appear at least once, or the replay below would pass without having
    // exercised it.
    std::vector<DrawList::Op> ops;
    for (const DrawList::Call& c : list.calls) ops.push_back(c.op);
    for (DrawList::Op op :
         {DrawList::Op::Create, DrawList::Op::Destroy, DrawList::Op::LowMemory, DrawList::Op::Update, DrawList::Op::Flush})
        EXPECT_NE(std::find(ops.begin(), ops.end(), op), ops.end()) << static_cast<int>(op);
    // Every frame's output differs from the one before, so each hash checks something.
    EXPECT_NE(list.frames[0].hash, list.frames[1].hash);
    EXPECT_NE(list.frames[1].hash, list.frames[2].hash);
    // Neither the thread count nor the keep flag may change a pixel, so all four combinations must
    // give the same frames.
    for (int threads : {1, 3}) {
        for (bool keep : {true, false}) {
            DrawReplay replay(list, threads, keep);
            ASSERT_TRUE(replay.ready()) << replay.error();
            EXPECT_EQ(replay.check(), -1) << threads << " threads, keep " << keep;
            // The second check starts from textures the first one has already updated. It passes
            // only if a replay goes back to the starting pictures before it plays.
            EXPECT_EQ(replay.check(), -1) << "again, " << threads << " threads, keep " << keep;
            replay.play();
            EXPECT_EQ(replay.output(), rec.lastFrame);
        }
    }
}

TEST(DrawRecording, ARecordingDroppedIsNotWritten) {
    Director::getInstance()->reset();
    HeadlessBackend backend(Size(kW, kH), HeadlessBackend::Output::Offscreen, 1, true);
    ASSERT_TRUE(backend.startRecording());
    // A whole frame is recorded first, so the refusal below comes from the drop and not from an
    // empty sequence.
    backend.draw();
    backend.endRecordedFrame();
    backend.dropRecordedDraw();
    std::string error;
    EXPECT_FALSE(backend.saveRecordedDraw(::testing::TempDir() + "dropped.draws", error));
    EXPECT_EQ(error, "no frame recorded");
}

TEST(DrawRecording, TheCheckNamesTheFirstFrameThatDiffers) {
    const DrawList good = recordThreeFrames().list;
    ASSERT_EQ(good.frames.size(), 3u);
    // This is an index and not an iterator, because each case spoils its own copy of the list. If
    // nothing matches, the index equals the list's size, which the assertions below catch before
    // it is used.
    const int stored = static_cast<int>(std::find_if(good.textures.begin(), good.textures.end(),
                                                     [](const DrawList::Texture& t) {
                                                         return !t.target && !t.madeLater;
                                                     }) -
                                        good.textures.begin());
    const int target = static_cast<int>(
        std::find_if(good.textures.begin(), good.textures.end(), [](const DrawList::Texture& t) { return t.target; }) -
        good.textures.begin());
    ASSERT_LT(stored, static_cast<int>(good.textures.size()));
    ASSERT_LT(target, static_cast<int>(good.textures.size()));
    // The frame is what check() must return, counted from 0, and spoil damages one part of an
    // otherwise good list.
    struct Case {
        const char* what;
        long frame;
        std::function<void(DrawList&)> spoil;
    };
    // The first frame draws both starting textures, so damage to either shows at 0. Updated pixels
    // are first drawn in the second frame, which gives 1. The stored last frame is compared in
    // full besides the hashes, so one flipped bit in it, or its absence, is reported as frame 2.
    const Case cases[] = {
        {"a starting picture", 0, [&](DrawList& l) { for (uint32_t& p : l.textures[stored].picture.pixels) p ^= 0x00ff0000u; }},
        {"the target's starting pixels", 0, [&](DrawList& l) { for (uint32_t& p : l.textures[target].picture.pixels) p = ~p; }},
        {"the second frame's hash", 1, [](DrawList& l) { l.frames[1].hash ^= 1; }},
        {"the pixels updated for the second frame", 1, [](DrawList& l) { for (uint32_t& p : l.updates) p = ~p; }},
        {"the last frame in full", 2, [](DrawList& l) { l.result[100] ^= 1u; }},
        {"no last frame", 2, [](DrawList& l) { l.result.clear(); }},
    };
    for (const Case& c : cases) {
        DrawList l = good;
        c.spoil(l);
        DrawReplay replay(l, 2);
        EXPECT_EQ(replay.check(), c.frame) << c.what;
    }
}
