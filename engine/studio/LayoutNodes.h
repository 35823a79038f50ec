#pragma once
// Scene nodes from an editor layout: plain nodes, sprites and text labels with the properties
// the file gives, and the file's timeline as an action on the root (TimelineAction.h).
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/studio/LayoutData.h"

namespace engine::studio {

// Nodes that carry a timeline id, by id; they are the ones a timeline can move.
using LayoutNodeMap = std::unordered_map<std::string, RefPtr<Node>>;

struct LayoutNodes {
    // Never null: an invalid layout gives a plain empty node.
    RefPtr<Node> root;
    LayoutNodeMap byId;
};

// Sprites with no size take their picture's size; a text's area is the label's wrap box (the
// text is centred in it). A sprite whose picture does not load stays an empty sprite, so the
// node tree keeps its shape, and the missing picture is logged.
LayoutNodes buildLayoutNodes(const LayoutData& data);

// Reads `fileName` through FileUtils and builds it. With `withTimeline` and a timeline in the
// file, a TimelineAction is run on the root, standing on frame 0 until it is told to play.
// A missing or malformed file gives an empty node (the reader has logged why); `loaded`, when
// given, tells the two apart.
RefPtr<Node> createLayoutNode(const std::string& fileName, bool withTimeline = true, bool* loaded = nullptr);

}  // namespace engine::studio
