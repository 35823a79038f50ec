// The frame device leaves out work that gives no visible pixel: every pixel must be the one
// drawing everything gives, frame after frame, on any number of threads.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/backend/sdl/DrawDevice.h"
#include "engine/backend/soft/FramePlan.h"

using namespace engine::backend;
using engine::Color4B;

namespace {

// Over the resampled copies' least size, so that they are made too.
constexpr int kW = 320, kH = 400;
// Corner 0 is top left, 1 top right, 2 bottom left and 3 bottom right as quad() lists them, so the
// two triangles meet along the diagonal 1-2 and fill the box between them.
const std::vector<int> kQuadOrder = {0, 1, 2, 2, 1, 3};

// Rows lie tightly packed, w texels each, since Pair::update() passes w * 4 as the row size in
// bytes. A texture target may have no pixels at all, because Pair::make() uploads nothing for one.
struct Art {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;  // RGBA, red in the lowest byte
};

// The seed settles the whole picture, so a failure can be run again. Without `opaque`, each alpha
// is one of five values picked for the edges of blending: clear, one step from clear, half, one
// step short of opaque, and opaque.
Art picture(int w, int h, unsigned seed, bool opaque) {
    std::mt19937 rng(seed);
    Art a{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h))};
    for (uint32_t& p : a.pixels) {
        const uint32_t kinds[5] = {0, 1, 128, 254, 255};
        p = (rng() & 0xffffffu) | ((opaque ? 255u : kinds[rng() % 5]) << 24);
    }
    return a;
}

// Texture coordinates run from 0 to 1 over the box, whatever the picture's size, so the box also
// sets the scaling. Passing x0 greater than x1, as in quad(W, 0, 0, H), draws the picture left to
// right reversed.
std::vector<SDL_Vertex> quad(float x0, float y0, float x1, float y1, uint8_t alpha = 255, uint8_t red = 255) {
    auto v = [&](float x, float y, float u, float t) { return SDL_Vertex{{x, y}, {red, 255, 255, alpha}, {u, t}}; };
    return {v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x0, y1, 0, 1), v(x1, y1, 1, 1)};
}
// The same box with its corners in mirrored order: the two triangles share the other diagonal.
std::vector<SDL_Vertex> mirrored(float x0, float y0, float x1, float y1) {
    // Swapping x0 and x1 puts corner 0 at the top right, which alone would reverse the picture.
    // Turning u into 1 - u undoes that: the picture looks as quad() draws it, and only the shared
    // diagonal differs, now from top left to bottom right.
    auto q = quad(x1, y0, x0, y1);
    for (SDL_Vertex& v : q) v.tex_coord.x = 1 - v.tex_coord.x;
    return q;
}
// The box is built round the origin, turned there by an angle in radians and then moved to (cx,
// cy), so it turns about its own centre.
std::vector<SDL_Vertex> turned(float cx, float cy, float w, float h, float angle) {
    std::vector<SDL_Vertex> q = quad(-w / 2, -h / 2, w / 2, h / 2);
    for (SDL_Vertex& v : q) {
        const float x = v.position.x, y = v.position.y;
        v.position = {cx + x * std::cos(angle) - y * std::sin(angle), cy + x * std::sin(angle) + y * std::cos(angle)};
    }
    return q;
}

// A run built by hand, for the plan itself.
struct RunBuilder {
    // Draws pile up here in drawing order, with the corners and indices of all of them in two
    // shared arrays.
    soft::DrawRun run;
    void draw(const soft::Picture* tex, soft::Blend blend, const std::vector<SDL_Vertex>& v, soft::ClipRect clip,
              const std::vector<int>& idx = kQuadOrder) {
        soft::Draw d;
        d.texture = tex;
        d.blend = blend;
        d.clip = clip;
        // Both offsets must be read before this draw's corners and indices are appended, or they
        // would point past them. The indices go in unshifted: each draw's 0 to 3 count from its
        // own firstCorner.
        d.firstCorner = run.corners.size();
        d.cornerCount = v.size();
        d.firstIndex = run.indices.size();
        d.indexCount = idx.size();
        for (const SDL_Vertex& c : v)
            run.corners.push_back(soft::Corner{c.position.x, c.position.y, c.color.r, c.color.g, c.color.b, c.color.a,
                                               c.tex_coord.x, c.tex_coord.y});
        run.indices.insert(run.indices.end(), idx.begin(), idx.end());
        run.draws.push_back(d);
    }
    // A fill has no corners or indices; its clip is the area it covers. The default colour has
    // alpha 0xff, so it replaces what lies under it.
    void fill(soft::ClipRect clip, uint32_t colour = 0xff203040u) {
        soft::Draw d;
        d.fill = true;
        d.colour = colour;
        d.clip = clip;
        run.draws.push_back(d);
    }
};

