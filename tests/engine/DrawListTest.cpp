// Recorded draw lists (engine/backend/soft/DrawList.h): what is written reads back the same,
// and a damaged or hostile file is an error, never a crash or an allocation of what it claims.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/backend/soft/DrawList.h"

using namespace engine::backend::soft;

namespace {

// A picture to draw from, a target, one made during the sequence, and two frames that hold
// one call of each kind.
DrawList sample() {
    // Builds a small valid list that the tests below encode, or spoil at one place first. They
    // reach into it by position, so adding or moving a call, corner or index here changes what
    // their cases hit.
    DrawList l;
    l.width = 3;
    l.height = 2;
    DrawList::Texture t;
    t.picture = Picture(2, 2);
    t.picture.pixels = {0xff0000ffu, 0x80ff0000u, 0x00000000u, 0xff00ff00u};
    l.textures.push_back(t);
    DrawList::Texture target;
    target.picture = Picture(1, 1);
    target.picture.pixels = {0x12345678u};
    target.target = true;
    l.textures.push_back(target);
    // Has a size but no pixels: it does not exist until the Create call, and the Update after that
    // fills it.
    DrawList::Texture made;
    made.picture.width = 2;
    made.picture.height = 1;
    made.madeLater = true;
    l.textures.push_back(made);
    // Appends a call and returns a reference to it. The reference holds only until the next
    // append, which may move the vector's storage, so each call is filled in before the next is
    // made.
    auto call = [&](DrawList::Op op) -> DrawList::Call& {
        l.calls.emplace_back();
        l.calls.back().op = op;
        return l.calls.back();
    };
    call(DrawList::Op::SetClip).clipped = false;
    call(DrawList::Op::Clear).colour = 0xff202020u;
    DrawList::Call& clip = call(DrawList::Op::SetClip);
    clip.clipped = true;
    // Starts left of the picture on purpose: a clip may reach somewhat outside, and only one far
    // out is refused.
    clip.rect = ClipRect{-4, 0, 3, 2};
    DrawList::Call& draw = call(DrawList::Op::Draw);
    draw.texture = 0;
    draw.blend = Blend::Additive;
    draw.count = 4;
    draw.indexCount = 6;
    l.corners = {Corner{0, 0, 255, 128, 0, 200, 0, 0}, Corner{3, 0, 1, 2, 3, 4, 1, 0},
                 Corner{0, 2, 255, 255, 255, 255, 0, 1}, Corner{3.5f, 2.25f, 9, 8, 7, 6, 1, 1}};
    // Two triangles over the four corners. Indices count from the draw's own first corner, so 3 is
    // the highest that a count of 4 allows.
    l.indices = {0, 1, 2, 2, 1, 3};
    call(DrawList::Op::SetTarget).texture = 1;
    DrawList::Call& update = call(DrawList::Op::Update);
    update.texture = 0;
    // One column by two rows, so exactly two pixels must follow in updates.
    update.rect = ClipRect{1, 0, 2, 2};
    update.count = 2;
    l.updates = {0xdeadbeefu, 0x01020304u};
    call(DrawList::Op::SetTarget).texture = -1;
    call(DrawList::Op::Flush);
    // Calls 0-7. Frames must follow on without gaps and together take in every call.
    l.frames.push_back(DrawList::Frame{0, l.calls.size(), 0x1122334455667788ull});
    // The second frame: calls 8-13.
    call(DrawList::Op::Create).texture = 2;
    DrawList::Call& fill = call(DrawList::Op::Update);
    fill.texture = 2;
    fill.rect = ClipRect{0, 0, 2, 1};
    // Skips the two pixels that belong to the first frame's update.
    fill.first = 2;
    fill.count = 2;
    l.updates.insert(l.updates.end(), {0xff00ff00u, 0x7f7f7f7fu});
    // A copy of the first frame's draw, sharing its corners and indices; only the picture differs.
    DrawList::Call madeDraw = l.calls[3];
    madeDraw.texture = 2;
    l.calls.push_back(madeDraw);
    call(DrawList::Op::LowMemory);
    call(DrawList::Op::Destroy).texture = 2;
    call(DrawList::Op::Flush);
    l.frames.push_back(DrawList::Frame{8, l.calls.size() - 8, 0x8877665544332211ull});
    // One value for each pixel of the 3 x 2 output.
    l.result = {1, 2, 3, 4, 5, 6};
    return l;
}

// Overwrites four bytes in place, lowest first, as the file stores them. The caller keeps at + 4
// within the string.
void putU32(std::string& bytes, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(v >> (8 * k));
}

}  // namespace

