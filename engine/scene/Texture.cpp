/*
 * Makes textures from pixels, images or files, and caches those of files under their full path. A
 * file's texture remembers its path, so its pixels can be dropped and decoded again on demand,
 * while changing the pixels in memory cuts that tie for good. The version counter ties the pieces
 * together: each change of content raises it, and the cached opacity answer is valid for one
 * version. In the cache, a running use counter stamps entries on load and on each hit, and purges
 * rank unused textures by that stamp. A texture counts as unused when the cache's own reference is
 * the last one.
 */
#include "engine/scene/Texture.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/io/ImageDecodeQueue.h"
#include "engine/scene/Director.h"

namespace engine {

RefPtr<Texture2D> Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    // The sign checks come first because a negative size cast to size_t would turn huge. A 2x3
    // picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return nullptr;
    return makeRef<Texture2D>(width, height, std::move(rgba), false);
}

RefPtr<Texture2D> Texture2D::createWithImage(const Image& image) {
    return createWithPixels(image.getWidth(), image.getHeight(), image.getPixels());
}

RefPtr<Texture2D> Texture2D::createWithFile(const std::string& fullPath) {
    RefPtr<Image> image = Image::loadFile(fullPath);
    if (!image) return nullptr;
    return createWithFile(fullPath, *image);
}

RefPtr<Texture2D> Texture2D::createWithFile(const std::string& fullPath, Image& decoded) {
    // The size is read into locals first, since the order in which call arguments are evaluated is
    // not fixed and one of them takes the pixels away.
    int w = decoded.getWidth(), h = decoded.getHeight();
    RefPtr<Texture2D> tex = createWithPixels(w, h, decoded.takePixels());
    if (tex) tex->sourcePath_ = fullPath;
    return tex;
}

RefPtr<Texture2D> Texture2D::createArriving(const std::string& fullPath, int width, int height) {
    if (width <= 0 || height <= 0 || fullPath.empty()) return nullptr;
    auto tex = makeRef<Texture2D>(width, height, std::vector<uint8_t>(), false);
    tex->sourcePath_ = fullPath;
    tex->arriving_ = true;
    return tex;
}

bool Texture2D::isOnItsWay() const { return arriving_ && TextureCache::getInstance()->isPreloading(sourcePath_); }

bool Texture2D::arrive(Image* decoded) {
    if (!arriving_) return false;
    // Cleared on failure too, so a second delivery is ignored and getPixels stops asking the cache
    // for this texture.
    arriving_ = false;
    if (!decoded || decoded->getWidth() != width_ || decoded->getHeight() != height_) {
        sourceLost_ = true;
        ENGINE_LOG_ERROR("texture '%s': the file no longer gives its %dx%d picture; drawn as nothing",
                         sourcePath_.c_str(), width_, height_);
        return false;
    }
    rgba_ = decoded->takePixels();
    // The new version makes isOpaque look again: an answer worked out while the pixels were
    // missing was false.
    ++version_;
    return true;
}

RefPtr<Texture2D> Texture2D::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return makeRef<Texture2D>(width, height, std::vector<uint8_t>(), true);
}

const std::vector<uint8_t>& Texture2D::getPixels() const {
    // Must come before the file check below, which would otherwise decode here a picture the
    // worker already has.
    if (arriving_) TextureCache::getInstance()->takeArriving(const_cast<Texture2D*>(this));
    if (rgba_.empty() && !sourcePath_.empty() && !sourceLost_) {
        RefPtr<Image> image = Image::loadFile(sourcePath_);
        if (image && image->getWidth() == width_ && image->getHeight() == height_) {
            rgba_ = image->takePixels();
            opaqueVersion_ = -1;  // the file may have changed under the same size
        } else {
            // Once is enough: every draw would otherwise read the file again.
            sourceLost_ = true;
            ENGINE_LOG_ERROR("texture '%s': the file no longer gives its %dx%d picture; drawn as nothing",
                             sourcePath_.c_str(), width_, height_);
        }
    }
    return rgba_;
}

