/*
 * Shows a texture, or a region of one, as a node's picture and turns it into a textured quad when
 * drawn. The factories make an empty node and then give it a picture. Changes of picture end in
 * show(), which replaces the whole picture state at once and forgets the old frame and name, so
 * callers that have a frame or a name to keep store it after show() returns. draw() places the
 * trimmed region inside the untrimmed size and leaves corners and texture coordinates to
 * makeQuad().
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/io/Image.h"

namespace engine {

// Once the Node destructor runs, the picture fields are already destroyed, so an action that
// writes to them has to end here.
Sprite::~Sprite() { stopAllActions(); }

RefPtr<Sprite> Sprite::create() {
    auto s = createNode<Sprite>();
    if (s) s->setAnchorPoint({0.5f, 0.5f});
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return nullptr;
    auto s = createWithTexture(tex);
    s->pictureName_ = filename;
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& filename, const Rect& rect) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return nullptr;
    auto s = createWithTexture(tex, rect);
    s->pictureName_ = filename;
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    auto s = create();
    s->setTexture(texture);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto s = create();
    s->show(texture, rect, rotated, Vec2(), rect.size);
    return s;
}

RefPtr<Sprite> Sprite::createWithImage(const Image* image) {
    if (!image) return nullptr;
    RefPtr<Texture2D> tex = Texture2D::createWithImage(*image);
    if (!tex) {
        ENGINE_LOG_ERROR("sprite from an empty image");
        return nullptr;
    }
    return createWithTexture(tex);
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    auto s = create();
    s->setSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        ENGINE_LOG_ERROR("sprite frame '%s' not found", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(f);
}

// The content size is the untrimmed `original`, so frames trimmed differently from the same size
// leave the node's box unchanged. The reference arguments may point into frame_, which is released
// before they are read, so a caller passing them must hold that frame itself.
void Sprite::show(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& original) {
    texture_ = texture;
    frame_ = nullptr;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = original;
    pictureName_.clear();
    setContentSize(original);
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* tex = TextureCache::getInstance()->addImage(filename);
    if (!tex) return false;
    setTexture(tex);
    pictureName_ = filename;
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        show(nullptr, Rect(), false, Vec2(), Size());
        return;
    }
    Size s = texture->getContentSize();
    show(texture, Rect(0, 0, s.width, s.height), false, Vec2(), s);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
    // show() clears the name and drops the frame, so the name is copied first and put back.
    // Afterwards getSpriteFrame() builds a frame for the new region instead of returning the old
    // one.
    RefPtr<Texture2D> keep = texture_;
    std::string name = pictureName_;
    show(keep, rect, rotated, Vec2(), rect.size);
    pictureName_ = name;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // If this frame is the one already shown and the sprite holds its last reference, show() would
    // destroy it while still reading its rectangle. This reference keeps it alive until frame_
    // takes it again.
    RefPtr<SpriteFrame> keep(frame);
    show(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(), frame->getOriginalSize());
    frame_ = keep;
    pictureName_ = frame->getName();
}

bool Sprite::setSpriteFrame(const std::string& name) {
    // The frame cache is asked first, so a registered frame wins over a file of the same name.
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
        setSpriteFrame(f);
        return true;
    }
    return setTexture(name);
}

RefPtr<SpriteFrame> Sprite::getSpriteFrame() const {
    if (frame_) return frame_;
    if (!texture_) return nullptr;
    // With no frame held, a new one is built from the current fields on each call and not stored,
    // so two calls return different objects.
    auto f = SpriteFrame::create(texture_, rect_, rotated_, offset_, originalSize_);
    f->setName(pictureName_);
    return f;
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    // Compares the region shown, not the object: a different frame over the same texture area
    // matches, even if its offset or original size differs.
    return frame->getTexture() == texture_.get() && frame->getRect() == rect_ && frame->isRotated() == rotated_;
}

void Sprite::makeQuad(Vertex out[4], const AffineTransform& t, const Rect& local, Texture2D* texture,
                      const Rect& r, bool rotated, bool flipX, bool flipY, Color4B color) {
    // Without a texture the divisor is 1, so the coordinates stay in pixels.
    float W = texture ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
    float H = texture ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
    Vec2 bl, br, tl, tr;
    if (!rotated) {
        float l = r.minX() / W, rr = r.maxX() / W, top = r.minY() / H, b = r.maxY() / H;
        bl = {l, b}; br = {rr, b}; tl = {l, top}; tr = {rr, top};
    } else {
        // Stored a quarter turn clockwise: the picture's top edge is the region's right edge.
        float l = r.minX() / W, rr = (r.minX() + r.size.height) / W;
        // The rectangle keeps the upright size, so in the texture its height runs along x and its
        // width along y. A 30x40 picture at (10, 20) in a 100x100 texture spans u 0.1 to 0.5 and v
        // 0.2 to 0.5.
        float top = r.minY() / H, b = (r.minY() + r.size.width) / H;
        bl = {l, top}; br = {l, b}; tl = {rr, top}; tr = {rr, b};
    }
    // Flips exchange texture coordinates only; the corner positions stay put, and both flips
    // together give a half turn.
    if (flipX) { std::swap(bl, br); std::swap(tl, tr); }
    if (flipY) { std::swap(bl, tl); std::swap(br, tr); }
    out[0] = {t.apply({local.minX(), local.minY()}), bl, color};
    out[1] = {t.apply({local.maxX(), local.minY()}), br, color};
    out[2] = {t.apply({local.minX(), local.maxY()}), tl, color};
    out[3] = {t.apply({local.maxX(), local.maxY()}), tr, color};
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (!texture_ || state.opacity == 0) return;
    // A trimmed picture sits inside its untrimmed box, moved by the offset.
    float x0 = (originalSize_.width - rect_.size.width) * 0.5f + offset_.x;
    // With an original height of 100, a trimmed height of 60 and an offset of 10, y0 is 20 + 10 =
    // 30. The part spans 30 to 90, and its centre, 60, lies 10 above the box's centre.
    float y0 = (originalSize_.height - rect_.size.height) * 0.5f + offset_.y;
    Vertex q[4];
    makeQuad(q, state.transform, Rect(x0, y0, rect_.size.width, rect_.size.height), texture_, rect_, rotated_, flipX_,
             flipY_, Color4B(state.color, state.opacity));
    renderer.drawQuad(texture_, q, blend_);
}

}  // namespace engine
