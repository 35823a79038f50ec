/*
 * Builds picture frames and keeps a shared table of them by name. A frame holds a reference to its
 * texture and the table holds one to each frame, so a texture stays loaded while a registered
 * frame uses it. A purge hook on the Director releases idle frames first and idle textures second.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/core/Log.h"
#include "engine/scene/Director.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture) {
    if (!texture) return nullptr;
    Size s = texture->getContentSize();
    return create(texture, Rect(0, 0, s.width, s.height));
}

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    // A zero offset and an original size equal to the rectangle mean an untrimmed picture.
    return create(texture, rect, false, Vec2(), rect.size);
}

RefPtr<SpriteFrame> SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                        const Size& originalSize) {
    if (!texture) return nullptr;
    return makeRef<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

RefPtr<SpriteFrame> SpriteFrame::createWithFile(const std::string& name) {
    Texture2D* tex = TextureCache::getInstance()->addImage(name);
    if (!tex) return nullptr;
    auto f = create(tex);
    f->setName(name);
    return f;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use and never deleted, so the `this` captured by the purge hook stays
    // valid.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

SpriteFrameCache::SpriteFrameCache() {
    // Frames hold their textures, so the textures they let go are dropped after them.
    Director::getInstance()->addPurgeHook([this] {
        removeUnusedSpriteFrames();
        TextureCache::getInstance()->removeUnusedTextures();
    });
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // A frame registered under a second name keeps its first one, while the table finds it under
    // both. Registering a name again replaces the frame stored there.
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed: a caller that keeps it past a removal or purge needs its own
    // reference.
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the table's own reference. A sprite showing the frame holds another, so
        // its frame stays.
        if (it->second->referenceCount() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
