/*
 * Turns a slash-separated path into segments and finds the first node of a tree that fits them.
 * parse() cuts the text and gives each segment its kind; resolve() then walks the tree from the
 * root and asks matchesAt() about each node in turn, which compares the segments from the last one
 * upwards through the parents.
 */
#include "engine/driver/NodePath.h"

#include <climits>
#include <functional>

#include "engine/core/Numbers.h"
#include "engine/scene/Node.h"

namespace engine::driver {

namespace {
bool parseTag(const std::string& s, int& out) {
    auto v = parseInteger(s);
    // The number arrives with 64 bits; without this check 4294967297 would be narrowed to tag 1.
    if (!v || *v < INT_MIN || *v > INT_MAX) return false;
    out = static_cast<int>(*v);
    return true;
}

// Depth first, the node before its children, children in child order.
Node* findFirst(Node* node, const std::function<bool(Node*)>& pred) {
    if (pred(node)) return node;
    for (const auto& child : node->getChildren())
        if (Node* found = findFirst(child.get(), pred)) return found;
    return nullptr;
}
}  // namespace

bool PathSegment::matches(const Node& node) const {
    switch (kind) {
        case Kind::Any: return true;
        case Kind::Name: return node.getName() == text;
        case Kind::NameTag: return node.getName() == text && node.getTag() == tag;
        case Kind::Tag: return node.getTag() == tag;
        case Kind::Type: return node.getTypeName() == text;
    }
    return false;
}

std::optional<NodePath> NodePath::parse(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<NodePath> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (text.empty()) return fail("empty path");
    NodePath path;
    path.text_ = std::string(text);
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        std::string seg(text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        // After the last segment this is size + 1, which ends the loop. A trailing slash leaves it
        // at size, so "a/" goes round once more and fails on its empty segment.
        start = slash == std::string_view::npos ? text.size() + 1 : slash + 1;
        if (seg.empty()) return fail("empty segment in path '" + path.text_ + "'");
        PathSegment s;
        if (seg == "*") {
            s.kind = PathSegment::Kind::Any;
        } else if (seg.front() == '~') {
            if (seg.size() == 1) return fail("'~' without a type in path '" + path.text_ + "'");
            s.kind = PathSegment::Kind::Type;
            s.text = seg.substr(1);
        } else if (auto hash = seg.rfind('#'); hash != std::string::npos) {
            // The last '#' divides name and tag: "a#b#7" is the name "a#b" with tag 7, while "#7"
            // has no name and matches by tag alone.
            if (!parseTag(seg.substr(hash + 1), s.tag))
                return fail("tag '" + seg.substr(hash + 1) + "' is no integer in path '" + path.text_ + "'");
            s.kind = hash == 0 ? PathSegment::Kind::Tag : PathSegment::Kind::NameTag;
            s.text = seg.substr(0, hash);
        } else {
            s.kind = PathSegment::Kind::Name;
            s.text = seg;
        }
        path.segments_.push_back(std::move(s));
    }
    return path;
}

bool NodePath::matchesAt(const Node* node, const Node* root) const {
    for (size_t i = segments_.size(); i-- > 0;) {
        if (!node || !segments_[i].matches(*node)) return false;
        if (i == 0) return true;
        // The chain stays inside the searched tree.
        node = node == root ? nullptr : node->getParent();
    }
    return false;
}

Node* NodePath::resolve(Node* root) const {
    if (!root || segments_.empty()) return nullptr;
    return findFirst(root, [&](Node* n) { return matchesAt(n, root); });
}

}  // namespace engine::driver
