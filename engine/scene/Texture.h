#pragma once
// Pictures the renderer can draw: pixels in memory (RGBA, rows from the top) and, once drawn,
// a copy on the backend that the backend keeps in the texture's binding slot. A picture of a
// file gives up its copy in memory once the backend holds it, and decodes the file again
// when the pixels are wanted after that (a new renderer, lost textures, getPixels).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;
class ImageDecodeQueue;

// What a backend attaches to a texture it has uploaded. Destroyed with the texture.
class TextureBinding {
public:
    virtual ~TextureBinding() = default;
};

class Texture2D : public Ref {
public:
    // Copies of the pixels; null for an empty picture or a wrong pixel count. These keep their
    // pixels in memory for good: nothing else could give them back.
    static RefPtr<Texture2D> createWithImage(const Image& image);
    static RefPtr<Texture2D> createWithPixels(int width, int height, std::vector<uint8_t> rgba);
    // The picture of the file at `fullPath` (see FileUtils::fullPathForFilename), decoded here
    // or already decoded into `decoded`, whose pixels are taken; null (and a logged error) if
    // it cannot be read or decoded.
    static RefPtr<Texture2D> createWithFile(const std::string& fullPath);
    static RefPtr<Texture2D> createWithFile(const std::string& fullPath, Image& decoded);
    // A texture to draw into (Renderer::pushTarget); it has no pixels in memory.
    static RefPtr<Texture2D> createRenderTarget(int width, int height);
    // The picture of the file at `fullPath`, of this size (read from its header), whose pixels
    // are still being decoded by the texture cache's preload worker (TextureCache::DecodeLater).
    static RefPtr<Texture2D> createArriving(const std::string& fullPath, int width, int height);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    bool isRenderTarget() const { return renderTarget_; }
    // The pixels (empty for a render target). A file's picture whose copy was dropped decodes
    // its file again and keeps that copy until the backend next takes it, so the reference
    // lasts until the next draw. Empty, with one logged error, when the file is gone or no
    // longer holds the same picture: the texture then draws as nothing.
    const std::vector<uint8_t>& getPixels() const;
    // Replaces the pixels (same size); the backend uploads them again before the next draw.
    // A file's picture changed this way keeps its pixels in memory from then on.
    bool updatePixels(std::vector<uint8_t> rgba);
    // Writes a rectangle of RGBA rows (`w` pixels each) in place; false if it does not fit (or
    // a file's picture could not be decoded again). Keeps the pixels in memory as above.
    bool writePixels(int x, int y, int w, int h, const uint8_t* rgba);

    // The file the pixels come back from; empty for pictures made or changed in memory.
    const std::string& getSourcePath() const { return sourcePath_; }
    // Whether the pixels are in memory now (getPixels would not read the file).
    bool holdsPixels() const { return !rgba_.empty(); }
    // Made by createArriving and the worker not done with it yet: the renderer draws it as
    // nothing meanwhile. getPixels takes the pixels at once (waiting for the worker).
    bool isArriving() const { return arriving_; }
    // Arriving and still with the preload worker (not lost on the way: a cache emptied meanwhile).
    bool isOnItsWay() const;
    // For the texture cache: the decoded pixels of an arriving texture, taken over. A picture of
    // another size than its header said (or none: it failed) leaves it drawn as nothing, with
    // one logged error. Returns whether the pixels were taken.
    bool arrive(Image* decoded);
    // For the backend, once it holds the pixels: frees the copy in memory of a file's picture
    // (its opacity is worked out first). Does nothing to other textures; true if freed.
    bool dropPixels();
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
    size_t byteCount() const { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }
    // Pixels changed in memory cannot come back from the file.
    void keepInMemory();

    int width_, height_;
    bool renderTarget_;
    unsigned version_ = 0;
    mutable int opaqueVersion_ = -1;  // the version `opaque_` was worked out for
    mutable bool opaque_ = false;
    Rect changed_;
    mutable std::vector<uint8_t> rgba_;  // empty once dropped, until decoded again
    std::string sourcePath_;
    mutable bool sourceLost_ = false;  // decoding the file again failed: not tried again
    mutable bool arriving_ = false;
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
    // The keep budget for a device of this memory class (MiB; 0 or less: not told, taken as a
    // low-end phone's 256): a thirty-second of it, 4 to 64 MiB.
    static size_t keepBytesForMemoryClass(int mb);
    // For the host's low-memory call: drops every texture nothing holds, the kept ones too
    // (the budget stays for later purges; pictures the coming scene asked for stay), and gives
    // the freed memory back to the system. Returns the bytes of pixels dropped.
    size_t releaseKeptTextures();
    // Bytes of pixels of the cached textures nothing else holds.
    size_t unusedBytes() const;
    // Also drops what is being preloaded.
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