TEST(DrawList, ReadsBackWhatWasWritten) {
    const DrawList l = sample();
    DrawList back;
    std::string error;
    ASSERT_TRUE(decodeDrawList(encodeDrawList(l), back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    ASSERT_EQ(back.textures.size(), 3u);
    EXPECT_EQ(back.textures[0].picture.width, 2);
    EXPECT_EQ(back.textures[0].picture.pixels, l.textures[0].picture.pixels);
    EXPECT_FALSE(back.textures[0].target);
    EXPECT_TRUE(back.textures[1].target);
    EXPECT_EQ(back.textures[1].picture.pixels, l.textures[1].picture.pixels);
    EXPECT_TRUE(back.textures[2].madeLater);
    EXPECT_FALSE(back.textures[1].madeLater);
    EXPECT_EQ(back.textures[2].picture.width, 2);
    EXPECT_EQ(back.textures[2].picture.height, 1);
    ASSERT_EQ(back.frames.size(), 2u);
    for (size_t f = 0; f < 2; ++f) {
        EXPECT_EQ(back.frames[f].firstCall, l.frames[f].firstCall) << f;
        EXPECT_EQ(back.frames[f].callCount, l.frames[f].callCount) << f;
        EXPECT_EQ(back.frames[f].hash, l.frames[f].hash) << f;
    }
    // The sizes must agree before the loop indexes both lists, so this stops the test instead of
    // reading past the end.
    ASSERT_EQ(back.calls.size(), l.calls.size());
    for (size_t i = 0; i < l.calls.size(); ++i) {
        const auto &a = l.calls[i], &b = back.calls[i];
        EXPECT_EQ(a.op, b.op) << i;
        EXPECT_EQ(a.colour, b.colour) << i;
        EXPECT_EQ(a.clipped, b.clipped) << i;
        EXPECT_EQ(std::memcmp(&a.rect, &b.rect, sizeof a.rect), 0) << i;
        EXPECT_EQ(a.texture, b.texture) << i;
        EXPECT_EQ(a.blend, b.blend) << i;
        EXPECT_EQ(a.first, b.first) << i;
        EXPECT_EQ(a.count, b.count) << i;
        EXPECT_EQ(a.firstIndex, b.firstIndex) << i;
        EXPECT_EQ(a.indexCount, b.indexCount) << i;
    }
    ASSERT_EQ(back.corners.size(), 4u);
    // Compared as bytes, so coordinates such as 3.5 and 2.25 must come back bit for bit, not
    // merely close.
    EXPECT_EQ(std::memcmp(back.corners.data(), l.corners.data(), sizeof(Corner) * 4), 0);
    EXPECT_EQ(back.indices, l.indices);
    EXPECT_EQ(back.updates, l.updates);
    EXPECT_EQ(back.result, l.result);
}

TEST(DrawList, EveryCutShortFileIsAnError) {
    const std::string bytes = encodeDrawList(sample());
    // Tries every length from the empty file to one byte short of the whole, so each field and
    // array gets its turn at being cut.
    for (size_t n = 0; n < bytes.size(); ++n) {
        DrawList out;
        std::string error;
        EXPECT_FALSE(decodeDrawList(bytes.substr(0, n), out, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    DrawList out;
    std::string error;
    // A byte left over after the last field is refused too: the file's length must match its
    // contents exactly.
    EXPECT_FALSE(decodeDrawList(bytes + '\0', out, error));
}

// Header fields from the layout in DrawList.h: the magic and version (8 bytes), then u32s.
TEST(DrawList, HostileHeadersAreRefusedWithoutAllocatingWhatTheyClaim) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Offsets from 44 on lie in the first picture's own header, after the counts. Each value is
    // judged against the sample: it has two frames, so a count of 3 is one too many. A count such
    // as 0xffffffff has to be checked against the bytes that are left before anything is sized by
    // it.
    const Case cases[] = {
        {"magic", 0, 0x41524454u},
        {"version", 4, 0x01535741u},  // "AWS" and version 1, no longer read
        {"no width", 8, 0},
        {"too wide", 8, DrawList::kMaxSide + 1},
        {"result flag", 16, 7},
        {"picture count", 20, 0xffffffffu},
        {"no frames", 24, 0},
        {"frame count", 24, 0xffffffffu},
        {"a frame more than written", 24, 3},
        {"call count", 28, 0x10000000u},
        {"corner count", 32, 0xffffffffu},
        {"index count", 36, 0x7fffffffu},
        {"update count", 40, 0xffffffffu},
        {"picture width", 44, 0xffffffffu},
        {"picture area", 44, 16384},  // 16384 x 2 passes the side, not the bytes that follow
        {"picture flags", 52, 4},
    };
    const std::string good = encodeDrawList(sample());
    for (const Case& c : cases) {
        // A fresh copy each time, so only one field is wrong and no case hides behind another.
        std::string bytes = good;
        putU32(bytes, c.at, c.value);
        DrawList out;
        std::string error;
        EXPECT_FALSE(decodeDrawList(bytes, out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // More pictures than a list may hold, though the file really carries them all.
    DrawList many = sample();
    // Keeps the three pictures and fills up with copies of the first, one over the limit.
    many.textures.resize(DrawList::kMaxTextures + 1, many.textures[0]);
    DrawList out;
    std::string error;
    EXPECT_FALSE(decodeDrawList(encodeDrawList(many), out, error));
    // The message shows that the limit itself refused the list, not some later check.
    EXPECT_NE(error.find("picture count"), std::string::npos) << error;
}

TEST(DrawList, CallsThatNameWhatIsNotThereAreRefused) {
    // Positions refer to sample(): call 3 draws, 4 sets a target, 5 updates, 8 creates picture 2,
    // 10 draws from it, 12 destroys it and 13 ends the second frame. Putting call 10 at 13
    // therefore draws from a picture already gone. Sums need more than 32 bits: first 0xfffffffe
    // plus 4 corners would wrap to 2 and seem to fit. The second frame starts at call 8, so a
    // count of 5 stops at 13 of 14 calls and 7 runs to 15.
    const std::vector<std::pair<const char*, std::function<void(DrawList&)>>> cases = {
        {"unknown call", [](DrawList& l) { l.calls[0].op = static_cast<DrawList::Op>(9); }},
        {"unknown blend", [](DrawList& l) { l.calls[3].blend = static_cast<Blend>(3); }},
        {"no such picture", [](DrawList& l) { l.calls[3].texture = 3; }},
        {"a draw from a picture not made yet", [](DrawList& l) { l.calls[3].texture = 2; }},
        {"a target not made yet", [](DrawList& l) { l.calls[4].texture = 2; }},
        {"a draw from a picture let go", [](DrawList& l) { l.calls[13] = l.calls[10]; }},
        {"letting go twice", [](DrawList& l) { l.calls[13] = l.calls[12]; }},
        {"making a picture twice", [](DrawList& l) { l.calls[11] = l.calls[8]; }},
        {"making a stored picture", [](DrawList& l) { l.calls[8].texture = 0; }},
        {"letting go of the output", [](DrawList& l) { l.calls[12].texture = -1; }},
        {"frames holding fewer calls than there are", [](DrawList& l) { l.frames[1].callCount = 5; }},
        {"frames holding more calls than there are", [](DrawList& l) { l.frames[1].callCount = 7; }},
        {"pictures made later too large together",
         [](DrawList& l) {
             // Each of the two claims 67,108,864 pixels while the file carries none for them, so
             // the number of bytes left cannot expose the size; the total has to be limited by
             // itself.
             l.textures[2].picture.width = l.textures[2].picture.height = 8192;
             l.textures.push_back(l.textures[2]);
         }},
        {"picture below -1", [](DrawList& l) { l.calls[4].texture = -2; }},
        {"corners beyond the list", [](DrawList& l) { l.calls[3].count = 5; }},
        {"corners wrapping round", [](DrawList& l) { l.calls[3].first = 0xfffffffeu; }},
        {"indices beyond the list", [](DrawList& l) { l.calls[3].firstIndex = 1; }},
        {"an index past the draw's corners", [](DrawList& l) { l.indices[5] = 4; }},
        {"a negative index", [](DrawList& l) { l.indices[0] = -1; }},
        {"clip far out", [](DrawList& l) { l.calls[2].rect.x0 = -(1 << 30); }},
        {"update of no picture", [](DrawList& l) { l.calls[5].texture = -1; }},
        {"update outside its picture", [](DrawList& l) { l.calls[5].rect.x1 = 3; }},
        {"update of nothing", [](DrawList& l) { l.calls[5].rect.y1 = 0; }},
        {"update pixels miscounted", [](DrawList& l) { l.calls[5].count = 1; }},
        {"update beyond its pixels", [](DrawList& l) { l.calls[5].first = 3; }},
    };
    // Each case spoils its own fresh sample, which decodes without error when left alone, so the
    // refusal comes from that one change.
    for (const auto& [what, spoil] : cases) {
        DrawList l = sample();
        spoil(l);
        DrawList out;
        std::string error;
        EXPECT_FALSE(decodeDrawList(encodeDrawList(l), out, error)) << what;
        EXPECT_FALSE(error.empty()) << what;
    }
}

TEST(DrawList, AMissingFileIsAnError) {
    DrawList out;
    std::string error;
    EXPECT_FALSE(readDrawList("/nonexistent/x.draws", out, error));
    // The error names the path, so whoever reads it can tell which file could not be opened.
    EXPECT_NE(error.find("x.draws"), std::string::npos);
}
