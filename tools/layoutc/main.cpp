// layoutc: checks an editor layout with the engine's reader and writes it under its runtime name.
//   layoutc [--pictures DIR]... INPUT OUTPUT
// Every picture the layout names (sprites and picture keys) must have a source in one of the
// picture folders, so a misspelt picture fails the build instead of showing nothing.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../common/ToolFiles.h"
#include "engine/core/Log.h"
#include "engine/studio/LayoutReader.h"

namespace {

void collectPictures(const engine::studio::LayoutNodeData& node, const std::string& path,
                     std::vector<std::pair<std::string, std::string>>& out) {
    std::string here = path.empty() ? node.name : path + "/" + node.name;
    if (!node.picture.empty()) out.emplace_back(node.picture, here);
    for (const auto& c : node.children) collectPictures(c, here, out);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> pictureDirs, args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc) pictureDirs.push_back(argv[++i]);
        else args.push_back(argv[i]);
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: layoutc [--pictures DIR]... INPUT OUTPUT\n");
        return 2;
    }
    const std::string& input = args[0];
    const std::string& output = args[1];
    engine::log::setLevel(engine::LogLevel::Warning);

    auto text = tools::readFile(input);
    if (!text) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", input.c_str());
        return 1;
    }
    std::string error;
    auto layout = engine::studio::readLayout(*text, input, &error);
    if (!layout.valid) {
        std::fprintf(stderr, "%s: error: %s\n", input.c_str(), error.c_str());
        return 1;
    }

    std::vector<std::pair<std::string, std::string>> pictures;
    collectPictures(layout.root, "", pictures);
    if (layout.timeline)
        for (const auto& track : layout.timeline->tracks)
            for (const auto& key : track.picture) pictures.emplace_back(key.value, "timeline " + track.id);
    int missing = 0;
    if (!pictureDirs.empty()) {
        for (const auto& [picture, where] : pictures) {
            bool found = false;
            for (const auto& dir : pictureDirs) found = found || tools::pictureSourceExists(dir, picture);
            if (!found) {
                std::fprintf(stderr, "%s: error: %s: picture \"%s\" has no source\n", input.c_str(), where.c_str(),
                             picture.c_str());
                ++missing;
            }
        }
    }
    if (missing) return 1;

    // The runtime file is the checked source itself: readable and diff-able in the build tree too.
    if (!tools::writeFileAtomic(output, *text)) {
        std::fprintf(stderr, "%s: error: cannot write\n", output.c_str());
        return 1;
    }
    return 0;
}
