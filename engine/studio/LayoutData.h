#pragma once
// Editor layouts as plain data: the node tree and its optional timeline, as read from a ".csb"
// file (docs/layout-format.md). Building scene nodes from this is a separate step.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace engine::studio {

enum class LayoutNodeType { Node, Sprite, Text };

struct LayoutNodeData {
    LayoutNodeType type = LayoutNodeType::Node;
    std::string name;
    int tag = -1;
    // Key of this node's timeline track; unique within the file, empty when not animated.
    std::string id;
    Vec2 position;
    Vec2 anchor;  // defaults: (0, 0) for plain nodes, (0.5, 0.5) for sprites and texts
    // Zero for sprites means "the picture's own size".
    Size contentSize;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;  // degrees, clockwise
    int zOrder = 0;
    bool visible = true;
    uint8_t opacity = 255;
    Color3B color = Color3B::white();

    // Sprite: picture path relative to the resource root.
    std::string picture;

    // Text label.
    std::string text;
    std::string font;  // empty: the default font
    float fontSize = 24;
    Color3B textColor = Color3B::white();
    Size textArea;  // wrap box; zero means one line, as wide as the text

    std::vector<LayoutNodeData> children;
};

// --- timeline

struct Vec2Key {
    int frame = 0;
    Vec2 value;
};
struct FloatKey {
    int frame = 0;
    float value = 0;
};
struct BoolKey {
    int frame = 0;
    bool value = true;
};
struct ColorKey {
    int frame = 0;
    Color3B value;
};
struct PictureKey {
    int frame = 0;
    std::string value;
};

// Keyframes of one node, each list sorted by frame with no frame twice.
struct NodeTimeline {
    std::string id;
    std::vector<Vec2Key> position;
    std::vector<Vec2Key> scale;
    std::vector<FloatKey> rotation;
    std::vector<FloatKey> opacity;
    std::vector<BoolKey> visible;
    std::vector<ColorKey> color;
    std::vector<PictureKey> picture;
};

struct FrameRange {
    std::string name;
    int start = 0, end = 0;  // inclusive frames, start <= end
};

struct TimelineData {
    float frameRate = 60;
    int duration = 0;  // last frame; frames run 0..duration
    std::vector<NodeTimeline> tracks;
    std::vector<FrameRange> ranges;

    const NodeTimeline* findTrack(const std::string& id) const;
    const FrameRange* findRange(const std::string& name) const;
};

// A node's animated properties at one frame; only the properties the track has keys for are set.
// Numbers tween linearly between keys; visible and picture change at their key (step). Before the
// first key the first key's value holds, after the last the last one's.
struct NodePose {
    std::optional<Vec2> position;
    std::optional<Vec2> scale;
    std::optional<float> rotation;
    std::optional<uint8_t> opacity;
    std::optional<bool> visible;
    std::optional<Color3B> color;
    std::optional<std::string> picture;
};
NodePose evaluateTrack(const NodeTimeline& track, float frame);

struct LayoutData {
    // True when the file was read; an unreadable file gives an empty, invalid layout.
    bool valid = false;
    LayoutNodeData root;
    std::optional<TimelineData> timeline;
};

// Every picture the layout refers to, each once, in the order the nodes are built: the sprites'
// pictures in tree order, then those the timeline's picture keys switch to.
std::vector<std::string> listPictures(const LayoutData& layout);

// Plays frames of a timeline over game time: a range from start to end, once (stopping on the
// end frame) or looping (the end frame wraps to the start). Time is carried exactly, so a loop
// never drifts.
class TimelinePlayback {
public:
    TimelinePlayback() = default;
    TimelinePlayback(float frameRate, int start, int end, bool loop);

    // Advances by dt seconds of game time.
    void step(double dt);
    // The current frame, fractional between keyframes.
    float frame() const;
    // Once: true when the end frame is reached. A loop is never done.
    bool isDone() const;
    int start() const { return start_; }
    int end() const { return end_; }
    bool loops() const { return loop_; }

private:
    double frameRate_ = 60;
    int start_ = 0, end_ = 0;
    bool loop_ = false;
    double elapsed_ = 0;  // seconds since start, wrapped for loops
};

}  // namespace engine::studio
