/*
 * Keeps a device's calls as a list of numbered frames and plays such a list back on a fresh
 * rasteriser device. While recording, each texture gets a number when first met, and that number
 * links a call to its picture in the list and, on replay, to the texture made for it. Corners,
 * indices and update pixels go into shared arrays, with calls holding offsets into them. A
 * picture's pixels have to be copied before a recorded change reaches them, since replay starts
 * from those copies. Hashes taken at the end of each frame let the replay find the first frame
 * that differs.
 */
#include "engine/backend/sdl/DrawRecording.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/backend/sdl/DrawDevice.h"

namespace engine::backend {

namespace {

using soft::DrawList;

// Red goes in the lowest byte: r 1, g 2, b 3, a 4 give 0x04030201. playFrame() takes a clear
// colour apart with the same shifts.
uint32_t packed(Color4B c) {
    return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) | (static_cast<uint32_t>(c.b) << 16) |
           (static_cast<uint32_t>(c.a) << 24);
}

// Modes other than NONE and ADD are kept as Over, which sdlBlend() turns back into
// SDL_BLENDMODE_BLEND.
soft::Blend softBlend(SDL_BlendMode m) {
    switch (m) {
        case SDL_BLENDMODE_NONE: return soft::Blend::Copy;
        case SDL_BLENDMODE_ADD: return soft::Blend::Additive;
        default: return soft::Blend::Over;
    }
}

SDL_BlendMode sdlBlend(soft::Blend b) {
    switch (b) {
        case soft::Blend::Copy: return SDL_BLENDMODE_NONE;
        case soft::Blend::Additive: return SDL_BLENDMODE_ADD;
        case soft::Blend::Over: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Built with shifts, so the value is the same whatever the machine's byte order; putRgba() is its
// exact inverse.
uint32_t rgbaAt(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void putRgba(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// One object is both the device the renderer draws with and the recorder. target_, clip_ and
// targets_ are kept up to date even when nothing is recorded, so that begin() can start from the
// state in force.
class RecordingDevice : public DrawDevice, public DrawRecorder {
public:
    explicit RecordingDevice(std::unique_ptr<DrawDevice> soft) : inner_(std::move(soft)) {}

    // The recorder.
    void begin() override {
        inner_->flush();  // what came before is in the pictures the recording copies
        list_ = DrawList{};
        ids_.clear();
        sources_.clear();
        copied_.clear();
        frameStart_ = 0;
        inner_->outputSize(list_.width, list_.height);
        recording_ = true;
        // The target goes before the clip, because a change of target drops the clip. idOf() also
        // copies the target's pixels here, before the first recorded draw changes them.
        if (target_) call(DrawList::Op::SetTarget).texture = idOf(target_);
        DrawList::Call& c = call(DrawList::Op::SetClip);
        c.clipped = clip_.has_value();
        if (clip_) c.rect = *clip_;
    }
    void endFrame() override {
        if (!recording_) return;
        DrawList::Frame f;
        // With frameStart_ at 12 and 20 calls in the list, the frame is calls 12 to 19 and the
        // next one starts at 20.
        f.firstCall = frameStart_;
        f.callCount = list_.calls.size() - frameStart_;
        // As the frame left it: the renderer's own flush ended it, and one more here would
        // age the device's caches a frame.
        if (const soft::Picture* out = inner_->picture(nullptr)) f.hash = soft::frameHash(out->pixels.data(), out->pixels.size());
        list_.frames.push_back(f);
        frameStart_ = list_.calls.size();
    }
    DrawList finish() override {
        if (recording_ && (list_.frames.empty() || frameStart_ < list_.calls.size())) endFrame();
        recording_ = false;
        // Pictures not copied by now still have the pixels they were met with: updateTexture() and
        // destroyTexture() copy before they change or free one, and targets were copied when met.
        for (size_t id = 0; id < sources_.size(); ++id) copy(id);
        if (const soft::Picture* out = inner_->picture(nullptr))
            list_.result.assign(out->pixels.begin(), out->pixels.end());
        ids_.clear();
        sources_.clear();
        copied_.clear();
        // The move has to be written out, since a member is not moved from by itself on return.
        // begin() assigns a new list before the next recording.
        return std::move(list_);
    }

    // The device.
    void outputSize(int& w, int& h) const override { inner_->outputSize(w, h); }
    DeviceTexture* createTexture(int w, int h, bool target) override {
        DeviceTexture* t = inner_->createTexture(w, h, target);
        // Noted outside a recording too: idOf() needs to know later whether a picture can be drawn
        // into, and so whether to copy it at once.
        if (t && target) targets_.insert(t);
        if (t && recording_) {
            // Made during the sequence: no pixels to keep, a replay makes it at this call.
            const int id = static_cast<int>(sources_.size());
            ids_.emplace(t, id);
            sources_.push_back(t);
            copied_.push_back(true);
            DrawList::Texture& made = list_.textures.emplace_back();
            // The size is needed twice: replay makes the texture from it, and recordUpdate() cuts
            // update rectangles to it.
            made.picture.width = w;
            made.picture.height = h;
            made.target = target;
            made.madeLater = true;
            call(DrawList::Op::Create).texture = id;
        }
        return t;
    }
    void destroyTexture(DeviceTexture* t) override {
        if (auto it = ids_.find(t); it != ids_.end()) {
            // The last chance to read the pixels, as the inner device frees the texture below. The
            // null left in sources_ makes later copy() calls pass over this number.
            copy(it->second);
            if (recording_) call(DrawList::Op::Destroy).texture = it->second;
            sources_[it->second] = nullptr;
            ids_.erase(it);  // the address may come back for a new texture
        }
        // Otherwise a later begin() would record a target that no longer exists.
        if (t == target_) target_ = nullptr;
        targets_.erase(t);
        inner_->destroyTexture(t);
    }
    void updateTexture(DeviceTexture* t, const SDL_Rect* rect, const uint8_t* rgba, int pitch) override {
        // An update to a picture without a number is not recorded. Its pixels are copied after
        // this change, when it is met or later, so the copy already holds it.
        if (auto it = ids_.find(t); recording_ && it != ids_.end() && t && rgba) {
            // This also fills in the picture's size, which recordUpdate() cuts the rectangle to.
            copy(it->second);  // as it was before the change
            recordUpdate(it->second, rect, rgba, pitch);
        }
        inner_->updateTexture(t, rect, rgba, pitch);
    }
    bool setTarget(DeviceTexture* t) override {
        // Recorded before the inner device switches, so a target met for the first time is copied
        // without the draws that follow. Number -1 stands for the output.
        if (recording_) call(DrawList::Op::SetTarget).texture = t ? idOf(t) : -1;
        bool done = inner_->setTarget(t);
        if (done) {
            target_ = t;
            clip_.reset();
        }
        return done;
    }
    void setClip(const SDL_Rect* rect) override {
        // Kept as two corners, the second one past the end: x 10, y 20, w 30, h 40 become 10, 20,
        // 40, 60. Replay subtracts to get the width and height back.
        if (rect) clip_ = soft::ClipRect{rect->x, rect->y, rect->x + rect->w, rect->y + rect->h};
        else clip_.reset();
        if (recording_) {
            DrawList::Call& c = call(DrawList::Op::SetClip);
            c.clipped = clip_.has_value();
            if (clip_) c.rect = *clip_;
        }
        inner_->setClip(rect);
    }
    void clear(Color4B colour) override {
        if (recording_) call(DrawList::Op::Clear).colour = packed(colour);
        inner_->clear(colour);
    }
    void drawGeometry(DeviceTexture* t, SDL_BlendMode blend, const SDL_Vertex* v, int n, const int* i,
                      int m) override {
        if (recording_ && v && n > 0 && i && m > 0) {
            DrawList::Call& c = call(DrawList::Op::Draw);
            // The reference c stays valid here because idOf() adds to the list's textures, not to
            // its calls.
            c.texture = t ? idOf(t) : -1;
            c.blend = softBlend(blend);
            // Offsets are taken before the arrays grow. After a first draw of 4 corners the second
            // has first 4, but its indices are stored unchanged and still count from its own
            // corner 0, as replay passes a pointer to that corner.
            c.first = static_cast<uint32_t>(list_.corners.size());
            c.count = static_cast<uint32_t>(n);
            c.firstIndex = static_cast<uint32_t>(list_.indices.size());
            c.indexCount = static_cast<uint32_t>(m);
            // The cast needs soft::Corner to have the same layout as SDL_Vertex; replay casts back
            // the same way. A change to either breaks both.
            const auto* corners = reinterpret_cast<const soft::Corner*>(v);
            list_.corners.insert(list_.corners.end(), corners, corners + n);
            list_.indices.insert(list_.indices.end(), i, i + m);
        }
        inner_->drawGeometry(t, blend, v, n, i, m);
    }
    void flush() override {
        if (recording_) call(DrawList::Op::Flush);
        inner_->flush();
    }
    bool readPixels(int w, int h, uint8_t* rgba) override { return inner_->readPixels(w, h, rgba); }
    std::string error() const override { return inner_->error(); }
    void releaseCaches() override {
        // Recorded so that replay drops its caches at the same point between draws.
        if (recording_) call(DrawList::Op::LowMemory);
        inner_->releaseCaches();
    }
    const soft::Picture* picture(const DeviceTexture* t) const override { return inner_->picture(t); }

private:
    // The returned reference lasts until the next call(), which may move the vector's contents.
    DrawList::Call& call(DrawList::Op op) {
        list_.calls.emplace_back();
        list_.calls.back().op = op;
        return list_.calls.back();
    }
    // A picture's number in the list. One drawn into is copied now, before this frame's draws
    // reach it; one drawn from only changes through updateTexture, so its copy waits till then
    // or till the end, out of the frame's time.
    int idOf(DeviceTexture* t) {
        // A new number is the current length of sources_, so sources_, copied_ and the list's
        // textures must grow together. A known texture keeps its number and nothing is added.
        auto [it, added] = ids_.emplace(t, static_cast<int>(sources_.size()));
        if (added) {
            sources_.push_back(t);
            copied_.push_back(false);
            list_.textures.emplace_back();
            list_.textures.back().target = targets_.count(t) > 0;
            if (list_.textures.back().target) copy(static_cast<size_t>(it->second));
        }
        return it->second;
    }
    // Runs once per number. Later requests do nothing, so the list keeps the earliest pixels and
    // not the changed ones.
    void copy(size_t id) {
        if (copied_[id] || !sources_[id]) return;
        copied_[id] = true;
        if (const soft::Picture* p = inner_->picture(sources_[id])) {
            soft::Picture& into = list_.textures[id].picture;
            into = soft::Picture::unfilled(p->width, p->height);
            into.pixels.assign(p->pixels.begin(), p->pixels.end());
        }
    }
    void recordUpdate(int id, const SDL_Rect* rect, const uint8_t* rgba, int pitch) {
        const soft::Picture& p = list_.textures[static_cast<size_t>(id)].picture;
        SDL_Rect all{0, 0, p.width, p.height}, r = rect ? *rect : all, in;
        // An update wholly outside the picture leaves no call behind.
        if (!SDL_IntersectRect(&r, &all, &in)) return;
        DrawList::Call& c = call(DrawList::Op::Update);
        c.texture = id;
        c.rect = soft::ClipRect{in.x, in.y, in.x + in.w, in.y + in.h};
        c.first = static_cast<uint32_t>(list_.updates.size());
        c.count = static_cast<uint32_t>(in.w) * static_cast<uint32_t>(in.h);
        for (int y = 0; y < in.h; ++y) {
            // Skips the source rows and columns that were cut off. For a rectangle at x -2, 4
            // wide, the kept part starts at x 0 and is 2 wide, so each row is read from 8 bytes
            // in.
            const uint8_t* row = rgba + static_cast<size_t>(y + in.y - r.y) * static_cast<size_t>(pitch) +
                                 static_cast<size_t>(in.x - r.x) * 4;
            for (int x = 0; x < in.w; ++x) list_.updates.push_back(rgbaAt(row + x * 4));
        }
    }

    std::unique_ptr<DrawDevice> inner_;
    bool recording_ = false;
    // Null means the output. Not owned.
    DeviceTexture* target_ = nullptr;
    std::optional<soft::ClipRect> clip_;
    DrawList list_;
    size_t frameStart_ = 0;  // the current frame's first call
    std::unordered_map<const DeviceTexture*, int> ids_;
    std::vector<DeviceTexture*> sources_;  // by number; null once destroyed (copied before)
    // Also true for pictures made during the recording, which have no starting pixels to copy.
    std::vector<bool> copied_;
    std::unordered_set<const DeviceTexture*> targets_;
};

}  // namespace

// `recorder` points into the returned device and owns nothing, so it must not be used once that
// device is gone.
std::unique_ptr<DrawDevice> DrawRecorder::wrap(std::unique_ptr<DrawDevice> soft, DrawRecorder*& recorder) {
    auto device = std::make_unique<RecordingDevice>(std::move(soft));
    recorder = device.get();
    return device;
}

// The list is held by reference and must outlive the replay. Update pixels are turned into bytes
// once here, pixel k at byte 4k, so that playing a frame does not spend time on it.
DrawReplay::DrawReplay(const soft::DrawList& list, int threads, bool keepBetweenFrames, bool skipUnseen)
    : list_(list), threads_(threads), keep_(keepBetweenFrames), skip_(skipUnseen) {
    updateBytes_.resize(list.updates.size() * 4);
    for (size_t k = 0; k < list.updates.size(); ++k) putRgba(updateBytes_.data() + k * 4, list.updates[k]);
    restart();
}

// The textures go back while device_ still exists; members are destroyed after this body.
DrawReplay::~DrawReplay() { destroyPictures(); }

void DrawReplay::destroyPictures() {
    for (DeviceTexture*& t : textures_)
        if (t) device_->destroyTexture(std::exchange(t, nullptr));
    textures_.clear();
}

void DrawReplay::makePictures() {
    for (const DrawList::Texture& t : list_.textures) {
        const soft::Picture& p = t.picture;
        DeviceTexture* d = nullptr;
        if (!t.madeLater) {
            d = device_->createTexture(p.width, p.height, t.target);
            // The first failure is the one kept, and ready() reports it.
            if (!d && error_.empty()) error_ = "cannot make a picture: " + device_->error();
        }
        if (d) {
            rgba_.resize(p.pixels.size() * 4);
            for (size_t k = 0; k < p.pixels.size(); ++k) putRgba(rgba_.data() + k * 4, p.pixels[k]);
            device_->updateTexture(d, nullptr, rgba_.data(), p.width * 4);
        }
        // A slot is added even when it is null, because calls find their texture by its position.
        textures_.push_back(d);
    }
    // Swapping with an empty vector gives the memory back, where clear() would keep it.
    std::vector<uint8_t>().swap(rgba_);
}

void DrawReplay::restart() {
    // The old pictures belong to the old device, which the next assignment destroys. This also
    // empties textures_, which makePictures() appends to.
    if (device_) destroyPictures();
    device_ = makeSoftDevice(list_.width, list_.height, threads_, skip_);
    makePictures();
    next_ = 0;
}

bool DrawReplay::playFrame() {
    if (next_ >= list_.frames.size()) return false;
    const DrawList::Frame& frame = list_.frames[next_++];
    if (!keep_) device_->releaseCaches();
    // A negative number gives null: the output for SetTarget, no texture for Draw.
    auto texture = [&](int id) { return id < 0 ? nullptr : textures_[static_cast<size_t>(id)]; };
    for (size_t k = frame.firstCall; k < frame.firstCall + frame.callCount; ++k) {
        const DrawList::Call& c = list_.calls[k];
        switch (c.op) {
            case DrawList::Op::Clear:
                device_->clear(Color4B(static_cast<uint8_t>(c.colour), static_cast<uint8_t>(c.colour >> 8),
                                       static_cast<uint8_t>(c.colour >> 16), static_cast<uint8_t>(c.colour >> 24)));
                break;
            case DrawList::Op::SetClip: {
                SDL_Rect r{c.rect.x0, c.rect.y0, c.rect.x1 - c.rect.x0, c.rect.y1 - c.rect.y0};
                device_->setClip(c.clipped ? &r : nullptr);
                break;
            }
            case DrawList::Op::SetTarget: device_->setTarget(texture(c.texture)); break;
            case DrawList::Op::Draw:
                device_->drawGeometry(texture(c.texture), sdlBlend(c.blend),
                                      reinterpret_cast<const SDL_Vertex*>(list_.corners.data() + c.first),
                                      static_cast<int>(c.count), list_.indices.data() + c.firstIndex,
                                      static_cast<int>(c.indexCount));
                break;
            case DrawList::Op::Update: {
                SDL_Rect r{c.rect.x0, c.rect.y0, c.rect.x1 - c.rect.x0, c.rect.y1 - c.rect.y0};
                // `first` counts pixels, hence the 4. The rows were stored without gaps, so the
                // pitch is the rectangle's own width in bytes.
                device_->updateTexture(texture(c.texture), &r, updateBytes_.data() + size_t{c.first} * 4, r.w * 4);
                break;
            }
            case DrawList::Op::Create: {
                const soft::Picture& p = list_.textures[static_cast<size_t>(c.texture)].picture;
                DeviceTexture*& t = textures_[static_cast<size_t>(c.texture)];
                if (t) device_->destroyTexture(t);  // the reader lets a picture be made once only
                t = device_->createTexture(p.width, p.height, list_.textures[static_cast<size_t>(c.texture)].target);
                break;
            }
            case DrawList::Op::Destroy:
                // The slot is cleared as the texture goes, so destroyPictures() does not free it a
                // second time.
                if (DeviceTexture*& t = textures_[static_cast<size_t>(c.texture)]) device_->destroyTexture(std::exchange(t, nullptr));
                break;
            case DrawList::Op::LowMemory: device_->releaseCaches(); break;
            case DrawList::Op::Flush: device_->flush(); break;
        }
    }
    return true;
}

void DrawReplay::play() {
    // A frame builds on the pictures and state left by those before it, so a part-played sequence
    // has to start over.
    if (next_ != 0) restart();
    while (playFrame()) {
    }
    device_->flush();
}

long DrawReplay::check() {
    if (next_ != 0) restart();
    for (size_t f = 0; f < list_.frames.size(); ++f) {
        playFrame();
        if (outputHash() != list_.frames[f].hash) return static_cast<long>(f);
    }
    const soft::Picture* out = device_->picture(nullptr);
    // The sizes are compared first, as std::equal reads as many pixels from the output as the
    // recorded result has. With three frames, a difference found only here returns 2.
    if (list_.result.empty() || !out || out->pixels.size() != list_.result.size() ||
        !std::equal(list_.result.begin(), list_.result.end(), out->pixels.begin()))
        return static_cast<long>(list_.frames.size()) - 1;
    return -1;
}

// Reads the picture without flushing, as endFrame() does when recording, so the two hashes are
// taken at the same point.
uint64_t DrawReplay::outputHash() const {
    const soft::Picture* out = device_->picture(nullptr);
    return out ? soft::frameHash(out->pixels.data(), out->pixels.size()) : 0;
}

std::vector<uint32_t> DrawReplay::output() {
    // readPixels() reads the current target, and a frame may have ended on another one. The output
    // stays the target afterwards. If the read fails, the result is empty.
    device_->setTarget(nullptr);
    std::vector<uint8_t> rgba(static_cast<size_t>(list_.width) * static_cast<size_t>(list_.height) * 4);
    std::vector<uint32_t> out;
    if (!device_->readPixels(list_.width, list_.height, rgba.data())) return out;
    out.resize(rgba.size() / 4);
    for (size_t k = 0; k < out.size(); ++k) out[k] = rgbaAt(rgba.data() + k * 4);
    return out;
}

}  // namespace engine::backend