// The pixels must be in place before markShown(), because a picture's isOpaque is expected to
// match them after that call.
soft::Picture softPicture(const Art& art) {
    soft::Picture p(art.w, art.h);
    p.pixels.assign(art.pixels.begin(), art.pixels.end());
    soft::markShown(p, 0, art.h);
    return p;
}

// The same calls to a device that skips what it can and to one that draws everything.
class Pair {
public:
    // The reference device keeps to one thread whatever `threads` is, so a difference can come
    // from skipped work or from sharing the work between threads.
    explicit Pair(int threads)
        : fast_(makeSoftDevice(kW, kH, threads, true)), plain_(makeSoftDevice(kW, kH, 1, false)) {}

    // The returned id indexes both vectors, which grow together, so one id stands for the same
    // picture on either device. A target is left without an upload, and its Art may therefore have
    // no pixels.
    int make(const Art& art, bool target = false) {
        fastTex_.push_back(fast_->createTexture(art.w, art.h, target));
        plainTex_.push_back(plain_->createTexture(art.w, art.h, target));
        if (!target) update(static_cast<int>(fastTex_.size()) - 1, art);
        return static_cast<int>(fastTex_.size()) - 1;
    }
    // Without a rect the Art must have the texture's full size. With one, it must have the size of
    // the rect, as its rows are read art.w texels apart.
    void update(int id, const Art& art, const SDL_Rect* rect = nullptr) {
        for (auto [d, t] : {std::pair{fast_.get(), fastTex_[id]}, std::pair{plain_.get(), plainTex_[id]}})
            d->updateTexture(t, rect, reinterpret_cast<const uint8_t*>(art.pixels.data()), art.w * 4);
    }
    // The slots stay, emptied, so the ids of the other textures keep their meaning. A destroyed id
    // must not be drawn with again: its null pointer would pass for an untextured draw, as id -1
    // does.
    void destroy(int id) {
        fast_->destroyTexture(fastTex_[id]);
        plain_->destroyTexture(plainTex_[id]);
        fastTex_[id] = plainTex_[id] = nullptr;
    }
    // A failed ASSERT leaves only this helper; the calling test carries on with the target it had.
    void target(int id) {  // -1: the output
        ASSERT_TRUE(fast_->setTarget(id < 0 ? nullptr : fastTex_[id]));
        ASSERT_TRUE(plain_->setTarget(id < 0 ? nullptr : plainTex_[id]));
    }
    void clip(std::optional<SDL_Rect> r) {
        fast_->setClip(r ? &*r : nullptr);
        plain_->setClip(r ? &*r : nullptr);
    }
    void clear(Color4B c) {
        fast_->clear(c);
        plain_->clear(c);
    }
    void draw(int id, SDL_BlendMode blend, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx = kQuadOrder) {
        fast_->drawGeometry(id < 0 ? nullptr : fastTex_[id], blend, v.data(), static_cast<int>(v.size()), idx.data(),
                            static_cast<int>(idx.size()));
        plain_->drawGeometry(id < 0 ? nullptr : plainTex_[id], blend, v.data(), static_cast<int>(v.size()), idx.data(),
                             static_cast<int>(idx.size()));
    }
    void flush() {
        fast_->flush();
        plain_->flush();
    }
    void release() {
        fast_->releaseCaches();
        plain_->releaseCaches();
    }
    // Every pixel of the current target the same on both.
    void expectSame(const std::string& where, int w = kW, int h = kH) {
        // The size must be that of the current target. The default fits the output and also
        // Textures::target, which is made kW by kH.
        std::vector<uint32_t> a(static_cast<size_t>(w) * static_cast<size_t>(h)), b(a.size());
        ASSERT_TRUE(fast_->readPixels(w, h, reinterpret_cast<uint8_t*>(a.data())));
        ASSERT_TRUE(plain_->readPixels(w, h, reinterpret_cast<uint8_t*>(b.data())));
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k] != b[k]) {
                // One report is enough, as a wrong draw can spoil thousands of pixels. The index
                // is turned back into a position: with w = 320, k = 325 is pixel (5, 1).
                ADD_FAILURE() << where << ": pixel (" << k % static_cast<size_t>(w) << ", " << k / static_cast<size_t>(w)
                              << ") is " << std::hex << a[k] << ", drawing everything gives " << b[k];
                return;
            }
    }

