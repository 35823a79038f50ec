// The texture cache's preloading: pictures decoded on a worker thread, then turned into cached
// textures and sent to the renderer on the main thread. Only the main thread touches the cache's
// maps; the worker sees nothing but full paths and hands back images.
#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/io/ImageDecodeQueue.h"
#include "engine/scene/Director.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Texture.h"

namespace engine {

namespace {
// A frame takes finished pictures and sends them to the renderer by bands of rows until it has
// spent this much, and always does one step (a texture takes the decoded pixels over; the
// renderer's copy of a whole 680x1024 picture costs 2-4 ms on the headless rasteriser).
constexpr double kAdoptBudgetMs = 1.0;
// Rows of a picture sent to the renderer in one step: a few tenths of a millisecond for a
// 680-wide one.
constexpr int kUploadRows = 64;
}  // namespace

void TextureCache::preloadImages(const std::vector<std::string>& names) {
    ++preloadBatch_;
    failedPreloads_.clear();
    // Only the latest call's pictures are held through purges.
    for (auto& [key, e] : textures_) e.wanted = false;
    for (const std::string& name : names) {
        std::string key = keyFor(name);
        if (key.empty()) {
            ENGINE_LOG_ERROR("preload: picture '%s' not found", name.c_str());
            continue;
        }
        if (auto it = textures_.find(key); it != textures_.end()) {
            it->second.wanted = true;
            it->second.lastUse = ++uses_;
            continue;
        }
        if (auto it = preloading_.find(key); it != preloading_.end()) {
            it->second.batch = preloadBatch_;
            continue;
        }
        if (!decoder_) decoder_ = std::make_unique<ImageDecodeQueue>();
        decoder_->push(key);
        preloading_[key] = OnItsWay{++uses_, preloadBatch_};
    }
}

Texture2D* TextureCache::adopt(const std::string& key, Image& image, uint64_t use, bool wanted) {
    RefPtr<Texture2D> tex = Texture2D::createWithFile(key, image);
    if (!tex) return nullptr;
    textures_[key] = Entry{tex, use, wanted};
    return tex.get();
}

void TextureCache::takeArriving(Texture2D* texture) {
    if (!texture || !texture->isArriving()) return;
    const std::string& key = texture->getSourcePath();
    std::optional<RefPtr<Image>> image;
    if (preloading_.erase(key) && decoder_) image = decoder_->takeNow(key);
    // Not with the worker any more (the cache was emptied meanwhile): decoded here.
    if (!image) image = Image::loadFile(key);
    texture->arrive(image->get());
    arriving_.erase(std::remove(arriving_.begin(), arriving_.end(), texture), arriving_.end());
}

size_t TextureCache::takeArrivingTextures() {
    std::vector<RefPtr<Texture2D>> all;
    all.swap(arriving_);
    for (auto& t : all) takeArriving(t.get());
    return all.size();
}

Texture2D* TextureCache::takePreloaded(const std::string& key, bool* onItsWay) {
    *onItsWay = false;
    if (failedPreloads_.count(key)) {
        *onItsWay = true;
        return nullptr;
    }
    auto it = preloading_.find(key);
    if (it == preloading_.end()) return nullptr;
    preloading_.erase(it);
    std::optional<RefPtr<Image>> image = decoder_ ? decoder_->takeNow(key) : std::nullopt;
    if (!image) return nullptr;  // not with the worker after all: the caller decodes it
    *onItsWay = true;
    if (!*image) {
        failedPreloads_.insert(key);
        return nullptr;
    }
    // Stamped as a picture decoded here would be, so the cache is the same either way.
    return adopt(key, **image, ++uses_, false);
}

bool TextureCache::adoptStep() {
    if (!uploading_.empty()) {
        Renderer* renderer = Director::getInstance()->getRenderer();
        if (!renderer || renderer->prepareTexture(uploading_.front(), kUploadRows)) uploading_.pop_front();
        return true;
    }
    if (preloading_.empty() || !decoder_) return false;
    for (;;) {
        std::vector<ImageDecodeQueue::Result> done = decoder_->takeFinished(1);
        if (done.empty()) return false;
        auto it = preloading_.find(done.front().path);
        if (it == preloading_.end()) continue;  // taken or dropped meanwhile
        OnItsWay way = it->second;
        preloading_.erase(it);
        if (auto cached = textures_.find(done.front().path);
            cached != textures_.end() && cached->second.texture->isArriving()) {
            RefPtr<Texture2D> tex = cached->second.texture;
            arriving_.erase(std::remove(arriving_.begin(), arriving_.end(), tex), arriving_.end());
            if (!tex->arrive(done.front().image.get())) return true;
            tex->isOpaque();
            uploading_.emplace_back(tex);
            return true;
        }
        Texture2D* tex =
            done.front().image ? adopt(done.front().path, *done.front().image, way.use, way.batch == preloadBatch_) : nullptr;
        if (!tex) {
            failedPreloads_.insert(done.front().path);
            return true;
        }
        // Worked out now rather than in the frame that first draws it (behind the curtain, the one
        // that builds the scene): whether it hides what lies under it, and the renderer's copy.
        tex->isOpaque();
        uploading_.emplace_back(tex);
        return true;
    }
}

void TextureCache::adoptPreloaded() {
    if (uploading_.empty() && preloading_.empty()) return;
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    while (adoptStep() && std::chrono::duration<double, std::milli>(Clock::now() - start).count() < kAdoptBudgetMs) {
    }
}

bool TextureCache::finishPreloading(long maxMs) {
    if (decoder_) decoder_->waitIdle(maxMs);
    while (adoptStep()) {
    }
    return preloading_.empty();
}

void TextureCache::stopPreloading() {
    if (decoder_) decoder_->stop();
    decoder_.reset();
    preloading_.clear();
    failedPreloads_.clear();
    uploading_.clear();
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    uploading_.clear();
    preloading_.clear();
    failedPreloads_.clear();
    if (decoder_) decoder_->clear();
}

}  // namespace engine
