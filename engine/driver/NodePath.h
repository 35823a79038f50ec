#pragma once
// Node paths of the driver: segments s1/s2/…/sn. A node matches when it matches sn, its
// parent sn-1, and so on up to s1, which may stand at any depth; the first matching node in
// depth-first order from the root (the root first, children in child order) is meant.
// A segment is `name`, `name#tag`, `#tag`, `*` (any node) or `~Type` (the class name the
// dump shows).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Node;
}

namespace engine::driver {

struct PathSegment {
    enum class Kind { Name, NameTag, Tag, Any, Type };
    Kind kind = Kind::Any;
    std::string text;  // name or type
    int tag = 0;
    bool matches(const Node& node) const;
};

class NodePath {
public:
    // nullopt with a reason in `error` for an empty path or segment, or a tag that is no integer.
    static std::optional<NodePath> parse(std::string_view text, std::string* error = nullptr);

    // The first match under (and including) root, or null.
    Node* resolve(Node* root) const;
    const std::string& text() const { return text_; }
    const std::vector<PathSegment>& segments() const { return segments_; }

private:
    bool matchesAt(const Node* node, const Node* root) const;
    std::string text_;
    std::vector<PathSegment> segments_;
};

}  // namespace engine::driver