private:
    std::unique_ptr<DrawDevice> fast_, plain_;
    std::vector<DeviceTexture*> fastTex_, plainTex_;
};

// Ids from Pair::make(), not pointers. Cases get this struct by non-const reference, because one
// of them swaps a picture for another and must store the new id for later frames.
struct Textures {
    int backdrop, holed, shaped, sprite, small, target;
};

Textures makeTextures(Pair& p) {
    Art holed = picture(300, 380, 2, true);
    // A single texel of alpha 254 is enough to make the whole picture count as not opaque, so it
    // must not be taken to hide what lies under it.
    holed.pixels.back() = (holed.pixels.back() & 0xffffffu) | (254u << 24);  // one texel, in a corner
    return Textures{p.make(picture(300, 380, 1, true)), p.make(holed), p.make(picture(260, 300, 3, false)),
                    p.make(picture(40, 30, 4, false)), p.make(picture(16, 16, 5, true)), p.make(Art{kW, kH, {}}, true)};
}

// A few sprites, where they are depending on the frame: what changes at the top.
void sprites(Pair& p, const Textures& t, int frame) {
    // The sprite moves by whole pixels, but the small picture by 3.5 a frame, so in odd frames it
    // lies half a pixel off the grid: in frame 1 it starts at y = 203.5.
    p.draw(t.sprite, SDL_BLENDMODE_BLEND, quad(20.f + 7 * frame, 30, 60.f + 7 * frame, 60));
    p.draw(t.small, SDL_BLENDMODE_BLEND, quad(100, 200.f + 3.5f * frame, 116, 216.f + 3.5f * frame));
}

}  // namespace