// Refuses textures without a source path, because their pixels could not be brought back.
bool Texture2D::dropPixels() {
    if (sourcePath_.empty() || rgba_.empty()) return false;
    // Stores the opacity for this version while the pixels can still be scanned; afterwards
    // isOpaque answers from the stored value.
    isOpaque();
    // Swapping with an empty vector releases the allocation, whereas clear() would keep its
    // capacity.
    std::vector<uint8_t>().swap(rgba_);
    return true;
}

// Without a path, dropPixels refuses and getPixels does not read the file over the changed pixels.
void Texture2D::keepInMemory() {
    sourcePath_.clear();
    sourceLost_ = false;
}

bool Texture2D::updatePixels(std::vector<uint8_t> rgba) {
    if (renderTarget_ || rgba.size() != byteCount()) return false;
    keepInMemory();
    rgba_ = std::move(rgba);
    ++version_;
    changed_ = Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    return true;
}

bool Texture2D::writePixels(int x, int y, int w, int h, const uint8_t* rgba) {
    // Comparing x with width_ - w avoids the overflow x + w could have.
    if (renderTarget_ || x < 0 || y < 0 || w < 0 || h < 0 || x > width_ - w || y > height_ - h) return false;
    // Brings dropped pixels back before keepInMemory clears the path they are decoded from.
    if (getPixels().empty()) return false;
    keepInMemory();
    for (int row = 0; row < h; ++row)
        std::copy_n(rgba + static_cast<size_t>(row) * static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4,
                    rgba_.begin() + ((static_cast<ptrdiff_t>(y) + row) * width_ + x) * 4);
    ++version_;
    Rect r(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    // Successive writes grow one bounding rectangle until the backend clears it; an empty region
    // is replaced, not joined.
    changed_ = changed_.size.width > 0 ? changed_.unionWith(r) : r;
    return true;
}

bool Texture2D::isOpaque() const {
    if (renderTarget_) return false;
    if (opaqueVersion_ != static_cast<int>(version_)) {
        opaque_ = !rgba_.empty();
        // Checks the alpha byte of each pixel (offsets 3, 7, 11 and so on) and stops at the first
        // that is not 255.
        for (size_t i = 3; opaque_ && i < rgba_.size(); i += 4) opaque_ = rgba_[i] == 255;
        opaqueVersion_ = static_cast<int>(version_);
    }
    return opaque_;
}

TextureCache* TextureCache::getInstance() {
    // Never deleted, so the hooks that capture this stay valid until the process ends.
    static TextureCache* instance = new TextureCache();
    return instance;
}

TextureCache::TextureCache() {
    // Decoded pictures are the large blocks; each dropped one should give its memory back.
    keepLargeBlocksApart();
    Director::getInstance()->addPurgeHook([this] { removeUnusedTextures(); });
    Director::getInstance()->addFrameHook([this] { adoptPreloaded(); });
}

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance()->fullPathForFilename(name);
}

// Counts as a use: it renews the stamp and ends the protection a preload gave. The key is matched
// as given, so callers resolve file names first.
TextureCache::Entry* TextureCache::find(const std::string& key) {
    auto it = textures_.find(key);
    if (it == textures_.end()) return nullptr;
    it->second.lastUse = ++uses_;
    it->second.wanted = false;
    return &it->second;
}

