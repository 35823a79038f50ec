#pragma once
// A fading ribbon behind a moving node: every frame the streak notes where it stands (in
// its parent's space) once it has moved at least the minimum segment length, and draws a
// band of the stroke width through those points, each fading out over the fade time.
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"

namespace engine {

class MotionStreak : public Node {
public:
    // `texture` is a picture file (stretched along the ribbon); an empty name or a missing
    // file gives a plain band of the colour.
    static RefPtr<MotionStreak> create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                       const std::string& texture);
    static RefPtr<MotionStreak> create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                       Texture2D* texture);

    float getFadeTime() const { return fade_; }
    float getMinSegment() const { return minSegment_; }
    float getStrokeWidth() const { return stroke_; }
    void setStrokeWidth(float w) { stroke_ = w; }
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* t) { texture_ = t; }
    void setBlendMode(BlendMode m) { blend_ = m; }

    // Forgets the ribbon drawn so far.
    void reset() { points_.clear(); }
    // Points still on the ribbon, oldest first (the current position is drawn after them).
    size_t getPointCount() const { return points_.size(); }
    Vec2 getPoint(size_t i) const { return i < points_.size() ? points_[i].pos : Vec2(); }

    void update(float dt);
    void onEnter() override;
    void draw(Renderer& renderer, const DrawState& state) override;

    MotionStreak() = default;

private:
    struct Point {
        Vec2 pos;
        float age;
    };
    static constexpr size_t kMaxPoints = 1024;

    float fade_ = 1, minSegment_ = 1, stroke_ = 1;
    RefPtr<Texture2D> texture_;
    BlendMode blend_ = BlendMode::Normal;
    std::vector<Point> points_;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};

}  // namespace engine
