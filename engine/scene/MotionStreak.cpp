/*
 * Records a moving node's positions and draws them as a band that fades with age. The scheduled
 * update ages the points, drops the expired ones and adds the current position once it is far
 * enough from the last; draw turns the remaining points into a triangle strip's worth of indexed
 * vertices.
 */
#include "engine/scene/MotionStreak.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<MotionStreak> MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth,
                                          const Color3B& color, const std::string& texture) {
    Texture2D* t = texture.empty() ? nullptr : TextureCache::getInstance()->addImage(texture);
    return create(fadeSeconds, minSegment, strokeWidth, color, t);
}

RefPtr<MotionStreak> MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth,
                                          const Color3B& color, Texture2D* texture) {
    auto s = createNode<MotionStreak>();
    // The fade time is a divisor in draw, so zero or less becomes one sixtieth of a second.
    s->fade_ = fadeSeconds > 0 ? fadeSeconds : 1.0f / 60;
    s->minSegment_ = std::max(0.0f, minSegment);
    s->stroke_ = strokeWidth;
    s->texture_ = texture;
    s->setColor(color);
    return s;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { update(dt); }, "streak_update");
}

void MotionStreak::update(float dt) {
    for (auto& p : points_) p.age += dt;
    // Points are appended at age 0 and age together, so the oldest come first and the expired ones
    // form a prefix.
    auto alive = std::find_if(points_.begin(), points_.end(), [this](const Point& p) { return p.age < fade_; });
    points_.erase(points_.begin(), alive);
    Vec2 here = getPosition();
    if (points_.empty() || points_.back().pos.distance(here) >= minSegment_) {
        // At the limit the oldest point makes room. With draw's extra point that is at most 1025
        // points or 2050 vertices, well within 16-bit indices.
        if (points_.size() >= kMaxPoints) points_.erase(points_.begin());
        points_.push_back({here, 0});
    }
}

void MotionStreak::draw(Renderer& renderer, const DrawState& state) {
    if (state.opacity == 0 || stroke_ <= 0) return;
    // The points live in the parent's space: undo the streak's own placement.
    AffineTransform toWorld = state.transform * getNodeToParentTransform().inverted();
    // The ribbon runs from the oldest point to where the node stands now.
    std::vector<Point> line(points_);
    Vec2 here = getPosition();
    // The point is added to a copy, so the band reaches the node between recorded points without
    // storing it.
    if (line.empty() || line.back().pos != here) line.push_back({here, 0});
    if (line.size() < 2) return;

    vertices_.clear();
    indices_.clear();
    const size_t n = line.size();
    float half = stroke_ * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        // The direction spans both neighbours; the end points use themselves in place of the
        // missing one.
        Vec2 before = line[i > 0 ? i - 1 : 0].pos, after = line[i + 1 < n ? i + 1 : n - 1].pos;
        Vec2 dir = (after - before).normalized();
        Vec2 side = Vec2(-dir.y, dir.x) * half;
        // Opacity falls linearly: age 0.5 with a fade of 2 leaves 0.75.
        float left = std::clamp(1.0f - line[i].age / fade_, 0.0f, 1.0f);
        Color4B c(state.color, static_cast<uint8_t>(std::lround(state.opacity * left)));
        // At least two points are left here, so n - 1 is not zero.
        float u = static_cast<float>(i) / static_cast<float>(n - 1);
        vertices_.push_back({toWorld.apply(line[i].pos + side), {u, 0}, c});
        vertices_.push_back({toWorld.apply(line[i].pos - side), {u, 1}, c});
        if (i > 0) {
            // Each point after the first joins its two vertices to the previous pair: point 3
            // starts at vertex 4.
            auto b = static_cast<uint16_t>(2 * (i - 1));
            for (uint16_t k : {0, 1, 2, 2, 1, 3}) indices_.push_back(static_cast<uint16_t>(b + k));
        }
    }
    renderer.drawTriangles(texture_, vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), blend_);
}

}  // namespace engine