// Each case issues one frame's calls, and Pair sends them to both devices. After every frame the
// outputs are compared in full, so a bottom kept wrongly in one frame shows up as soon as a later
// frame copies it.
TEST(FramePlan, EveryPixelIsThatOfDrawingEverything) {
    struct Case {
        const char* name;
        std::function<void(Pair&, Textures&, int frame)> frame;
    };
    const float W = kW, H = kH;
    // Most frames begin with a bottom that stands still and costs enough to be kept, so that
    // later frames copy it; what changes comes above it.
    const std::vector<Case> cases = {
        {"clear under a scaled backdrop, sprites over it",
         [&](Pair& p, Textures& t, int f) {
             p.clear({200, 0, 0, 255});
             // All four edges lie outside the window, so no pixel of the clear can be seen. The
             // fractional corners still scale the picture unevenly.
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(-3.3f, -2, W + 4.1f, H + 1.7f));
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(10, 10, W - 10, H - 10));
             sprites(p, t, f);
         }},
        {"backdrops that only nearly cover",
         [&](Pair& p, Textures& t, int f) {
             p.clear({0, 200, 0, 255});
             // Each box misses one column or row by its pixel centres, so the clear must show
             // there. A left edge at 0.51 leaves out column 0, whose centre is 0.5; a right edge
             // at W - 0.5 lies just on the last column's centre and leaves that out as well.
             const std::vector<std::vector<SDL_Vertex>> near = {quad(0.51f, 0, W, H), quad(0, 0, W - 0.5f, H),
                                                                quad(0, 0.5001f, W, H), quad(0, 0, W, H - 0.51f)};
             // Halving f makes each of the four boxes stand for two frames in a row, so the eight
             // frames go through all of them once.
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, near[static_cast<size_t>(f / 2) % near.size()]);
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.small, SDL_BLENDMODE_BLEND, quad(10, 10, 26, 26));
             p.draw(t.backdrop, SDL_BLENDMODE_NONE, quad(0.5f, 0.5f, 100.49f, 80));  // covers [0, 100) x [0, 80)
             sprites(p, t, f);
         }},
        {"a translucent tint",
         [&](Pair& p, Textures& t, int f) {
             p.clear({0, 0, 200, 255});
             // Tint alpha 254 takes the opaque backdrop one step below opaque, so a little of the
             // blue clear comes through and the clear has to be drawn.
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(0, 0, W, H, 254));
             p.draw(t.sprite, SDL_BLENDMODE_BLEND, quad(0, 0, W, H, 255, 10));  // tinted, opaque alpha stays
             sprites(p, t, f);
         }},
        {"a picture with one texel not opaque",
         [&](Pair& p, Textures& t, int f) {
             // The blue changes by a single step in frame 5, once the bottom has stood still long
             // enough to be kept. A copy that missed the change would be off by just that step
             // where the pictures above are clear.
             p.clear({9, 9, static_cast<uint8_t>(f >= 5 ? 10 : 9), 255});  // under clear texels
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(W, 0, 0, H));
             p.draw(t.holed, SDL_BLENDMODE_BLEND, quad(0, 0, W, H / 2));
             sprites(p, t, f);
         }},
        {"clips",
         [&](Pair& p, Textures& t, int f) {
             p.clear({1, 2, 3, 255});
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.sprite, SDL_BLENDMODE_BLEND, quad(60, 60, 100, 90));    // inside the clip below
             p.draw(t.sprite, SDL_BLENDMODE_BLEND, quad(30, 100, 70, 130));   // across its edge
             // Both clips end at column 240, as 40 + 200 and 41 + 199 are the same. From frame 5
             // on only column 40 drops out of the backdrop, and what lies under it must appear
             // there.
             p.clip(SDL_Rect{f >= 5 ? 41 : 40, 50, f >= 5 ? 199 : 200, 250});  // one column less
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.clip(SDL_Rect{100, 100, 50, 50});
             sprites(p, t, f);
             // The clip stays set from call to call. Left on, it would end at column and row 150
             // and cut away the whole of the next draw, which starts there.
             p.clip(std::nullopt);
             p.draw(t.small, SDL_BLENDMODE_BLEND, quad(150, 150, 166, 166));
         }},
        {"an additive draw on top",
         [&](Pair& p, Textures& t, int f) {
             p.clear({0, 0, 0, 255});
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.shaped, SDL_BLENDMODE_ADD, quad(-10, -10, W + 10, H + 10));
             // The left edge moves 5 pixels a frame, so the sum changes over the whole window. An
             // additive draw needs what is under it and so hides nothing.
             p.draw(t.shaped, SDL_BLENDMODE_ADD, quad(5.f * f, 0, W, H));
         }},
        {"a picture of the kept bottom updated",
         [&](Pair& p, Textures& t, int f) {
             Art patch = picture(20, 10, 10u + static_cast<unsigned>(f), f != 5);  // clear texels in frame 5
             SDL_Rect at{100, 300, 20, 10};
             // Frame 4 changes only colours and the backdrop stays opaque. Frame 5 brings in
             // texels that are not, so the draws under the backdrop, hidden until then, must be
             // drawn again. Both have to end a bottom kept from earlier frames.
             if (f == 4 || f == 5) p.update(t.backdrop, patch, &at);
             p.clear({50, 60, 70, 255});
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(-1, -1, W + 1, H + 1));
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(W, 0, 0, H));
             sprites(p, t, f);
         }},
        {"a texture target in the middle of a frame",
         [&](Pair& p, Textures& t, int f) {
             p.clear({0, 0, 0, 255});
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             sprites(p, t, f);
             p.target(t.target);
             p.clear({0, 0, 0, 0});
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(0, 0, W / 2, H));
             p.draw(t.sprite, SDL_BLENDMODE_BLEND, quad(10.f * f, 0, 10.f * f + 40, 30));
             // This must come before the target is set back, as the read takes whichever target is
             // current.
             p.expectSame("the target, frame " + std::to_string(f));
             p.target(-1);
             // Drawn into, so never known opaque, however opaque its pixels are.
             p.draw(t.target, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.small, SDL_BLENDMODE_BLEND, quad(200, 20, 216, 36));
         }},
        {"a picture drawn into, in the kept bottom",
         [&](Pair& p, Textures& t, int f) {
             // From frame 1 to 4 the target's picture stands still and can become part of a kept
             // bottom. Frame 5 redraws it with the sprite at x = 50 instead of 0, while the draws
             // that use it stay the same, so only the change in its pixels tells that the kept
             // copy is stale.
             if (f == 0 || f == 5) {
                 p.target(t.target);
                 p.clear({0, 0, 0, 0});
                 p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
                 p.draw(t.sprite, SDL_BLENDMODE_BLEND, quad(10.f * f, 0, 10.f * f + 40, 30));
                 p.target(-1);
             }
             p.clear({0, 0, 0, 255});
             p.draw(t.target, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(W, 0, 0, H));
             sprites(p, t, f);
         }},
        {"a picture drawn into, then uploaded to",
         [&](Pair& p, Textures& t, int f) {
             if (f == 0) {
                 p.target(t.target);
                 p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
                 p.target(-1);
             }
             // The upload replaces everything drawn into the target in frame 0, so a bottom kept
             // with the drawn picture must not be copied from here on.
             if (f == 5) p.update(t.target, picture(kW, kH, 55, false));
             p.clear({0, 0, 0, 255});
             p.draw(t.target, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(W, 0, 0, H));
             sprites(p, t, f);
         }},
        {"a read in the middle of a frame",
         [&](Pair& p, Textures& t, int f) {
             p.clear({0, 0, 0, 255});
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             // The curtain drawn later hides all of this, yet a read in between must see it. Draws
             // may be left out only for what comes before the next read.
             p.expectSame("the bottom, frame " + std::to_string(f));
             sprites(p, t, f);
             p.expectSame("before the curtain, frame " + std::to_string(f));
             p.draw(-1, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));  // an opaque curtain of one colour
             p.draw(t.sprite, SDL_BLENDMODE_BLEND, quad(50, 50, 90, 80));
         }},
        {"a scene under a full-window pop-up",
         [&](Pair& p, Textures& t, int f) {
             p.clear({0, 0, 0, 255});
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             for (int k = 0; k < 12; ++k)
                 p.draw(t.sprite, SDL_BLENDMODE_BLEND, quad(20.f * k, 25.f * k, 20.f * k + 80, 25.f * k + 60));
             // Over the bottom as it is kept, then gone: a copy replaces, clear texels too.
             if (f >= 2 && f < 5) p.draw(t.shaped, SDL_BLENDMODE_NONE, quad(0, 0, W, H, 100));
             // In frame 6 alone an opaque picture hides the whole scene, and in frame 7 the scene
             // is back. Anything still kept from before must be right for it.
             if (f == 6) p.draw(t.backdrop, SDL_BLENDMODE_BLEND, mirrored(0, 0, W, H));
             p.draw(t.small, SDL_BLENDMODE_BLEND, quad(30.f + f, 40, 46.f + f, 56));
         }},
        {"mirrored and turned backdrops",
         [&](Pair& p, Textures& t, int f) {
             p.clear({10, 200, 10, 255});
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             // This covers the window although the lower edge stops short of it: the last row's
             // centre is at H - 0.5, above the edge at H - 0.25.
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, mirrored(-0.5f, 0, W + 0.5f, H - 0.25f));
             p.draw(t.small, SDL_BLENDMODE_BLEND, quad(10, 10, 26, 26));
             sprites(p, t, f);
             // At 1.3 times the window's size and 0.05 radians the turned box still covers every
             // pixel, but a turned box is not counted as hiding anything.
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, turned(W / 2, H / 2, W * 1.3f, H * 1.3f, 0.05f));
             sprites(p, t, f);
         }},
        {"low memory between frames",
         [&](Pair& p, Textures& t, int f) {
             // Kept pixels and other caches may go at this point, and the frame must come out the
             // same without them.
             if (f == 4) p.release();
             p.clear({200, 0, 0, 255});
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(-3.3f, -2, W + 4.1f, H + 1.7f));
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             sprites(p, t, f);
         }},
        {"a picture of the kept bottom let go, another made",
         [&](Pair& p, Textures& t, int f) {
             if (f == 4) {
                 // Destroying first lets the new texture land at the old one's address, with the
                 // same size but other pixels. A kept bottom that knew its pictures by pointer
                 // alone would then be copied wrongly.
                 p.destroy(t.backdrop);
                 t.backdrop = p.make(picture(300, 380, 77, true));
             }
             p.clear({0, 0, 0, 255});
             p.draw(t.backdrop, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             p.draw(t.shaped, SDL_BLENDMODE_BLEND, quad(0, 0, W, H));
             sprites(p, t, f);
         }},
    };
    for (int threads : {1, 3})
        for (const Case& c : cases) {
            // A new pair for each case and thread count, so nothing kept by one case can help or
            // spoil the next.
            Pair p(threads);
            Textures t = makeTextures(p);
            // Eight frames leave room for a bottom to stand still over three, be kept and be
            // copied, before the changes that the cases make in frames 4 to 6, and for a frame or
            // more after them.
            for (int f = 0; f < 8; ++f) {
                c.frame(p, t, f);
                p.flush();
                p.expectSame(std::string(c.name) + ", frame " + std::to_string(f) + ", " + std::to_string(threads) + " threads");
            }
        }
}

