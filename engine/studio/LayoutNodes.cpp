/*
 * Turns parsed layout data into a scene node tree, depth first. makeNode chooses the node class,
 * then build applies the properties, records nodes that have an id and attaches the finished
 * children. createLayoutNode chains reading and building, and hands the timeline together with the
 * id map to an action on the root.
 */
#include "engine/studio/LayoutNodes.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/TimelineAction.h"

namespace engine::studio {

namespace {

RefPtr<Node> makeNode(const LayoutNodeData& d, const std::string& path) {
    switch (d.type) {
        case LayoutNodeType::Sprite: {
            RefPtr<Sprite> s = Sprite::create(d.picture);
            if (!s) {
                ENGINE_LOG_ERROR("layout node %s: picture %s not found", path.c_str(), d.picture.c_str());
                // The empty sprite still receives the layout's properties and children in build.
                s = Sprite::create();
            }
            return s;
        }
        case LayoutNodeType::Text: {
            RefPtr<Label> l = Label::createWithTTF(d.text, d.font, d.fontSize, d.textArea, TextHAlignment::Center,
                                                   TextVAlignment::Center);
            // The text colour is opaque here; the node's opacity is applied separately in build.
            l->setTextColor(Color4B(d.textColor, 255));
            return l;
        }
        case LayoutNodeType::Node:
            break;
    }
    return Node::create();
}

RefPtr<Node> build(const LayoutNodeData& d, const std::string& path, LayoutNodeMap& ids) {
    RefPtr<Node> n = makeNode(d, path);
    n->setName(d.name);
    n->setTag(d.tag);
    n->setAnchorPoint(d.anchor);
    // A sprite keeps its picture's size unless the layout gives one; a label's size is its area.
    if (d.type == LayoutNodeType::Node || (d.type == LayoutNodeType::Sprite && d.contentSize != Size()))
        n->setContentSize(d.contentSize);
    n->setPosition(d.position);
    n->setScale(d.scaleX, d.scaleY);
    n->setRotation(d.rotation);
    n->setVisible(d.visible);
    n->setOpacity(d.opacity);
    n->setColor(d.color);
    if (!d.id.empty()) ids[d.id] = n;
    for (const auto& c : d.children) {
        // The path serves only the log message, with "?" standing in for an unnamed child.
        RefPtr<Node> child = build(c, path + "/" + (c.name.empty() ? "?" : c.name), ids);
        // The z order goes in with the child, which is why the root, having no parent here, gets
        // its own in buildLayoutNodes.
        n->addChild(child, c.zOrder);
    }
    return n;
}

}  // namespace

LayoutNodes buildLayoutNodes(const LayoutData& data) {
    LayoutNodes out;
    if (!data.valid) {
        out.root = Node::create();
        return out;
    }
    out.root = build(data.root, data.root.name.empty() ? "(root)" : data.root.name, out.byId);
    out.root->setLocalZOrder(data.root.zOrder);
    return out;
}

RefPtr<Node> createLayoutNode(const std::string& fileName, bool withTimeline, bool* loaded) {
    LayoutData data = loadLayout(fileName);
    if (loaded) *loaded = data.valid;
    LayoutNodes nodes = buildLayoutNodes(data);
    if (withTimeline && data.valid && data.timeline) {
        // Moving is fine because the nodes are already built and nothing below reads data again.
        auto timeline = std::make_shared<const TimelineData>(std::move(*data.timeline));
        nodes.root->runAction(TimelineAction::create(timeline, std::move(nodes.byId)));
    }
    return nodes.root;
}

}  // namespace engine::studio
