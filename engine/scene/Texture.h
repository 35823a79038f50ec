#pragma once
// Pictures the renderer can draw: pixels kept in memory (RGBA, rows from the top) and, once
// drawn, a copy on the backend that the backend keeps in the texture's binding slot.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;

// What a backend attaches to a texture it has uploaded. Destroyed with the texture.
class TextureBinding {
public:
    virtual ~TextureBinding() = default;
};

class Texture2D : public Ref {
public:
    // Copies of the pixels; null for an empty picture or a wrong pixel count.
    static RefPtr<Texture2D> createWithImage(const Image& image);
    static RefPtr<Texture2D> createWithPixels(int width, int height, std::vector<uint8_t> rgba);
    // A texture to draw into (Renderer::pushTarget); it has no pixels in memory.
    static RefPtr<Texture2D> createRenderTarget(int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    bool isRenderTarget() const { return renderTarget_; }
    const std::vector<uint8_t>& getPixels() const { return rgba_; }
    // Replaces the pixels (same size); the backend uploads them again before the next draw.
    bool updatePixels(std::vector<uint8_t> rgba);
    // Writes a rectangle of RGBA rows (`w` pixels each) in place; false if it does not fit.
    bool writePixels(int x, int y, int w, int h, const uint8_t* rgba);
    unsigned getVersion() const { return version_; }
    // True when every pixel is fully opaque (looked at once per version of the pixels), so
    // that drawing it hides what lies under it.
    bool isOpaque() const;
    // The pixels changed since the backend last took them (all of them after updatePixels),
    // so that it uploads only those; empty when nothing changed.
    Rect getChangedRegion() const { return changed_; }
    void clearChangedRegion() { changed_ = Rect(); }

    // Backend slot.
    TextureBinding* getBinding() const { return binding_.get(); }
    void setBinding(std::unique_ptr<TextureBinding> b) { binding_ = std::move(b); }

    Texture2D(int w, int h, std::vector<uint8_t> rgba, bool target)
        : width_(w), height_(h), renderTarget_(target), rgba_(std::move(rgba)) {}

private:
    int width_, height_;
    bool renderTarget_;
    unsigned version_ = 0;
    mutable int opaqueVersion_ = -1;  // the version `opaque_` was worked out for
    mutable bool opaque_ = false;
    Rect changed_;
    std::vector<uint8_t> rgba_;
    std::unique_ptr<TextureBinding> binding_;
};

// Textures of picture files, keyed by full path (names are looked up through FileUtils).
class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads (PNG or JPEG) or returns the cached texture; null when missing or undecodable.
    Texture2D* addImage(const std::string& name);
    // Caches a texture made from an image in memory under `key` (any unique text).
    Texture2D* addImage(const Image& image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& name) const;
    // The key (full path) a cached texture is kept under; empty if not cached.
    std::string getKeyForTexture(const Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    // Drops the textures nothing else holds, except the most recently used of them up to the
    // keep budget (so that a scene visited again is not decoded again).
    void removeUnusedTextures();
    // Bytes of pixels of unused textures that removeUnusedTextures keeps; 0 (the default) drops
    // them all.
    void setUnusedKeepBytes(size_t bytes) { keepBytes_ = bytes; }
    size_t getUnusedKeepBytes() const { return keepBytes_; }
    void removeAllTextures() { textures_.clear(); }
    size_t size() const { return textures_.size(); }

private:
    TextureCache();
    std::string keyFor(const std::string& name) const;
    struct Entry {
        RefPtr<Texture2D> texture;
        uint64_t lastUse = 0;
    };
    Entry* find(const std::string& key);
    std::unordered_map<std::string, Entry> textures_;
    uint64_t uses_ = 0;
    size_t keepBytes_ = 0;
};

}  // namespace engine