// The cache owns the result; a caller that keeps it needs a reference of its own, or a purge may
// drop it. The order is cached entry, deferred decoding, picture on its way, then decoding here.
Texture2D* TextureCache::addImage(const std::string& name) {
    std::string path = keyFor(name);
    if (path.empty()) {
        ENGINE_LOG_ERROR("texture '%s' not found", name.c_str());
        return nullptr;
    }
    if (Entry* e = find(path)) return e->texture.get();
    if (decodeLater_ > 0 && !failedPreloads_.count(path)) {
        // A picture already with the worker is not queued twice.
        if (!preloading_.count(path)) {
            if (!decoder_) decoder_ = std::make_unique<ImageDecodeQueue>();
            decoder_->push(path);
            preloading_[path] = OnItsWay{uses_, 0};
        }
        int w = 0, h = 0;
        if (Image::probeFile(path, &w, &h)) {
            RefPtr<Texture2D> tex = Texture2D::createArriving(path, w, h);
            // Stamped as a picture decoded here would be, so the cache is the same either way.
            textures_[path] = Entry{tex, ++uses_};
            // This extra reference keeps the count above one, so a purge does not take the texture
            // for unused while it is listed.
            arriving_.push_back(tex);
            return tex.get();
        }
    }
    bool onItsWay = false;
    if (Texture2D* t = takePreloaded(path, &onItsWay)) return t;
    if (onItsWay) return nullptr;  // its file failed on the worker, which logged why
    ++decodedHere_;
    ENGINE_LOG_DEBUG("texture '%s' decoded on the calling thread", name.c_str());
    RefPtr<Texture2D> tex = Texture2D::createWithFile(path);
    if (!tex) return nullptr;
    textures_[path] = Entry{tex, ++uses_};
    return tex.get();
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (Entry* e = find(key)) return e->texture.get();
    RefPtr<Texture2D> tex = Texture2D::createWithImage(image);
    if (!tex) return nullptr;
    textures_[key] = Entry{tex, ++uses_};
    return tex.get();
}

// Tries the text as given first, which finds images cached under a free key, then the resolved
// path. Unlike addImage, it does not renew the use stamp.
Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.texture.get();
    it = textures_.find(keyFor(name));
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (auto& [key, e] : textures_)
        if (e.texture.get() == texture) return key;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.texture.get() == texture) {
            textures_.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (textures_.erase(name) == 0) textures_.erase(keyFor(name));
}

namespace {
// Counted from the dimensions, so a texture whose memory copy was dropped still weighs its full
// size.
size_t pixelBytes(const Texture2D& t) {
    return static_cast<size_t>(t.getPixelsWide()) * static_cast<size_t>(t.getPixelsHigh()) * 4;
}
}  // namespace

size_t TextureCache::keepBytesForMemoryClass(int mb) {
    constexpr int kLowEndClassMb = 256;
    long long classMb = mb > 0 ? mb : kLowEndClassMb;
    // Class 512 gives 16 MiB, 64 is raised from 2 to 4, 4096 is cut from 128 to 64, and 0 counts
    // as 256 and gives 8.
    long long keepMb = std::clamp(classMb / 32, 4LL, 64LL);
    return static_cast<size_t>(keepMb) << 20;
}

size_t TextureCache::unusedBytes() const {
    size_t bytes = 0;
    for (auto& [key, e] : textures_)
        if (e.texture->referenceCount() == 1) bytes += pixelBytes(*e.texture);
    return bytes;
}

size_t TextureCache::releaseKeptTextures() {
    size_t before = unusedBytes();
    size_t budget = keepBytes_;
    // A zero budget makes the purge hook keep nothing for recent use; the real budget is restored
    // right after.
    keepBytes_ = 0;
    // Through the director, so that the sprite frames and fonts let go of theirs first.
    Director::getInstance()->purgeCachedData();
    keepBytes_ = budget;
    size_t after = unusedBytes();
    returnFreedMemory();
    // The purge can leave more unused bytes than before when other caches let go of wanted
    // textures, so the unsigned difference is guarded.
    return before > after ? before - after : 0;
}

void TextureCache::removeUnusedTextures() {
    // Keys are collected first, as erasing inside the loop over the map would invalidate its
    // iterator.
    std::vector<std::pair<uint64_t, std::string>> unused;
    for (auto& [key, e] : textures_)
        if (e.texture->referenceCount() == 1 && !e.wanted) unused.emplace_back(e.lastUse, key);
    // Newest use first, since pairs compare by stamp before key.
    std::sort(unused.begin(), unused.end(), std::greater<>());
    size_t kept = 0;
    bool dropped = false;
    for (auto& [use, key] : unused) {
        size_t bytes = pixelBytes(*textures_[key].texture);
        // A texture that does not fit is dropped, but older, smaller ones may still fill the room.
        // With 8 MiB to keep and sizes 4, 6 and 4 from the newest, the first and third stay.
        if (kept + bytes <= keepBytes_) {
            kept += bytes;
            continue;
        }
        textures_.erase(key);
        dropped = true;
    }
    if (dropped) returnFreedMemory();
}

}  // namespace engine
