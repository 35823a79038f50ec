// The still pictures of the girl and her wardrobe are drawn whole: no opaque pixel on a
// picture's edge, where an outline, a hem or a star would be cut straight.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"

namespace {

namespace fs = std::filesystem;

// Her leg's top runs on under the dress and ends straight on purpose.
const char* const kJoinsUnderTheDress = "4/girl/tui.png";

// Every picture in the folders of still pictures, by runtime name.
std::vector<std::string> stillPictures() {
    std::vector<std::string> out;
    fs::path root = engine::FileUtils::getInstance()->getResourceRoot();
    for (const char* dir : {"4/1", "4/girl"}) {
        std::error_code ec;
        for (fs::directory_iterator it(root / dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".png") out.push_back(it->path().lexically_relative(root).generic_string());
    }
    return out;
}

// The first edge (and where on it) that has a pixel with any coverage; empty when none.
std::string touchedEdge(const engine::Image& image) {
    const int w = image.getWidth(), h = image.getHeight();
    const auto& px = image.getPixels();
    auto alpha = [&](int x, int y) { return px[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    for (int x = 0; x < w; ++x) {
        if (alpha(x, 0)) return "top at x " + std::to_string(x);
        if (alpha(x, h - 1)) return "bottom at x " + std::to_string(x);
    }
    for (int y = 0; y < h; ++y) {
        if (alpha(0, y)) return "left at y " + std::to_string(y);
        if (alpha(w - 1, y)) return "right at y " + std::to_string(y);
    }
    return "";
}

TEST(StillPictureTest, NoStillPictureIsCutByItsEdge) {
    std::vector<std::string> pictures = stillPictures();
    // Hair, a dress, shoes, headwear, hand-held items, the girl's head and arms.
    ASSERT_GE(pictures.size(), 40u) << "still pictures missing under " << engine::FileUtils::getInstance()->getResourceRoot();
    for (const std::string& name : pictures) {
        SCOPED_TRACE(name);
        if (name == kJoinsUnderTheDress) continue;
        auto path = engine::FileUtils::getInstance()->fullPathForFilename(name);
        engine::RefPtr<engine::Image> image = engine::Image::loadFile(path);
        ASSERT_TRUE(image);
        EXPECT_EQ(touchedEdge(*image), "") << name << " has opaque pixels on its edge";
    }
}

}  // namespace
