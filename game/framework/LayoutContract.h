#pragma once
// The nodes that code finds by name or tag in a layout, declared next to that code:
//
//     BRIX_LAYOUT_CONTRACT("2.csb", "hua/shuzhi#2", "hua/yingzi#2", "**/next_btn");
//
// A test reads every layout of the resource tree and checks each declared path, so a missing or
// renamed node fails with the layout's file and the node's path instead of a blank screen.
//
// A path runs from the layout's root, one segment per level: `name`, `name#tag`, `#tag`,
// `*` (any one node) or `**` (any number of levels, none included).
#include <string>
#include <vector>

#include "engine/studio/LayoutData.h"

namespace game {

struct LayoutContract {
    std::string layout;              // runtime name, as the code loads it
    std::vector<std::string> paths;  // nodes the code looks up
    std::string declaredIn;          // source file of the declaration
};

class LayoutContracts {
public:
    // Adds a declaration; returns true so that it can initialise a static.
    static bool declare(std::string layout, std::vector<std::string> paths, const char* declaredIn);
    static const std::vector<LayoutContract>& all();

    // Whether `path` names a node below `root`.
    static bool hasPath(const engine::studio::LayoutNodeData& root, const std::string& path);
    // One line per declared path that `layout` lacks: "<layout>: no node <path> (declared in <file>)".
    static std::vector<std::string> check(const LayoutContract& contract, const engine::studio::LayoutData& layout);
};

}  // namespace game

#define BRIX_LAYOUT_CONTRACT_JOIN2(a, b) a##b
#define BRIX_LAYOUT_CONTRACT_JOIN(a, b) BRIX_LAYOUT_CONTRACT_JOIN2(a, b)
#define BRIX_LAYOUT_CONTRACT(layout, ...)                                                            \
    [[maybe_unused]] static const bool BRIX_LAYOUT_CONTRACT_JOIN(brixLayoutContract_, __LINE__) = \
        ::game::LayoutContracts::declare(layout, {__VA_ARGS__}, __FILE__)
