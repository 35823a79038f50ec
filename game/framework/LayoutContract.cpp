/*
 * Keeps a list of the node paths that code expects in its layouts and checks them against parsed
 * layout data. declare() adds to the list, all() exposes it, and check() turns each path that
 * hasPath() cannot find into a readable problem line.
 */
#include "game/framework/LayoutContract.h"

#include "engine/core/Numbers.h"

namespace game {

using engine::studio::LayoutNodeData;

namespace {

std::vector<LayoutContract>& registry() {
    // Created on the first call, so declare() also works while static objects of other source
    // files are still being initialised.
    static std::vector<LayoutContract> contracts;
    return contracts;
}

// Keeps empty pieces, so "a//b" gives "a", "", "b" and an empty path gives one empty piece;
// hasPath() depends on this to reject such paths.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        out.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

// A segment is "*" for any node, a plain name, "name#7" for name and tag together, or "#7" for the
// tag alone. A tag that is not an integer matches nothing.
bool matches(const LayoutNodeData& node, const std::string& segment) {
    if (segment == "*") return true;
    size_t hash = segment.find('#');
    if (hash == std::string::npos) return node.name == segment;
    std::string name = segment.substr(0, hash), tag = segment.substr(hash + 1);
    auto t = engine::parseInteger(tag);
    if (!t) return false;
    return (name.empty() || node.name == name) && node.tag == *t;
}

// Whether segments [i, end) can be walked from `node`'s children.
bool walk(const LayoutNodeData& node, const std::vector<std::string>& segs, size_t i) {
    if (i == segs.size()) return true;
    if (segs[i] == "**") {
        if (walk(node, segs, i + 1)) return true;
        for (const auto& c : node.children)
            if (walk(c, segs, i)) return true;
        return false;
    }
    // Siblings may share a name, so a match that leads nowhere does not end the search; the next
    // sibling is tried.
    for (const auto& c : node.children)
        if (matches(c, segs[i]) && walk(c, segs, i + 1)) return true;
    return false;
}

}  // namespace

bool LayoutContracts::declare(std::string layout, std::vector<std::string> paths, const char* declaredIn) {
    // A null declaredIn becomes an empty string, because building a std::string from a null
    // pointer is undefined.
    registry().push_back({std::move(layout), std::move(paths), declaredIn ? declaredIn : ""});
    return true;
}

const std::vector<LayoutContract>& LayoutContracts::all() { return registry(); }

bool LayoutContracts::hasPath(const LayoutNodeData& root, const std::string& path) {
    std::vector<std::string> segs = split(path);
    // An empty segment would otherwise match a node with an empty name, so a leading, trailing or
    // doubled slash fails the path.
    for (const auto& s : segs)
        if (s.empty()) return false;
    return walk(root, segs, 0);
}

std::vector<std::string> LayoutContracts::check(const LayoutContract& contract,
                                                const engine::studio::LayoutData& layout) {
    std::vector<std::string> problems;
    // An unreadable layout gives one problem instead of one for each path, which would hide the
    // real cause.
    if (!layout.valid) {
        problems.push_back(contract.layout + ": cannot be read (declared in " + contract.declaredIn + ")");
        return problems;
    }
    for (const auto& p : contract.paths)
        if (!hasPath(layout.root, p))
            problems.push_back(contract.layout + ": no node " + p + " (declared in " + contract.declaredIn + ")");
    return problems;
}

}  // namespace game