    // --- preloading (TexturePreload.cpp)
    // Reads and decodes these pictures on a worker thread; the finished ones become cached
    // textures at the start of the next frames and go to the renderer (Renderer::prepareTexture),
    // a little a frame within a small time budget. A
    // name already cached or on its way is skipped. Every picture asked for is kept through
    // purges until it is used (or the next preload asks for others), so that the curtain's purge
    // does not drop what the coming scene needs. A missing or undecodable file is logged once
    // and left out. addImage of a picture still on its way takes it at once (waiting for the one
    // being decoded, decoding a queued one itself), so what it returns never depends on how far
    // the worker got.
    void preloadImages(const std::vector<std::string>& names);
    // Pictures addImage has read and decoded itself, being neither cached nor preloaded.
    size_t getDecodedHereCount() const { return decodedHere_; }
    // Pictures asked for by preloadImages and not yet cached.
    size_t getPreloadingCount() const { return preloading_.size(); }
    bool isPreloading(const std::string& key) const { return preloading_.count(key) > 0; }

    // While one lives, addImage of a picture not cached does not decode it nor wait for it: the
    // preload worker decodes it (after what it has already been asked for), and addImage returns
    // at once a texture of the picture's size (read from the file's header;
    // Texture2D::isArriving) whose pixels the cache puts in when the worker is done.
    // The renderer draws it as nothing until then; a frame read back takes them first
    // (takeArrivingTextures). For the first thing a fresh start shows: its first frame is drawn
    // at once while its pictures are decoded off the main thread.
    class DecodeLater {
    public:
        DecodeLater() { ++getInstance()->decodeLater_; }
        ~DecodeLater() { --getInstance()->decodeLater_; }
        DecodeLater(const DecodeLater&) = delete;
        DecodeLater& operator=(const DecodeLater&) = delete;
    };
    // Puts the pixels into every arriving texture now, waiting for the worker (or decoding a
    // file still queued here); returns how many there were. Before reading a frame back, so
    // that what is read never depends on how far the worker got.
    size_t takeArrivingTextures();
    // The pixels of this arriving texture, now (Texture2D::getPixels).
    void takeArriving(Texture2D* texture);
    // Waits until the worker has decoded everything asked for (or `maxMs` passed) and caches it;
    // true when nothing is left on the way. For tests and benchmarks; the game never waits.
    bool finishPreloading(long maxMs);
    // Ends the worker at quit: what is still on its way is dropped, the file in the worker's
    // hands finished first. A later preloadImages starts a new one.
    void stopPreloading();

private:
    TextureCache();
    std::string keyFor(const std::string& name) const;
    struct Entry {
        RefPtr<Texture2D> texture;
        uint64_t lastUse = 0;
        bool wanted = false;  // asked for by the last preload and not used since
    };
    Entry* find(const std::string& key);
    // The texture of a picture on its way, taken now; null when it was not on its way or its
    // file failed (then `onItsWay` tells the two apart).
    Texture2D* takePreloaded(const std::string& key, bool* onItsWay);
    // Frame hook: caches finished pictures and sends them to the renderer, within the frame's budget.
    void adoptPreloaded();
    // One piece of that work: a band of rows of a picture to the renderer, or a finished picture
    // cached. False when there is nothing to do now.
    bool adoptStep();
    // Caches the picture of the file `key` decoded into `image`, whose pixels it takes.
    Texture2D* adopt(const std::string& key, Image& image, uint64_t use, bool wanted);
    std::unordered_map<std::string, Entry> textures_;
    uint64_t uses_ = 0;
    size_t keepBytes_ = 0;
    size_t decodedHere_ = 0;
    int decodeLater_ = 0;
    std::vector<RefPtr<Texture2D>> arriving_;  // made by DecodeLater, pixels not yet in
    // Preloading. A picture on its way keeps the use stamp it was asked for with, so that the
    // cache ends up the same whenever it arrives.
    struct OnItsWay {
        uint64_t use = 0;
        unsigned batch = 0;  // the preloadImages call that asked for it
    };
    std::unordered_map<std::string, OnItsWay> preloading_;
    std::unordered_set<std::string> failedPreloads_;  // since the last preloadImages
    unsigned preloadBatch_ = 0;
    std::unique_ptr<ImageDecodeQueue> decoder_;  // made at the first preload
    std::deque<RefPtr<Texture2D>> uploading_;      // cached, on their way to the renderer
};

}  // namespace engine
