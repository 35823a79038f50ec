#include "engine/scene/Texture.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/scene/Director.h"

namespace engine {

RefPtr<Texture2D> Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return nullptr;
    return makeRef<Texture2D>(width, height, std::move(rgba), false);
}

RefPtr<Texture2D> Texture2D::createWithImage(const Image& image) {
    return createWithPixels(image.getWidth(), image.getHeight(), image.getPixels());
}

RefPtr<Texture2D> Texture2D::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    return makeRef<Texture2D>(width, height, std::vector<uint8_t>(), true);
}

bool Texture2D::updatePixels(std::vector<uint8_t> rgba) {
    if (renderTarget_ || rgba.size() != rgba_.size()) return false;
    rgba_ = std::move(rgba);
    ++version_;
    changed_ = Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_));
    return true;
}

bool Texture2D::writePixels(int x, int y, int w, int h, const uint8_t* rgba) {
    if (renderTarget_ || x < 0 || y < 0 || w < 0 || h < 0 || x > width_ - w || y > height_ - h) return false;
    for (int row = 0; row < h; ++row)
        std::copy_n(rgba + static_cast<size_t>(row) * static_cast<size_t>(w) * 4, static_cast<size_t>(w) * 4,
                    rgba_.begin() + ((static_cast<ptrdiff_t>(y) + row) * width_ + x) * 4);
    ++version_;
    Rect r(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    changed_ = changed_.size.width > 0 ? changed_.unionWith(r) : r;
    return true;
}

bool Texture2D::isOpaque() const {
    if (renderTarget_) return false;
    if (opaqueVersion_ != static_cast<int>(version_)) {
        opaque_ = !rgba_.empty();
        for (size_t i = 3; opaque_ && i < rgba_.size(); i += 4) opaque_ = rgba_[i] == 255;
        opaqueVersion_ = static_cast<int>(version_);
    }
    return opaque_;
}

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

TextureCache::TextureCache() {
    Director::getInstance()->addPurgeHook([this] { removeUnusedTextures(); });
}

std::string TextureCache::keyFor(const std::string& name) const {
    return FileUtils::getInstance()->fullPathForFilename(name);
}

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string path = keyFor(name);
    if (path.empty()) {
        ENGINE_LOG_ERROR("texture '%s' not found", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    RefPtr<Image> image = Image::loadFile(path);
    if (!image) return nullptr;
    RefPtr<Texture2D> tex = Texture2D::createWithImage(*image);
    if (!tex) return nullptr;
    textures_[path] = tex;
    return tex.get();
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    RefPtr<Texture2D> tex = Texture2D::createWithImage(image);
    if (!tex) return nullptr;
    textures_[key] = tex;
    return tex.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    it = textures_.find(keyFor(name));
    return it == textures_.end() ? nullptr : it->second.get();
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (auto& [key, tex] : textures_)
        if (tex.get() == texture) return key;
    return {};
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (textures_.erase(name) == 0) textures_.erase(keyFor(name));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
