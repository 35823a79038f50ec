#pragma once
// A picture inside a texture: the rectangle it occupies (pixels, from the texture's top-left),
// whether the packer turned it a quarter turn clockwise, and, for trimmed pictures, the
// untrimmed size and where the trimmed part sits in it.
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole texture.
    static RefPtr<SpriteFrame> create(Texture2D* texture);
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect);
    // `offset`: centre of the trimmed part minus centre of the untrimmed picture (y up).
    static RefPtr<SpriteFrame> create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                      const Size& originalSize);
    // A picture file through the texture cache; null when it does not load.
    static RefPtr<SpriteFrame> createWithFile(const std::string& name);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // The name of the picture file or frame it came from (for scene dumps).
    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }

    SpriteFrame(Texture2D* t, const Rect& r, bool rotated, const Vec2& offset, const Size& original)
        : texture_(t), rect_(r), rotated_(rotated), offset_(offset), originalSize_(original) {}

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

// Frames by name, as atlas readers register them.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }
    // Drops the frames nothing else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames() { frames_.clear(); }
    size_t size() const { return frames_.size(); }

private:
    SpriteFrameCache();
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
