/*
 * Turns a recorded draw list into one string of little-endian bytes and back, and moves that
 * string to and from a file. Encoding appends the sections in a fixed order, and decoding reads
 * them in the same order, so the two functions must change together. The decoder checks the bytes
 * left before it sizes a container or reads a section, and tracks which pictures exist from call
 * to call. A separate hash condenses a frame's pixels to 64 bits for comparing outputs.
 */
#include "engine/backend/soft/DrawList.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::backend::soft {

namespace {

// Seven characters without a closing zero, so sizeof kMagic is 7; a string literal here would make
// it 8 and shift the whole header.
constexpr char kMagic[7] = {'T', 'F', 'D', 'R', 'A', 'W', 'S'};
// The decoder accepts this number and no other, so a change to the layout needs a new one.
constexpr uint8_t kVersion = 2;
constexpr uint32_t kTargetFlag = 1, kMadeLaterFlag = 2;
// A clip or update rectangle reaches this far at most (the renderer's clips stay near the output).
constexpr int32_t kMaxCoordinate = 1 << 24;
// Bytes of one call as encodeDrawList writes it: op, blend, clip flag and a spare byte, then
// colour, four rectangle edges, texture and four ranges, 44 in all. It must match the writes and
// reads field by field, since the decoder checks the space for all the calls once and then reads
// without checking.
constexpr size_t kCallBytes = 1 + 1 + 1 + 1 + 4 + 4 * 4 + 4 + 4 * 4;
constexpr size_t kCornerBytes = 4 * 4 + 4;
constexpr size_t kFrameBytes = 4 + 8;
constexpr uint32_t kMaxFrames = 1 << 16;

class Writer {
public:
    std::string bytes;
    void u8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    // Low byte first by shifting, whatever the machine's own order: 0x11223344 becomes 44 33 22
    // 11.
    void u32(uint32_t v) {
        for (int s = 0; s < 32; s += 8) u8(static_cast<uint8_t>(v >> s));
    }
    void u64(uint64_t v) {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // Copies the bits rather than converting the value, so a coordinate comes back exactly as it
    // was recorded.
    void f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    void pixels(const uint32_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) u32(p[i]);
    }
};

// Reads forward through the bytes without checking bounds itself: callers must ask has() for the
// whole stretch first. It keeps a reference, so the string must outlive it.
class Reader {
public:
    explicit Reader(const std::string& b) : bytes_(b) {}
    size_t left() const { return bytes_.size() - at_; }
    // Takes 64 bits so that callers can pass count times record size without wrapping, and
    // compares with what is left rather than adding to at_, which could overflow.
    bool has(uint64_t n) const { return n <= left(); }
    uint8_t u8() { return static_cast<uint8_t>(bytes_[at_++]); }
    uint32_t u32() {
        uint32_t v = 0;
        for (int s = 0; s < 32; s += 8) v |= static_cast<uint32_t>(u8()) << s;
        return v;
    }
    uint64_t u64() {
        // The low half is read in a statement of its own, because the operands of | may be
        // evaluated in either order and each read moves at_.
        const uint64_t lo = u32();
        return lo | (uint64_t{u32()} << 32);
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    float f32() {
        uint32_t u = u32();
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    void pixels(uint32_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) p[i] = u32();
    }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

// Returns false so that a check can set the reason and leave in one statement.
bool fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

// Both limits are allowed. With edges within 2^24 either way, the difference of two is at most
// 2^25 and fits an int.
bool inRange(int32_t v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }

}  // namespace

uint64_t frameHash(const uint32_t* pixels, size_t count) {
    // Two pixels a round, each round mixing the whole state, so that no difference is lost.
    auto round = [](uint64_t h, uint64_t w) {
        // Multiplying by an odd number, xor and rotating (29 + 35 = 64 bits) can all be undone, so
        // two states or two inputs that differ going into a round still differ coming out, if the
        // other value is the same.
        h ^= w * 0x9E3779B97F4A7C15ull;
        h = (h << 29) | (h >> 35);
        return h * 0xBF58476D1CE4E5B9ull;
    };
    // The count is part of the start because a lone last pixel is mixed as if a zero followed it:
    // {5} and {5, 0} both give the word 5 and differ only here.
    uint64_t h = 0x243F6A8885A308D3ull ^ count;
    size_t i = 0;
    for (; i + 1 < count; i += 2) h = round(h, pixels[i] | (uint64_t{pixels[i + 1]} << 32));
    if (i < count) h = round(h, pixels[i]);
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

// Trusts the list to be consistent: each stored picture must hold width * height pixels, and a
// result width * height of the output, since the decoder works those lengths out from the sizes
// and no length is written.
std::string encodeDrawList(const DrawList& list) {
    Writer w;
    for (char c : kMagic) w.u8(static_cast<uint8_t>(c));
    w.u8(kVersion);
    w.u32(static_cast<uint32_t>(list.width));
    w.u32(static_cast<uint32_t>(list.height));
    w.u32(list.result.empty() ? 0 : 1);
    w.u32(static_cast<uint32_t>(list.textures.size()));
    w.u32(static_cast<uint32_t>(list.frames.size()));
    w.u32(static_cast<uint32_t>(list.calls.size()));
    w.u32(static_cast<uint32_t>(list.corners.size()));
    w.u32(static_cast<uint32_t>(list.indices.size()));
    w.u32(static_cast<uint32_t>(list.updates.size()));
    for (const DrawList::Texture& t : list.textures) {
        w.u32(static_cast<uint32_t>(t.picture.width));
        w.u32(static_cast<uint32_t>(t.picture.height));
        w.u32((t.target ? kTargetFlag : 0) | (t.madeLater ? kMadeLaterFlag : 0));
        if (!t.madeLater) w.pixels(t.picture.pixels.data(), t.picture.pixels.size());
    }
    // firstCall is not written; the decoder rebuilds it by adding up the call counts.
    for (const DrawList::Frame& f : list.frames) {
        w.u32(static_cast<uint32_t>(f.callCount));
        w.u64(f.hash);
    }
    for (const DrawList::Call& c : list.calls) {
        w.u8(static_cast<uint8_t>(c.op));
        w.u8(static_cast<uint8_t>(c.blend));
        w.u8(c.clipped ? 1 : 0);
        // Spare byte that brings the four small fields to four bytes; the decoder skips it unread.
        w.u8(0);
        w.u32(c.colour);
        w.i32(c.rect.x0);
        w.i32(c.rect.y0);
        w.i32(c.rect.x1);
        w.i32(c.rect.y1);
        w.i32(c.texture);
        w.u32(c.first);
        w.u32(c.count);
        w.u32(c.firstIndex);
        w.u32(c.indexCount);
    }
    for (const Corner& c : list.corners) {
        w.f32(c.x);
        w.f32(c.y);
        w.u8(c.r);
        w.u8(c.g);
        w.u8(c.b);
        w.u8(c.a);
        w.f32(c.u);
        w.f32(c.v);
    }
    for (int i : list.indices) w.i32(i);
    w.pixels(list.updates.data(), list.updates.size());
    w.pixels(list.result.data(), list.result.size());
    // A member of a local is not moved on return by itself, so without std::move the whole string
    // would be copied.
    return std::move(w.bytes);
}

bool decodeDrawList(const std::string& bytes, DrawList& out, std::string& error) {
    out = DrawList{};
    Reader r(bytes);
    // Covers the fixed header, which is then read without further checks. A valid list is longer
    // anyway, as it holds at least one frame of 12 bytes.
    if (!r.has(sizeof kMagic + 1 + 10 * 4)) return fail(error, "too short for a draw list");
    for (char c : kMagic)
        if (r.u8() != static_cast<uint8_t>(c)) return fail(error, "not a draw list");
    if (uint8_t v = r.u8(); v != kVersion)
        return fail(error, "draw list version " + std::to_string(v) + " unknown (record it again)");
    const uint32_t width = r.u32(), height = r.u32(), hasResult = r.u32();
    const uint32_t textures = r.u32(), frames = r.u32(), calls = r.u32(), corners = r.u32(), indices = r.u32(),
                   updates = r.u32();
    if (width < 1 || height < 1 || width > DrawList::kMaxSide || height > DrawList::kMaxSide)
        return fail(error, "output size out of range");
    if (hasResult > 1) return fail(error, "bad result flag");
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // Each count is checked against the bytes left before anything of that size is made.
    if (textures > DrawList::kMaxTextures || !r.has(uint64_t{textures} * 12))
        return fail(error, "picture count out of range");
    // Each picture takes at least 12 bytes (width, height, flags), so the check above ties this
    // allocation to the size of the input.
    out.textures.resize(textures);
    int64_t madePixels = 0;
    for (DrawList::Texture& t : out.textures) {
        // Asked again for each picture, because the pixels of the ones before have used up bytes
        // that the first check counted.
        if (!r.has(12)) return fail(error, "truncated picture");
        const uint32_t w = r.u32(), h = r.u32(), flags = r.u32();
        // Sides alone are not enough: 16384 x 16384 passes them but is 2^28 pixels, four times the
        // limit for one picture.
        if (w < 1 || h < 1 || w > DrawList::kMaxSide || h > DrawList::kMaxSide ||
            int64_t{w} * h > DrawList::kMaxPicturePixels)
            return fail(error, "picture size out of range");
        if (flags & ~(kTargetFlag | kMadeLaterFlag)) return fail(error, "bad picture flags");
        t.target = flags & kTargetFlag;
        t.madeLater = flags & kMadeLaterFlag;
        if (t.madeLater) {
            // These pictures have no pixels in the file to bound them, so their sum is limited
            // instead; a single one of 8192 x 8192 uses up all 2^26.
            if ((madePixels += int64_t{w} * h) > DrawList::kMaxMadePixels)
                return fail(error, "pictures made during the sequence too large");
            t.picture.width = static_cast<int>(w);
            t.picture.height = static_cast<int>(h);
            continue;
        }
        if (!r.has(uint64_t{w} * h * 4)) return fail(error, "truncated picture");
        t.picture = Picture::unfilled(static_cast<int>(w), static_cast<int>(h));
        r.pixels(t.picture.pixels.data(), t.picture.pixels.size());
        if (!t.target) markShown(t.picture, 0, t.picture.height);
    }
    if (frames < 1 || frames > kMaxFrames || !r.has(uint64_t{frames} * kFrameBytes))
        return fail(error, "frame count out of range");
    out.frames.resize(frames);
    // 64 bits wide, so that 65536 frames of nearly 2^32 calls each cannot wrap round to a matching
    // total. Counts of 3, 0 and 5 give firstCall 0, 3, 3 and a total of 8.
    uint64_t framedCalls = 0;
    for (DrawList::Frame& f : out.frames) {
        f.firstCall = static_cast<size_t>(framedCalls);
        f.callCount = r.u32();
        f.hash = r.u64();
        framedCalls += f.callCount;
    }
    if (framedCalls != calls) return fail(error, "the frames' calls miscounted");
    if (!r.has(uint64_t{calls} * kCallBytes)) return fail(error, "call count out of range");
    out.calls.resize(calls);
    // Which pictures exist at each call: a call may only name one that does.
    std::vector<uint8_t> alive(textures), made(textures);
    // Pictures there from the start are alive at once, the others from their Create on. `made`
    // stays set after a Destroy, so a picture can be created only once.
    for (size_t t = 0; t < textures; ++t) alive[t] = !out.textures[t].madeLater;
    auto exists = [&](int t) { return t >= 0 && alive[static_cast<size_t>(t)]; };
    for (DrawList::Call& c : out.calls) {
        const uint8_t op = r.u8(), blend = r.u8(), clipped = r.u8();
        r.u8();
        // Flush is the last op of the enum; one added after it is refused until this bound is
        // moved.
        if (op > static_cast<uint8_t>(DrawList::Op::Flush)) return fail(error, "unknown call");
        if (blend > static_cast<uint8_t>(Blend::Additive)) return fail(error, "unknown blend mode");
        if (clipped > 1) return fail(error, "bad clip flag");
        c.op = static_cast<DrawList::Op>(op);
        c.blend = static_cast<Blend>(blend);
        c.clipped = clipped == 1;
        c.colour = r.u32();
        c.rect.x0 = r.i32();
        c.rect.y0 = r.i32();
        c.rect.x1 = r.i32();
        c.rect.y1 = r.i32();
        c.texture = r.i32();
        c.first = r.u32();
        c.count = r.u32();
        c.firstIndex = r.u32();
        c.indexCount = r.u32();
        if (!inRange(c.rect.x0) || !inRange(c.rect.y0) || !inRange(c.rect.x1) || !inRange(c.rect.y1))
            return fail(error, "rectangle out of range");
        // Checked for every op, even those that use no picture, so below only -1 is left to rule
        // out before indexing. The cast keeps the comparison signed; unsigned, -1 would count as
        // too large.
        if (c.texture < -1 || c.texture >= static_cast<int64_t>(textures)) return fail(error, "no such picture");
        switch (c.op) {
            case DrawList::Op::SetTarget:
                if (c.texture >= 0 && !exists(c.texture)) return fail(error, "target not made or let go");
                break;
            case DrawList::Op::Draw:
                if (c.texture >= 0 && !exists(c.texture)) return fail(error, "draw from a picture not made or let go");
                // Added in 64 bits: first 4294967295 with count 2 would wrap to 1 in 32 bits and
                // pass. The index values themselves are checked once they have been read.
                if (uint64_t{c.first} + c.count > corners || uint64_t{c.firstIndex} + c.indexCount > indices)
                    return fail(error, "draw beyond its corners or indices");
                break;
            case DrawList::Op::Update: {
                if (!exists(c.texture)) return fail(error, "update of no picture");
                const Picture& p = out.textures[static_cast<size_t>(c.texture)].picture;
                if (c.rect.x0 < 0 || c.rect.y0 < 0 || c.rect.x1 > p.width || c.rect.y1 > p.height ||
                    c.rect.x0 >= c.rect.x1 || c.rect.y0 >= c.rect.y1)
                    return fail(error, "update outside its picture");
                // The edges are in order by now, so both differences are positive. A rectangle
                // from (10, 20) to (14, 23) needs a count of 4 * 3 = 12.
                if (uint64_t(c.rect.x1 - c.rect.x0) * uint64_t(c.rect.y1 - c.rect.y0) != c.count ||
                    uint64_t{c.first} + c.count > updates)
                    return fail(error, "update beyond its pixels");
                break;
            }
            case DrawList::Op::Create: {
                // For -1 this is a huge number, but it is not used then: the sign is tested first
                // in the condition below.
                const size_t t = static_cast<size_t>(c.texture);
                if (c.texture < 0 || !out.textures[t].madeLater || made[t])
                    return fail(error, "making a picture that is not made during the sequence, or twice");
                made[t] = alive[t] = 1;
                break;
            }
            case DrawList::Op::Destroy:
                if (!exists(c.texture)) return fail(error, "letting go of no picture");
                alive[static_cast<size_t>(c.texture)] = 0;
                break;
            default: break;
        }
    }
    if (!r.has(uint64_t{corners} * kCornerBytes)) return fail(error, "corner count out of range");
    out.corners.resize(corners);
    for (Corner& c : out.corners) {
        c.x = r.f32();
        c.y = r.f32();
        c.r = r.u8();
        c.g = r.u8();
        c.b = r.u8();
        c.a = r.u8();
        c.u = r.f32();
        c.v = r.f32();
    }
    if (!r.has(uint64_t{indices} * 4)) return fail(error, "index count out of range");
    out.indices.resize(indices);
    for (int& i : out.indices) i = r.i32();
    // An index names a corner of its own draw.
    for (const DrawList::Call& c : out.calls) {
        if (c.op != DrawList::Op::Draw) continue;
        for (uint32_t k = 0; k < c.indexCount; ++k) {
            // The sum stays within the indices, as the Draw case checked. With first 8 and count
            // 4, index 3 names corner 11 and index 4 is refused.
            int i = out.indices[c.firstIndex + k];
            if (i < 0 || static_cast<uint32_t>(i) >= c.count) return fail(error, "index out of range");
        }
    }
    if (!r.has(uint64_t{updates} * 4)) return fail(error, "update pixel count out of range");
    out.updates.resize(updates);
    r.pixels(out.updates.data(), out.updates.size());
    if (hasResult) {
        if (!r.has(uint64_t{width} * height * 4)) return fail(error, "truncated result");
        out.result.resize(size_t{width} * height);
        r.pixels(out.result.data(), out.result.size());
    }
    if (r.left() != 0) return fail(error, "bytes after the end");
    return true;
}

bool writeDrawList(const DrawList& list, const std::string& path, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return fail(error, "cannot write " + path);
    const std::string bytes = encodeDrawList(list);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the last check, because buffered bytes may reach the disk only now and a full
    // disk would otherwise go unnoticed.
    f.close();
    if (!f) return fail(error, "cannot write " + path);
    return true;
}

bool readDrawList(const std::string& path, DrawList& out, std::string& error) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return fail(error, "cannot read " + path);
    // Opened at the end, so the position is the file's size; it is -1 on failure. The limit is
    // applied before the string of that size is made.
    const std::streamoff size = f.tellg();
    if (size < 0 || size > DrawList::kMaxFileBytes) return fail(error, path + ": size out of range");
    std::string bytes(static_cast<size_t>(size), '\0');
    f.seekg(0);
    if (!f.read(bytes.data(), size)) return fail(error, "cannot read " + path);
    // The new message is put together from the old one before fail() assigns it, so `error` can be
    // both source and target.
    if (!decodeDrawList(bytes, out, error)) return fail(error, path + ": " + error);
    return true;
}

}  // namespace engine::backend::soft