// Checks the plan's decision by itself, without drawing a pixel: findHidden() gives one flag per
// draw, 1 where later draws overwrite all it could touch. A wrong 1 would lose visible pixels,
// while a wrong 0 would only cost time.
TEST(FramePlan, FindsTheDrawsALaterOpaqueDrawHides) {
    using namespace engine::backend::soft;
    Picture opaque = Picture(8, 8), holed = Picture(8, 8);
    std::fill(opaque.pixels.begin(), opaque.pixels.end(), 0xff102030u);
    // With one texel of another colour the picture is opaque without being of a single colour.
    opaque.pixels[1] = 0xff102031u;
    holed.pixels = opaque.pixels;
    holed.pixels[63] = 0xfe102030u;
    markShown(opaque, 0, 8);
    markShown(holed, 0, 8);
    ASSERT_TRUE(opaque.isOpaque);
    ASSERT_FALSE(holed.isOpaque);

    RunBuilder runs;
    DrawRun& run = runs.run;
    auto add = [&](const Picture* tex, Blend blend, std::vector<SDL_Vertex> v, ClipRect clip = {0, 0, 100, 100},
                   std::vector<int> idx = kQuadOrder) { runs.draw(tex, blend, v, clip, idx); };
    auto fill = [&](ClipRect clip) { runs.fill(clip); };
    // `build` appends to the shared run, and `hidden` lists the expected flags in the order the
    // draws were added.
    struct Case {
        const char* name;
        std::function<void()> build;
        std::vector<uint8_t> hidden;
    };
    const ClipRect all{0, 0, 100, 100};
    // In the cases with their own indices, triangles 0 1 2 and 0 1 3 share the top side and leave
    // part of the box bare, so they hide nothing. Triangles 0 1 3 and 0 2 3 meet along the
    // diagonal 0-3 and fill the box, as the default order does along 1-2.
    const std::vector<Case> cases = {
        {"a clear under an opaque picture blended over it", [&] { fill(all), add(&opaque, Blend::Over, quad(0, 0, 100, 100)); },
         {1, 0}},
        {"pixel centres: covered from 0.5", [&] { fill(all), add(&opaque, Blend::Over, quad(0.5f, 0.5f, 100, 100)); }, {1, 0}},
        {"pixel centres: not from 0.51", [&] { fill(all), add(&opaque, Blend::Over, quad(0.51f, 0, 100, 100)); }, {0, 0}},
        {"pixel centres: not to 99.5", [&] { fill(all), add(&opaque, Blend::Over, quad(0, 0, 100, 99.5f)); }, {0, 0}},
        {"a sprite under another's bounding box rounded outwards, and just out of it",
         [&] {
             add(&holed, Blend::Over, quad(10.2f, 10.2f, 19.8f, 19.8f));  // can touch [10, 20) x [10, 20)
             add(&holed, Blend::Over, quad(10.2f, 10.2f, 20.1f, 19.8f));  // and column 20
             add(&opaque, Blend::Copy, quad(9.5f, 9.5f, 20.5f, 20.5f));   // overwrites [9, 20) x [9, 20)
         },
         {1, 0, 0}},
        {"a sprite whose bounding box only rounded outwards reaches out of the occluder",
         [&] {
             add(&holed, Blend::Over, quad(9.2f, 10.2f, 19.8f, 19.8f));  // the centre 9.5 is in
             add(&opaque, Blend::Copy, quad(10.4f, 9.5f, 20.5f, 20.5f));  // from column 10
         },
         {0, 0}},
        {"a translucent tint", [&] { fill(all), add(&opaque, Blend::Over, quad(0, 0, 100, 100, 254)); }, {0, 0}},
        {"one texel not opaque", [&] { fill(all), add(&holed, Blend::Over, quad(0, 0, 100, 100)); }, {0, 0}},
        {"additive", [&] { fill(all), add(&opaque, Blend::Additive, quad(0, 0, 100, 100)); }, {0, 0}},
        {"a copy replaces whatever it samples", [&] { fill(all), add(&holed, Blend::Copy, quad(0, 0, 100, 100, 3)); }, {1, 0}},
        {"an opaque colour over", [&] { fill(all), add(nullptr, Blend::Over, quad(0, 0, 100, 100)); }, {1, 0}},
        {"a later clear hides all", [&] { add(&holed, Blend::Over, quad(0, 0, 100, 100)), fill(all); }, {1, 0}},
        {"an occluder's clip bounds what it hides",
         [&] {
             // The occluder's box covers everything, but its clip ends at column 40. The first
             // picture, columns 20 to 29, lies inside and is hidden; the second reaches column 44
             // and has to stay.
             add(&opaque, Blend::Over, quad(20, 20, 30, 30));
             add(&opaque, Blend::Over, quad(35, 20, 45, 30));
             add(&opaque, Blend::Over, quad(0, 0, 100, 100), ClipRect{0, 0, 40, 100});
         },
         {1, 0, 0}},
        {"turned", [&] { fill(all), add(&opaque, Blend::Over, turned(50, 50, 140, 140, 0.01f)); }, {0, 0}},
        {"the same triangle twice",
         [&] { fill(all), add(&opaque, Blend::Over, quad(0, 0, 100, 100), all, {0, 1, 2, 0, 1, 2}); }, {0, 0}},
        {"two triangles sharing a side, not a diagonal",
         [&] { fill(all), add(&opaque, Blend::Over, quad(0, 0, 100, 100), all, {0, 1, 2, 0, 1, 3}); }, {0, 0}},
        {"two triangles sharing the other diagonal",
         [&] { fill(all), add(&opaque, Blend::Over, quad(0, 0, 100, 100), all, {0, 1, 3, 0, 2, 3}); }, {1, 0}},
        {"mirrored", [&] { fill(all), add(&opaque, Blend::Over, mirrored(0, 0, 100, 100)); }, {1, 0}},
    };
    for (const Case& c : cases) {
        // The builder only appends, so without this a case would also see the draws of those
        // before it.
        run.clear();
        c.build();
        std::vector<uint8_t> hidden;
        findHidden(run, 0, run.draws.size(), hidden);
        EXPECT_EQ(hidden, c.hidden) << c.name;
    }
}

