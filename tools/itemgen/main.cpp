// itemgen: draws the numbered item families of the story from one palette and one set of shapes.
//   itemgen OUT_DIR
// Writes SVG sources under OUT_DIR with the runtime paths of their pictures (".svg" for ".png"):
//   1/1/baoshiN.svg      the gem set on the magic wand (N = 1 ... 5)
//   1/2/baoshi_uiN.svg   its icon in the gem list
//   1/1/yaoshiN.svg      the key turned in the lock
//   1/2/yaoshi_uiN.svg   its icon in the key list (also shown in the thought bubbles)
//   2/1/yinbiN.svg       the silver coin the fairy leaves (N = 1 ... 4), its emblem item N's gem
// Item N has its own colour and its own shape (round, diamond, hexagon, star, heart) in every
// family, so a child can match the key in a bubble with the key in the list; a key also carries
// N teeth on its blade.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../common/ItemArt.h"

namespace {

using tools::art::Colours;
using tools::art::num;
using tools::art::Shape;
using tools::art::shapePath;

struct Item {
    Colours colours;
    Shape shape;
};

// Ruby, sapphire, emerald, topaz, amethyst: pastel bodies, darker outlines.
const Item kItems[] = {
    {{"#ffd0da", "#ff6f8e", "#a8324f"}, Shape::Round},
    {{"#d4ecff", "#64b1ff", "#2c5ea6"}, Shape::Diamond},
    {{"#d2fbe2", "#5fd69a", "#237a4f"}, Shape::Hexagon},
    {{"#fff4c2", "#ffcf4a", "#a87818"}, Shape::Star},
    {{"#efdcff", "#b98af5", "#5f3aa0"}, Shape::Heart},
};

// A key standing upright: the bow (the item's shape, with a hole) on top, the blade below with
// `teeth` teeth on its right.
std::string key(const Item& item, int teeth, double cx, double top, double r, double blade) {
    std::ostringstream s;
    const auto& c = item.colours;
    double bowY = top + r;
    double w = r * 0.42;  // blade width
    double y0 = bowY + r * 0.75, y1 = y0 + blade;
    std::string bladePath = "M" + num(cx - w / 2) + " " + num(y0) + " L" + num(cx + w / 2) + " " + num(y0);
    double tooth = blade * 0.62 / (teeth * 2 - 1);
    double y = y1 - blade * 0.62;
    for (int i = 0; i < teeth; ++i) {
        double d = w * (i % 2 ? 0.7 : 1.0);
        bladePath += " L" + num(cx + w / 2) + " " + num(y) + " L" + num(cx + w / 2 + d) + " " + num(y) + " L" +
                     num(cx + w / 2 + d) + " " + num(y + tooth) + " L" + num(cx + w / 2) + " " + num(y + tooth);
        y += tooth * 2;
    }
    bladePath += " L" + num(cx + w / 2) + " " + num(y1) + " L" + num(cx - w / 2) + " " + num(y1) + " Z";
    s << "  <path d=\"" << bladePath << "\" fill=\"" << c.fill << "\" stroke=\"" << c.dark
      << "\" stroke-width=\"3.5\" stroke-linejoin=\"round\"/>\n";
    // the collar between bow and blade
    s << "  <rect x=\"" << num(cx - w * 0.9) << "\" y=\"" << num(y0 - 2) << "\" width=\"" << num(w * 1.8)
      << "\" height=\"" << num(r * 0.28) << "\" rx=\"4\" fill=\"" << c.fill << "\" stroke=\"" << c.dark
      << "\" stroke-width=\"3.5\"/>\n";
    s << "  <path d=\"" << shapePath(item.shape, cx, bowY, r) << "\" fill=\"" << c.fill << "\" stroke=\"" << c.dark
      << "\" stroke-width=\"3.5\" stroke-linejoin=\"round\"/>\n";
    s << "  <path d=\"" << shapePath(item.shape, cx, bowY, r * 0.38) << "\" fill=\"#2a2660\" stroke=\"" << c.dark
      << "\" stroke-width=\"3\" stroke-linejoin=\"round\"/>\n";
    s << "  <ellipse cx=\"" << num(cx - r * 0.45) << "\" cy=\"" << num(bowY - r * 0.45) << "\" rx=\"" << num(r * 0.14)
      << "\" ry=\"" << num(r * 0.09) << "\" fill=\"#ffffff\" opacity=\"0.9\"/>\n";
    return s.str();
}

// A silver coin with item N's gem as its emblem, so the coins differ in colour and shape.
std::string coin(const Item& item, double cx, double cy, double r) {
    std::ostringstream s;
    s << "  <circle cx=\"" << num(cx) << "\" cy=\"" << num(cy + 3) << "\" r=\"" << num(r) << "\" fill=\"#8e97b3\"/>\n";
    s << "  <circle cx=\"" << num(cx) << "\" cy=\"" << num(cy) << "\" r=\"" << num(r)
      << "\" fill=\"#e3e8f4\" stroke=\"#66708f\" stroke-width=\"3.5\"/>\n";
    s << "  <circle cx=\"" << num(cx) << "\" cy=\"" << num(cy) << "\" r=\"" << num(r * 0.74)
      << "\" fill=\"none\" stroke=\"#a9b2cc\" stroke-width=\"3\" stroke-dasharray=\"4 4\"/>\n";
    s << tools::art::gem(item.colours, item.shape, cx, cy, r * 0.5);
    s << "  <path d=\"M" << num(cx - r * 0.62) << " " << num(cy - r * 0.45) << " Q" << num(cx - r * 0.4) << " "
      << num(cy - r * 0.72) << " " << num(cx - r * 0.1) << " " << num(cy - r * 0.78)
      << "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"4\" stroke-linecap=\"round\"/>\n";
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    using tools::art::gem;
    using tools::art::svgOpen;
    using tools::art::tile;
    if (argc != 2) {
        std::fprintf(stderr, "usage: itemgen OUT_DIR\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    auto write = [&](const std::string& rel, const std::string& svg) { return tools::art::write("itemgen", out, rel, svg); };
    bool ok = true;
    for (int n = 1; n <= 5; ++n) {
        const Item& item = kItems[n - 1];
        std::string id = std::to_string(n);
        ok = ok && write("1/1/baoshi" + id + ".svg", svgOpen(64, 64) + gem(item.colours, item.shape, 32, 32, 27) + "</svg>\n");
        ok = ok && write("1/2/baoshi_ui" + id + ".svg",
                         svgOpen(100, 100) + tile(100) + gem(item.colours, item.shape, 50, 50, 32) + "</svg>\n");
        ok = ok && write("1/1/yaoshi" + id + ".svg", svgOpen(84, 200) + key(item, n, 38, 4, 30, 128) + "</svg>\n");
        ok = ok && write("1/2/yaoshi_ui" + id + ".svg", svgOpen(100, 100) + tile(100) +
                                                            "  <g transform=\"rotate(35 50 50)\">\n" +
                                                            key(item, n, 46, 12, 16, 48) + "  </g>\n</svg>\n");
        if (n <= 4)
            ok = ok && write("2/1/yinbi" + id + ".svg", svgOpen(72, 72) + coin(item, 36, 34, 31) + "</svg>\n");
    }
    return ok ? 0 : 1;
}
