#pragma once
// A picture node: a texture (or a part of one) drawn over its content rectangle. Flipping
// comes from a negative scale or the flip flags; the picture can be changed at run time.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"

namespace engine {

class Image;

class Sprite : public Node {
public:
    // An empty sprite; it draws nothing until it gets a picture.
    static RefPtr<Sprite> create();
    // A picture file through the texture cache; null when it does not load.
    static RefPtr<Sprite> create(const std::string& filename);
    static RefPtr<Sprite> create(const std::string& filename, const Rect& rect);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // A picture decoded in memory (a downloaded icon); its texture is not cached.
    static RefPtr<Sprite> createWithImage(const Image* image);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);

    // Changes the picture to a file; false (and the picture unchanged) when it does not load.
    bool setTexture(const std::string& filename);
    // The whole texture; the content size follows it. Null clears the picture.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // Part of the current texture (pixels from its top-left); the content size follows.
    void setTextureRect(const Rect& rect, bool rotated = false);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache, else a picture file; false when neither exists.
    bool setSpriteFrame(const std::string& name);
    // What the sprite shows now, as a frame (kept when it was set from one).
    RefPtr<SpriteFrame> getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool f) { flipX_ = f; }
    bool isFlippedX() const { return flipX_; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedY() const { return flipY_; }
    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }

    // The picture file or frame name it shows ("" for textures and images).
    const std::string& getPictureName() const { return pictureName_; }

    void draw(Renderer& renderer, const DrawState& state) override;

    // Builds the four corners of a picture quad (shared with nodes that draw frames).
    static void makeQuad(Vertex out[4], const AffineTransform& t, const Rect& local, Texture2D* texture,
                         const Rect& texRect, bool rotated, bool flipX, bool flipY, Color4B color);

protected:
    // Stops running actions while the sprite is whole (a frame animation restores its picture).
    ~Sprite() override;

private:
    void show(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& original);

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Normal;
    std::string pictureName_;
};

}  // namespace engine