// Drives FramePlan directly, because its counters tell whether the bottom was kept, which the
// pixels cannot. The first case is kept; each of the others breaks one condition: standing still,
// costing more than a copy, depending on no earlier pixels, or a window small enough.
TEST(FramePlan, KeepsTheBottomOfTheFrameWhenItStandsStillAndPays) {
    using namespace engine::backend::soft;
    const Picture backdrop = softPicture(picture(64, 64, 1, true)), shaped = softPicture(picture(64, 64, 2, false)),
                  sprite = softPicture(picture(8, 8, 3, false));
    struct Case {
        const char* name;
        int w, h;
        std::function<void(RunBuilder&, ClipRect all, int f)> frame;
        bool kept;
    };
    auto q = [](ClipRect r) { return quad(static_cast<float>(r.x0), static_cast<float>(r.y0), static_cast<float>(r.x1), static_cast<float>(r.y1)); };
    const std::vector<Case> cases = {
        {"a still bottom under a moving sprite", 200, 150,
         [&](RunBuilder& b, ClipRect all, int f) {
             b.fill(all);
             b.draw(&backdrop, Blend::Over, q(all), all);
             b.draw(&shaped, Blend::Over, q(all), all);
             b.draw(&sprite, Blend::Over, quad(3.f * f, 10, 3.f * f + 8, 18), all);
         },
         true},
        {"a bottom that moves every frame", 200, 150,
         [&](RunBuilder& b, ClipRect all, int f) {
             b.fill(all);
             // The left edge moves with f, so a draw near the very bottom differs in each frame
             // and there is no still part worth keeping.
             b.draw(&shaped, Blend::Over, quad(static_cast<float>(f), 0, 200, 150), all);
             b.draw(&shaped, Blend::Over, q(all), all);
             b.draw(&sprite, Blend::Over, quad(3.f * f, 10, 3.f * f + 8, 18), all);
         },
         false},
        {"a bottom that costs about a copy", 200, 150,
         [&](RunBuilder& b, ClipRect all, int f) {
             // The opaque backdrop hides this fill, so the bottom comes down to one full-window
             // draw, and copying a kept one would save next to nothing.
             b.fill(all);
             b.draw(&backdrop, Blend::Over, q(all), all);
             b.draw(&sprite, Blend::Over, quad(3.f * f, 10, 3.f * f + 8, 18), all);
         },
         false},
        {"a bottom whose first draw leaves pixels as they were", 200, 150,
         [&](RunBuilder& b, ClipRect all, int f) {
             // Texels that are not opaque let the target's earlier pixels through, so the result
             // depends on more than these draws and cannot stand for them in a later frame.
             b.draw(&shaped, Blend::Over, q(all), all);
             b.draw(&shaped, Blend::Over, quad(200, 0, 0, 150), all);
             b.draw(&sprite, Blend::Over, quad(3.f * f, 10, 3.f * f + 8, 18), all);
         },
         false},
        {"a window larger than 540x960", 541, 960,
         [&](RunBuilder& b, ClipRect all, int f) {
             // The same draws as in the first case, so only the size, one column too wide, makes
             // the difference.
             b.fill(all);
             b.draw(&backdrop, Blend::Over, q(all), all);
             b.draw(&shaped, Blend::Over, q(all), all);
             b.draw(&sprite, Blend::Over, quad(3.f * f, 10, 3.f * f + 8, 18), all);
         },
         false},
    };
    for (const Case& c : cases) {
        const ClipRect all{0, 0, c.w, c.h};
        FramePlan fast(c.w, c.h, true), plain(c.w, c.h, false);
        Bands bands(3), one(1);
        // Both pictures live through all frames, as on a real target, so a frame starts from the
        // pixels the last one left.
        Picture a(c.w, c.h), b(c.w, c.h);
        const int frames = 8;
        for (int f = 0; f < frames; ++f) {
            // Each plan gets a run of its own, built by the same calls with the same f, so neither
            // can see what the other does to its run.
            RunBuilder x, y;
            c.frame(x, all, f);
            c.frame(y, all, f);
            fast.draw(a, x.run, bands, true);
            plain.draw(b, y.run, one, true);
            fast.endFrame();
            plain.endFrame();
            const auto differ = std::mismatch(a.pixels.begin(), a.pixels.end(), b.pixels.begin());
            ASSERT_TRUE(differ.first == a.pixels.end())
                << c.name << ", frame " << f << ": pixel " << (differ.first - a.pixels.begin()) << " differs";
        }
        if (c.kept) {
            // Kept once, after the bottom stood still over three frames, and copied after.
            EXPECT_EQ(fast.retained().keeps(), 1u) << c.name;
            // With 8 frames that makes 5 copies, one for each frame after the first three. The
            // kept pixels are the whole window: 200 * 150 = 30000.
            EXPECT_EQ(fast.retained().copies(), static_cast<size_t>(frames - 3)) << c.name;
            EXPECT_EQ(fast.retained().keptPixels(), static_cast<size_t>(c.w) * static_cast<size_t>(c.h)) << c.name;
        } else {
            EXPECT_EQ(fast.retained().keeps(), 0u) << c.name;
            EXPECT_EQ(fast.retained().keptPixels(), 0u) << c.name;
        }
        // Releasing must bring the count to zero whether or not anything was kept.
        fast.releaseCaches();
        EXPECT_EQ(fast.retained().keptPixels(), 0u) << c.name;
    }
}
