/*
 * Turns a node tree into indented JSON by walking it depth first, each node writing its own fields
 * and then its children. dumpScene() builds the whole text in memory, and writeSceneDump() puts
 * that text into a file.
 */
#include "engine/driver/SceneDump.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine::driver {

namespace {
using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// The length is passed along, so a zero byte inside a name or text does not cut it short.
void string(Writer& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Calls itself for each child, so the stack depth follows the depth of the tree. Keys and values
// must alternate and each object must be closed, or the writer's output is not valid JSON.
void writeNode(Writer& w, const Node& node) {
    w.StartObject();
    string(w, "name", node.getName());
    w.Key("tag");
    w.Int(node.getTag());
    string(w, "type", node.getTypeName());
    w.Key("visible");
    w.Bool(node.isVisible());
    w.Key("visibleInTree");
    w.Bool(node.isVisibleInTree());
    w.Key("opacity");
    w.Int(node.getOpacity());
    w.Key("zOrder");
    w.Int(node.getLocalZOrder());
    Rect box = node.getWorldBoundingBox();
    w.Key("box");
    w.StartObject();
    w.Key("x");
    w.Double(box.origin.x);
    w.Key("y");
    w.Double(box.origin.y);
    w.Key("width");
    w.Double(box.size.width);
    w.Key("height");
    w.Double(box.size.height);
    w.EndObject();
    if (auto* label = dynamic_cast<const Label*>(&node)) string(w, "text", label->getString());
    if (auto* sprite = dynamic_cast<const Sprite*>(&node)) string(w, "picture", sprite->getPictureName());
    w.Key("children");
    w.StartArray();
    for (const auto& child : node.getChildren()) writeNode(w, *child);
    w.EndArray();
    w.EndObject();
}
}  // namespace

std::string dumpScene(const Node* root) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 1);
    // Without a root the dump is the JSON value null, which is still a valid document.
    if (root)
        writeNode(w, *root);
    else
        w.Null();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

bool writeSceneDump(const Node* root, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << dumpScene(root);
    // One test covers both a file that did not open and a write that failed.
    if (!out) {
        ENGINE_LOG_ERROR("cannot write the scene dump '%s'", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine::driver
