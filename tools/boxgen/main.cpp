// boxgen: draws the tooth-box scene's item families from one palette.
//   boxgen OUT_DIR
// Writes SVG sources under OUT_DIR with the runtime paths of their pictures (".svg" for ".png"):
//   3/1/guanN.svg, 3/1/kaiN.svg, 3/1/yingziN.svg   box N closed, open, and its shadow (N = 1 ... 8)
//   3/1/caibuB_N.svg                              cloth N lining the open box B
//   3/1/tietuN.svg, 3/1/baoshiN.svg               sticker N for the box front, gem N for its lid
//   3/2/baohe_uiN.svg, 3/2/bu_uiN.svg, 3/2/touxiang_uiN.svg, 3/2/baoshi_uiN.svg   their list icons
//   3/3/hezi.svg, caibu.svg, tietu.svg, baoshi.svg, sure.svg, yingzi.svg           the tool bar
// The box pictures share one 320 x 320 canvas: the lid meets the body at the rim (y = 150), the
// gem sits on the lid at (160, 115), the sticker on the body at (160, 222). Each box has its own
// outline and colour; a cloth is its pattern cut to the opening and front of its box's outline.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "../common/ItemArt.h"

namespace {

using tools::art::Colours;
using tools::art::num;
using tools::art::Shape;
using tools::art::shapePath;
using tools::art::svgOpen;
using tools::art::tile;

// Families are indexed 0 to 7 in the code and named 1 to 8 in file names and ids. Each table below
// needs a full row for every index, as missing rows would be filled with null pointers.
constexpr int kCount = 8;
constexpr int kCanvas = 320;
// The vertical middle line and the height of the rim. Box, opening and cloth all measure from
// these two, which is what lets the separate pictures be laid over one another.
constexpr double kCx = 160, kRim = 150;

struct Box {
    // Null means that the outline is computed: outline() then calls flowerOutline().
    const char* outline;  // SVG path data of the whole box seen from the front, lid on
    // Typed in by hand, not derived, so it has to follow any change to the outline. The round tin
    // has radius 118 around y = 175, so at y = 150 its half width is sqrt(118 * 118 - 25 * 25),
    // about 115.
    double rimHalf;       // half the width of the outline at the rim
    // Follows the foot of the box and not its widest part: the heart ends in a point and gets 70,
    // the domed chest stands on a flat base and gets 130.
    double shadowHalf;    // half the width of the shadow under it
    const char* body;
    const char* lid;
    const char* dark;
    const char* inside;
};

// Rounded chest, round tin, heart, hexagon, domed chest, octagon, egg, flower.
const Box kBoxes[kCount] = {
    {"M52 60 L268 60 Q290 60 290 82 L290 268 Q290 290 268 290 L52 290 Q30 290 30 268 L30 82 Q30 60 52 60 Z", 130,
     125, "#ff9ec0", "#ffc4d9", "#a83c6a", "#6a2347"},
    {"M42 175 A118 118 0 1 1 278 175 A118 118 0 1 1 42 175 Z", 115, 100, "#7cc4ff", "#b5ddff", "#2c5ea6",
     "#1c3563"},
    {"M160 95 C130 45 30 50 28 130 C26 200 110 250 160 292 C210 250 294 200 292 130 C290 50 190 45 160 95 Z", 128,
     70, "#ff6f7f", "#ffa3ad", "#a32a3d", "#5f1826"},
    {"M95 63 L225 63 L290 175 L225 287 L95 287 L30 175 Z", 115, 95, "#6fdca0", "#a9f0c7", "#237a4f", "#144a30"},
    {"M40 290 L40 150 C40 48 280 48 280 150 L280 290 Z", 120, 130, "#ffc95a", "#ffe08f", "#a8701a", "#5e3d0c"},
    {"M90 55 L230 55 L280 105 L280 245 L230 295 L90 295 L40 245 L40 105 Z", 120, 105, "#b99af5", "#d8c6ff",
     "#5f3aa0", "#35206a"},
    {"M55 178 A105 118 0 1 1 265 178 A105 118 0 1 1 55 178 Z", 102, 85, "#ffb487", "#ffd2b5", "#b0552a",
     "#62290f"},
    {nullptr, 112, 100, "#5fd3c8", "#a2ece4", "#1f7d75", "#0f4642"},
};

// The flower box's outline: ten round petals around a circle.
std::string flowerOutline() {
    std::string d;
    const int petals = 10;
    const double r = 108, cy = 175;
    // The loop includes i == petals, so eleven points are visited and the last falls on the first.
    // That draws the tenth petal, and the Z has no gap left to close.
    for (int i = 0; i <= petals; ++i) {
        double a = -tools::art::kPi / 2 + i * 2 * tools::art::kPi / petals;
        // The first point is straight up, at (160, 67), and the angle then runs clockwise because
        // y grows downwards. With the arc's sweep flag at 1 the petals bulge outwards.
        // Neighbouring points lie about 66.7 apart, too far for an arc of radius 24, so SVG
        // enlarges the radius to half that distance, about 33.4, and each petal is a half circle.
        double x = kCx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            d += "M" + num(x) + " " + num(y);
        else
            d += " A24 24 0 0 1 " + num(x) + " " + num(y);
    }
    return d + " Z";
}

// Every drawing of a box goes through here and not to the table, because the flower's entry there
// is null.
std::string outline(int b) { return kBoxes[b].outline ? kBoxes[b].outline : flowerOutline(); }

// The outline as a clip path `id`, and the halves above and below the rim.
std::string clipDefs(int b, const std::string& id) {
    std::ostringstream s;
    s << "  <clipPath id=\"" << id << "\"><path d=\"" << outline(b) << "\"/></clipPath>\n";
    // Starts exactly at the rim. The rectangle runs far past the bottom of the canvas, which does
    // no harm.
    s << "  <clipPath id=\"" << id << "_low\"><rect x=\"0\" y=\"" << kRim << "\" width=\"" << kCanvas
      << "\" height=\"" << kCanvas << "\"/></clipPath>\n";
    // Reaches 6 units below the rim, to y = 156, while the lower half starts at 150. The overlap
    // keeps a gap from showing where lid and body meet.
    s << "  <clipPath id=\"" << id << "_high\"><rect x=\"0\" y=\"0\" width=\"" << kCanvas << "\" height=\""
      << kRim + 6 << "\"/></clipPath>\n";
    return s.str();
}

// The body below the rim, with a lighter band and a soft highlight.
std::string body(int b, const std::string& id) {
    // Needs the clip paths that clipDefs() writes for the same id, so callers put those into the
    // picture first.
    const Box& box = kBoxes[b];
    std::ostringstream s;
    s << "  <g clip-path=\"url(#" << id << "_low)\">\n";
    // The whole outline is drawn and only the part below the rim is kept. The outer clip leaves
    // the full width of the stroke along the sides, which a clip to the outline itself would
    // halve.
    s << "    <path d=\"" << outline(b) << "\" fill=\"" << box.body << "\" stroke=\"" << box.dark
      << "\" stroke-width=\"3.5\" stroke-linejoin=\"round\"/>\n";
    // A second clip inside the first: band and highlight are plain shapes wider or freer than the
    // box, and here they are cut to its outline as well as to the rim.
    s << "    <g clip-path=\"url(#" << id << ")\">\n";
    s << "      <rect x=\"0\" y=\"262\" width=\"" << kCanvas << "\" height=\"12\" fill=\"" << box.lid
      << "\" opacity=\"0.8\"/>\n";
    s << "      <ellipse cx=\"95\" cy=\"200\" rx=\"14\" ry=\"34\" fill=\"#ffffff\" opacity=\"0.28\"/>\n";
    s << "    </g>\n  </g>\n";
    return s.str();
}

// Painted from back to front: body, lid, the dark line of the rim, then the clasp. The result is a
// fragment without the svg element, so it can also be put into the icons through scaled().
std::string closedBox(int b, const std::string& id) {
    const Box& box = kBoxes[b];
    std::ostringstream s;
    s << "  <defs>\n" << clipDefs(b, id) << "  </defs>\n";
    s << body(b, id);
    // The lid, a little lighter, overlapping the body at the rim.
    s << "  <g clip-path=\"url(#" << id << "_high)\">\n";
    // The same path as the body's, cut to the upper half, so the edges of lid and body run on
    // without a step.
    s << "    <path d=\"" << outline(b) << "\" fill=\"" << box.lid << "\" stroke=\"" << box.dark
      << "\" stroke-width=\"3.5\" stroke-linejoin=\"round\"/>\n";
    s << "  </g>\n";
    s << "  <g clip-path=\"url(#" << id << ")\">\n";
    // Covers y = 150 to 157 and so hides the cut lower edge of the lid at 156. A smaller height
    // would let that edge show.
    s << "    <rect x=\"0\" y=\"" << kRim << "\" width=\"" << kCanvas << "\" height=\"7\" fill=\"" << box.dark
      << "\" opacity=\"0.85\"/>\n";
    s << "    <ellipse cx=\"110\" cy=\"92\" rx=\"28\" ry=\"10\" fill=\"#ffffff\" opacity=\"0.35\"/>\n";
    s << "  </g>\n";
    // The clasp under the lid.
    s << "  <rect x=\"150\" y=\"" << kRim - 2 << "\" width=\"20\" height=\"18\" rx=\"5\" fill=\"#ffe7a0\" stroke=\""
      << box.dark << "\" stroke-width=\"3\"/>\n";
    return s.str();
}

// Gives only the attributes of an ellipse; the caller adds fill and stroke. The height is 0.22 of
// the width, the slant from which the box is seen. Box 1 with shrink 0.97 gets rx = 130 * 0.97 =
// 126.1 and ry about 27.7. clothInBox() repeats both factors and must change with them.
std::string openingEllipse(int b, double shrink, double dy) {
    double rx = kBoxes[b].rimHalf * shrink;
    return "cx=\"" + num(kCx) + "\" cy=\"" + num(kRim + dy) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(rx * 0.22) + "\"";
}

// The order of painting makes the depth: the raised lid first, the body over it, and the opening
// last, over the body's upper edge.
std::string openBox(int b, const std::string& id) {
    const Box& box = kBoxes[b];
    std::ostringstream s;
    s << "  <defs>\n" << clipDefs(b, id) << "  </defs>\n";
    // The lid stands open behind the box: its inside shows, darker.
    s << "  <g transform=\"translate(0 -24)\" clip-path=\"url(#" << id << "_high)\">\n";
    // The clip moves together with the group, so the lid's cut edge comes to y = 156 - 24 = 132.
    // In the middle of box 1 the opening drawn later reaches up to about 122 and covers that edge.
    s << "    <path d=\"" << outline(b) << "\" fill=\"" << box.lid << "\" stroke=\"" << box.dark
      << "\" stroke-width=\"3.5\" stroke-linejoin=\"round\"/>\n";
    // A translucent coat of the inside colour over the lid turns its outer face into its shaded
    // inner one.
    s << "    <path d=\"" << outline(b) << "\" fill=\"" << box.inside << "\" opacity=\"0.45\"/>\n";
    s << "  </g>\n";
    s << body(b, id);
    // Must come after the body, whose straight cut at the rim it hides.
    s << "  <ellipse " << openingEllipse(b, 0.97, 0) << " fill=\"" << box.inside << "\" stroke=\"" << box.dark
      << "\" stroke-width=\"3.5\"/>\n";
    // A smaller ellipse set 4 units lower leaves a lighter edge at the back, which reads as the
    // thickness of the wall.
    s << "  <ellipse " << openingEllipse(b, 0.86, 4) << " fill=\"#000000\" opacity=\"0.25\"/>\n";
    return s.str();
}

// A picture of its own on the box canvas, so it can lie under the closed and the open box alike.
// It spans y = 280 to 312.
std::string shadow(int b) {
    return "  <ellipse cx=\"160\" cy=\"296\" rx=\"" + num(kBoxes[b].shadowHalf) +
           "\" ry=\"16\" fill=\"#120f33\" opacity=\"0.45\"/>\n";
}

// --- cloths

struct Cloth {
    // Ground fills the tile and ink draws the motif. Dark is for the edge of the finished cloth
    // and is not used inside the pattern.
    const char* ground;
    const char* ink;
    const char* dark;
};

// Dots, stripes, gingham, stars, hearts, zigzag, flowers, moons.
const Cloth kCloths[kCount] = {
    {"#fff0f5", "#ff7fa8", "#b0466b"}, {"#e2f2ff", "#5aa9ff", "#2c5ea6"}, {"#effff4", "#6fd39a", "#237a4f"},
    {"#2d2a6e", "#ffe27a", "#17154a"}, {"#ffe6ea", "#ff5f7e", "#a32a3d"}, {"#f4ecff", "#a176ea", "#5f3aa0"},
    {"#fff6e0", "#ff9f43", "#a85a12"}, {"#dffaf6", "#22a898", "#13665c"},
};

// The cloth's repeating motif as a pattern `id`, `size` units a tile.
std::string pattern(int n, const std::string& id, double size) {
    const Cloth& c = kCloths[n];
    double z = size, h = z / 2;
    std::ostringstream s;
    // With userSpaceOnUse the tile is measured in drawing units, so the motif keeps its size
    // whatever shape it fills. Whatever crosses the tile's edge is cut off, and each motif below
    // has to allow for that.
    s << "  <pattern id=\"" << id << "\" width=\"" << num(z) << "\" height=\"" << num(z)
      << "\" patternUnits=\"userSpaceOnUse\">\n";
    s << "    <rect width=\"" << num(z) << "\" height=\"" << num(z) << "\" fill=\"" << c.ground << "\"/>\n";
    switch (n) {
        case 0:
            // Two dots at a quarter and three quarters of the tile, at 5.5 and 16.5 for a size of
            // 22. Repeated, they form staggered rows.
            s << "    <circle cx=\"" << num(h / 2) << "\" cy=\"" << num(h / 2) << "\" r=\"" << num(z * 0.14)
              << "\" fill=\"" << c.ink << "\"/>\n";
            s << "    <circle cx=\"" << num(h * 1.5) << "\" cy=\"" << num(h * 1.5) << "\" r=\"" << num(z * 0.14)
              << "\" fill=\"" << c.ink << "\"/>\n";
            break;
        case 1:
            s << "    <path d=\"M0 " << num(z) << " L" << num(z) << " 0\" stroke=\"" << c.ink << "\" stroke-width=\""
              << num(z * 0.3) << "\"/>\n";
            // The main stripe loses its edges at two corners of the tile. These two short pieces,
            // through the other two corners, put the lost parts back from the neighbouring tiles;
            // without them the stripes would be pinched at each corner.
            s << "    <path d=\"M" << num(-h) << " " << num(h) << " L" << num(h) << " " << num(-h) << " M" << num(h)
              << " " << num(z + h) << " L" << num(z + h) << " " << num(h) << "\" stroke=\"" << c.ink
              << "\" stroke-width=\"" << num(z * 0.3) << "\"/>\n";
            break;
        case 2:
            // Two half-covering bands cross: one quarter of the tile stays plain, two quarters get
            // half the ink, and the quarter under both gets 1 - 0.5 * 0.5 = 0.75 of it.
            s << "    <rect width=\"" << num(h) << "\" height=\"" << num(z) << "\" fill=\"" << c.ink
              << "\" opacity=\"0.5\"/>\n";
            s << "    <rect width=\"" << num(z) << "\" height=\"" << num(h) << "\" fill=\"" << c.ink
              << "\" opacity=\"0.5\"/>\n";
            break;
        case 3:
            s << "    <path d=\"" << shapePath(Shape::Star, h, h, z * 0.32) << "\" fill=\"" << c.ink << "\"/>\n";
            break;
        case 4:
            s << "    <path d=\"" << shapePath(Shape::Heart, h, h, z * 0.26) << "\" fill=\"" << c.ink << "\"/>\n";
            break;
        case 5:
            // Starts and ends at the same height, h * 1.3, so the line runs on from tile to tile.
            // For a size of 22 it swings between y = 14.3 and 7.7.
            s << "    <path d=\"M0 " << num(h * 1.3) << " L" << num(z / 4) << " " << num(h * 0.7) << " L" << num(h)
              << " " << num(h * 1.3) << " L" << num(z * 0.75) << " " << num(h * 0.7) << " L" << num(z) << " "
              << num(h * 1.3) << "\" fill=\"none\" stroke=\"" << c.ink << "\" stroke-width=\"" << num(z * 0.12)
              << "\" stroke-linejoin=\"round\"/>\n";
            break;
        case 6:
            // The petals reach 0.17 + 0.13 = 0.30 of the tile from its middle, less than the half
            // available, so none is cut off.
            for (int i = 0; i < 5; ++i) {
                double a = i * 2 * tools::art::kPi / 5;
                s << "    <circle cx=\"" << num(h + z * 0.17 * std::cos(a)) << "\" cy=\""
                  << num(h + z * 0.17 * std::sin(a)) << "\" r=\"" << num(z * 0.13) << "\" fill=\"" << c.ink
                  << "\"/>\n";
            }
            s << "    <circle cx=\"" << num(h) << "\" cy=\"" << num(h) << "\" r=\"" << num(z * 0.09)
              << "\" fill=\"#ffe27a\"/>\n";
            break;
        case 7:
            // A crescent: a disc with a disc of the ground taken out of it.
            s << "    <circle cx=\"" << num(h) << "\" cy=\"" << num(h) << "\" r=\"" << num(z * 0.3) << "\" fill=\"" << c.ink
              << "\"/>\n";
            // Shifted up and to the right, this disc leaves a crescent open to that side. It works
            // as plain paint only because the ground behind is a single colour.
            s << "    <circle cx=\"" << num(h + z * 0.14) << "\" cy=\"" << num(h - z * 0.08) << "\" r=\"" << num(z * 0.25)
              << "\" fill=\"" << c.ground << "\"/>\n";
            break;
    }
    s << "  </pattern>\n";
    return s.str();
}

// Cloth n lining box b: puffed up in the opening and hanging over the front rim in waves, cut
// to the box's outline.
std::string clothInBox(int b, int n) {
    const Box& box = kBoxes[b];
    const Cloth& c = kCloths[n];
    // Box and cloth get separate ids because both sets of definitions stand in the same picture.
    std::string id = "box" + std::to_string(b + 1);
    std::string fill = "cloth" + std::to_string(n + 1);
    // The same ellipse as the opening in openBox(), so the cloth fits the hole when laid over the
    // open box. For box 1 it runs from x = 33.9 to 286.1.
    double rx = box.rimHalf * 0.97, ry = rx * 0.22;
    double x0 = kCx - rx, x1 = kCx + rx, depth = 34;
    std::ostringstream drape;
    // Sweep flag 0 takes the arc from left to right along the lower, near side of the opening. The
    // path then goes 6 units outwards and down to y = 184, where the waves begin.
    drape << "M" << num(x0) << " " << num(kRim) << " A" << num(rx) << " " << num(ry) << " 0 0 0 " << num(x1) << " "
          << num(kRim) << " L" << num(x1 + 6) << " " << num(kRim + depth);
    const int waves = 6;
    // The 12 covers the 6 units of overhang at both ends. For box 1 the step is (252.2 + 12) / 6,
    // about 44, and the last wave ends at x0 - 6.
    double step = (x1 - x0 + 12) / waves;
    for (int i = 0; i < waves; ++i) {
        // Waves go from right to left, carrying on from where the path stands. A quadratic curve
        // comes only halfway to its control point: for box 1 that point is at y of about 225.7 and
        // the hem hangs down to about 205.
        double xa = x1 + 6 - step * i, xb = xa - step;
        drape << " Q" << num((xa + xb) / 2) << " " << num(kRim + depth + ry + 14) << " " << num(xb) << " "
              << num(kRim + depth);
    }
    drape << " Z";
    std::ostringstream s;
    s << "  <defs>\n" << clipDefs(b, id) << pattern(n, fill, 22) << "  </defs>\n";
    // The clip trims the overhanging sides, so the cloth follows the box's outline and not the
    // straight sides of the path.
    s << "  <g clip-path=\"url(#" << id << ")\">\n";
    s << "    <path d=\"" << drape.str() << "\" fill=\"url(#" << fill << ")\" stroke=\"" << c.dark
      << "\" stroke-width=\"3\" stroke-linejoin=\"round\"/>\n";
    // The same path again as a thin veil of black, which sets the hanging part off from the
    // brighter puff above it.
    s << "    <path d=\"" << drape.str() << "\" fill=\"#000000\" opacity=\"0.12\"/>\n";
    s << "  </g>\n";
    // Drawn after the drape and outside the clip. In box 1 it reaches down to about 180.7, past
    // the lowest point of the drape's upper edge at about 177.7, and so hides that edge in the
    // middle.
    s << "  <ellipse cx=\"" << num(kCx) << "\" cy=\"" << num(kRim - 4) << "\" rx=\"" << num(rx * 0.95) << "\" ry=\""
      << num(ry * 1.25) << "\" fill=\"url(#" << fill << ")\" stroke=\"" << c.dark << "\" stroke-width=\"3\"/>\n";
    s << "  <ellipse cx=\"" << num(kCx - rx * 0.3) << "\" cy=\"" << num(kRim - 10) << "\" rx=\"" << num(rx * 0.3)
      << "\" ry=\"" << num(ry * 0.35) << "\" fill=\"#ffffff\" opacity=\"0.3\"/>\n";
    return s.str();
}

// A square of cloth with a wavy lower edge, for the list and the tool.
std::string clothSwatch(int n, double cx, double cy, double half, const std::string& id) {
    // The path runs clockwise from the upper left: top edge, right side, hem from right to left,
    // then up the left side. The corners at the top are rounded by 8 units whatever the size.
    const Cloth& c = kCloths[n];
    double x0 = cx - half, x1 = cx + half, y0 = cy - half, y1 = cy + half;
    std::ostringstream d;
    d << "M" << num(x0 + 8) << " " << num(y0) << " L" << num(x1 - 8) << " " << num(y0) << " Q" << num(x1) << " "
      << num(y0) << " " << num(x1) << " " << num(y0 + 8) << " L" << num(x1) << " " << num(y1 - 6);
    const int waves = 4;
    // For the list icon half is 28, so a wave is 14 wide. Wave ends lie 6 above y1 and control
    // points 8 below it, which makes the hem dip 1 unit under the square.
    double step = (x1 - x0) / waves;
    for (int i = 0; i < waves; ++i)
        d << " Q" << num(x1 - step * (i + 0.5)) << " " << num(y1 + 8) << " " << num(x1 - step * (i + 1)) << " "
          << num(y1 - 6);
    d << " L" << num(x0) << " " << num(y0 + 8) << " Q" << num(x0) << " " << num(y0) << " " << num(x0 + 8) << " "
      << num(y0) << " Z";
    std::ostringstream s;
    // The tile grows with the swatch, 21 units for half = 28 and 19.5 for half = 26, so icon and
    // tool show the same cut of the pattern.
    s << "  <defs>\n" << pattern(n, id, half * 0.75) << "  </defs>\n";
    // Turned around its own centre, so it stays in place on the icon. The pattern turns with the
    // cloth.
    s << "  <path d=\"" << d.str() << "\" fill=\"url(#" << id << ")\" stroke=\"" << c.dark
      << "\" stroke-width=\"3.5\" stroke-linejoin=\"round\" transform=\"rotate(-8 " << num(cx) << " " << num(cy)
      << ")\"/>\n";
    return s.str();
}

// --- stickers and gems

struct Sticker {
    const char* ground;
    const char* ink;
    const char* dark;
};

// Star, moon, heart, flower, cat, crown, rainbow, smiling tooth.
const Sticker kStickers[kCount] = {
    {"#7cc4ff", "#ffe27a", "#2c5ea6"}, {"#2d2a6e", "#ffe7a0", "#17154a"}, {"#ffd0da", "#ff4f6e", "#a32a3d"},
    {"#c9f5dc", "#ff8fc0", "#237a4f"}, {"#fff1d6", "#ff9f43", "#a85a12"}, {"#c7b0ff", "#ffcf4a", "#5f3aa0"},
    {"#d9f1ff", "#ff6f7f", "#2c5ea6"}, {"#e8dcff", "#ffffff", "#5b4a9e"},
};

// Sticker n, a round badge of radius r around (cx, cy).
std::string sticker(int n, double cx, double cy, double r) {
    const Sticker& k = kStickers[n];
    std::ostringstream s;
    // Turns offsets in radii into a point of the picture, y downwards, so the motifs scale with
    // the badge. With centre 40 and r = 36, at(0.5, -0.05) is (58, 38.2). Stroke widths are given
    // in units and do not scale.
    auto at = [&](double dx, double dy) { return num(cx + dx * r) + " " + num(cy + dy * r); };
    s << "  <circle cx=\"" << num(cx) << "\" cy=\"" << num(cy) << "\" r=\"" << num(r) << "\" fill=\"#ffffff\" stroke=\""
      << k.dark << "\" stroke-width=\"3.5\"/>\n";
    // Leaves a white border of a fifth of the radius, 7.2 units on the sticker of radius 36.
    s << "  <circle cx=\"" << num(cx) << "\" cy=\"" << num(cy) << "\" r=\"" << num(r * 0.8) << "\" fill=\"" << k.ground
      << "\"/>\n";
    // Shared by the motifs that use the sticker's own ink. The std::string at the start is needed,
    // because two plain character pointers cannot be joined with +.
    std::string ink = "fill=\"" + std::string(k.ink) + "\" stroke=\"" + k.dark + "\" stroke-width=\"2.5\" stroke-linejoin=\"round\"";
    switch (n) {
        case 0: s << "  <path d=\"" << shapePath(Shape::Star, cx, cy - r * 0.05, r * 0.6) << "\" " << ink << "/>\n"; break;
        case 1:
            s << "  <path d=\"M" << at(0.1, -0.55) << " A" << num(r * 0.55) << " " << num(r * 0.55) << " 0 1 0 "
              << at(0.1, 0.55) << " A" << num(r * 0.42) << " " << num(r * 0.42) << " 0 1 1 " << at(0.1, -0.55)
              << " Z\" " << ink << "/>\n";
            s << "  <circle cx=\"" << num(cx + r * 0.42) << "\" cy=\"" << num(cy - r * 0.3) << "\" r=\""
              << num(r * 0.07) << "\" fill=\"#ffe7a0\"/>\n";
            break;
        case 2: s << "  <path d=\"" << shapePath(Shape::Heart, cx, cy - r * 0.05, r * 0.5) << "\" " << ink << "/>\n"; break;
        case 3:
            // Starts at the top so that one petal points straight up. Petals come within 0.08 r of
            // the middle, and the disc of 0.16 r drawn after them covers their inner ends.
            for (int i = 0; i < 5; ++i) {
                double a = -tools::art::kPi / 2 + i * 2 * tools::art::kPi / 5;
                s << "  <circle cx=\"" << num(cx + r * 0.3 * std::cos(a)) << "\" cy=\"" << num(cy + r * 0.3 * std::sin(a))
                  << "\" r=\"" << num(r * 0.22) << "\" " << ink << "/>\n";
            }
            s << "  <circle cx=\"" << num(cx) << "\" cy=\"" << num(cy) << "\" r=\"" << num(r * 0.16)
              << "\" fill=\"#ffe27a\" stroke=\"" << k.dark << "\" stroke-width=\"2.5\"/>\n";
            break;
        case 4:
            // Ears and forehead are straight lines. The arc is as wide as the head, so it makes
            // exactly half an ellipse, and the chin lies at 0.45 - 0.05 = 0.40 r below the centre.
            s << "  <path d=\"M" << at(-0.5, -0.05) << " L" << at(-0.45, -0.55) << " L" << at(-0.15, -0.32) << " L"
              << at(0.15, -0.32) << " L" << at(0.45, -0.55) << " L" << at(0.5, -0.05) << " A" << num(r * 0.5) << " "
              << num(r * 0.45) << " 0 0 1 " << at(-0.5, -0.05) << " Z\" " << ink << "/>\n";
            s << "  <circle cx=\"" << num(cx - r * 0.2) << "\" cy=\"" << num(cy) << "\" r=\"" << num(r * 0.07)
              << "\" fill=\"" << k.dark << "\"/>\n";
            s << "  <circle cx=\"" << num(cx + r * 0.2) << "\" cy=\"" << num(cy) << "\" r=\"" << num(r * 0.07)
              << "\" fill=\"" << k.dark << "\"/>\n";
            s << "  <path d=\"M" << at(-0.08, 0.15) << " L" << at(0.08, 0.15) << " L" << at(0, 0.24) << " Z\" fill=\""
              << k.dark << "\"/>\n";
            break;
        case 5:
            s << "  <path d=\"M" << at(-0.5, 0.35) << " L" << at(-0.55, -0.35) << " L" << at(-0.25, -0.05) << " L"
              << at(0, -0.5) << " L" << at(0.25, -0.05) << " L" << at(0.55, -0.35) << " L" << at(0.5, 0.35)
              << " Z\" " << ink << "/>\n";
            s << "  <circle cx=\"" << num(cx) << "\" cy=\"" << num(cy + r * 0.15) << "\" r=\"" << num(r * 0.1)
              << "\" fill=\"#ff6f8e\"/>\n";
            break;
        case 6: {
            // The rainbow brings its own colours, from the outside in. The braces around this case
            // keep the array from being in scope at the later label, which C++ would reject.
            const char* bands[] = {"#ff6f7f", "#ffcf4a", "#6fdca0", "#64b1ff"};
            for (int i = 0; i < 4; ++i) {
                // Radii fall by 0.1 r, just the width of a band, so the bands touch without a gap:
                // the first covers 0.57 to 0.67 r, the next 0.47 to 0.57 r.
                double rr = r * (0.62 - i * 0.1);
                s << "  <path d=\"M" << num(cx - rr) << " " << num(cy + r * 0.25) << " A" << num(rr) << " " << num(rr)
                  << " 0 0 1 " << num(cx + rr) << " " << num(cy + r * 0.25) << "\" fill=\"none\" stroke=\"" << bands[i]
                  << "\" stroke-width=\"" << num(r * 0.1) << "\"/>\n";
            }
            break;
        }
        case 7:
            // Goes clockwise from the upper left over two bumps, down to the right root, up
            // between the roots to 0.4 r, and back by the left one. Left and right mirror each
            // other, so points are best changed in pairs.
            s << "  <path d=\"M" << at(-0.42, -0.3) << " C" << at(-0.42, -0.62) << " " << at(-0.1, -0.6) << " "
              << at(0, -0.45) << " C" << at(0.1, -0.6) << " " << at(0.42, -0.62) << " " << at(0.42, -0.3) << " C"
              << at(0.42, 0) << " " << at(0.3, 0.2) << " " << at(0.26, 0.55) << " C" << at(0.2, 0.65) << " "
              << at(0.08, 0.6) << " " << at(0.05, 0.4) << " L" << at(-0.05, 0.4) << " C" << at(-0.08, 0.6) << " "
              << at(-0.2, 0.65) << " " << at(-0.26, 0.55) << " C" << at(-0.3, 0.2) << " " << at(-0.42, 0) << " "
              << at(-0.42, -0.3) << " Z\" " << ink << "/>\n";
            // The control point lies at 0.1 r but the curve comes only halfway to it, so the mouth
            // dips from -0.05 r to 0.025 r.
            s << "  <path d=\"M" << at(-0.15, -0.05) << " Q" << at(0, 0.1) << " " << at(0.15, -0.05)
              << "\" fill=\"none\" stroke=\"" << k.dark << "\" stroke-width=\"2.5\" stroke-linecap=\"round\"/>\n";
            s << "  <circle cx=\"" << num(cx - r * 0.16) << "\" cy=\"" << num(cy - r * 0.22) << "\" r=\""
              << num(r * 0.05) << "\" fill=\"" << k.dark << "\"/>\n";
            s << "  <circle cx=\"" << num(cx + r * 0.16) << "\" cy=\"" << num(cy - r * 0.22) << "\" r=\""
              << num(r * 0.05) << "\" fill=\"" << k.dark << "\"/>\n";
            break;
    }
    // The sticker's shine.
    s << "  <path d=\"M" << at(-0.62, -0.2) << " A" << num(r * 0.66) << " " << num(r * 0.66) << " 0 0 1 " << at(-0.2, -0.62)
      << "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3\" stroke-linecap=\"round\" opacity=\"0.7\"/>\n";
    return s.str();
}

struct Gem {
    Colours colours;
    Shape shape;
};

// Ruby, sapphire, emerald, topaz, amethyst, aquamarine, rose quartz, moonstone.
const Gem kGems[kCount] = {
    {{"#ffd0da", "#ff4f6e", "#a32a3d"}, Shape::Round},    {{"#d4ecff", "#4f9dff", "#2c5ea6"}, Shape::Diamond},
    {{"#d2fbe2", "#3fc985", "#1d6b45"}, Shape::Hexagon},  {{"#fff4c2", "#ffc21f", "#a87818"}, Shape::Star},
    {{"#efdcff", "#a96df0", "#5f3aa0"}, Shape::Heart},    {{"#d6fffb", "#3fd6c6", "#17786f"}, Shape::Drop},
    {{"#ffe6f0", "#ff9cc4", "#a8406e"}, Shape::Square},   {{"#ffffff", "#dfe6ff", "#5b6aa6"}, Shape::Triangle},
};

// Looks up the colours and shape of gem n, which must be 0 to 7; the drawing itself is done by the
// shared art code.
std::string gem(int n, double cx, double cy, double r) { return tools::art::gem(kGems[n].colours, kGems[n].shape, cx, cy, r); }

// --- the tool bar

// A round tool button with its glyph.
std::string toolBase() {
    // Made for a canvas of 120 x 120. It is filled, so the glyph has to follow it in the picture.
    return "  <circle cx=\"60\" cy=\"60\" r=\"54\" fill=\"#ffe7a0\" stroke=\"#5b4a9e\" stroke-width=\"4\"/>\n"
           "  <circle cx=\"60\" cy=\"60\" r=\"45\" fill=\"#fff6d6\"/>\n";
}

// Shrinks a drawing by s so that its point (from, fromY) lands on (cx, cy). A negative fromY
// stands for the same value as from. For the list icon of a box, 160 and 175 at scale 0.27 give a
// shift of 6.8 and 4.75, and the point comes to (50, 52).
std::string scaled(double cx, double cy, double from, double s, const std::string& inner, double fromY = -1) {
    if (fromY < 0) fromY = from;
    return "  <g transform=\"translate(" + num(cx - from * s) + " " + num(cy - fromY * s) + ") scale(" + num(s) + ")\">\n" +
           inner + "  </g>\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: boxgen OUT_DIR\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    // Adds the closing tag, so each picture passed in begins with svgOpen() and must leave its
    // root element open.
    auto write = [&](const std::string& rel, const std::string& svg) {
        return tools::art::write("boxgen", out, rel, svg + "</svg>\n");
    };
    // Once a write has failed, the && skips all later ones, drawing included. The loop still runs
    // to its end, and files already written stay.
    bool ok = true;
    for (int i = 0; i < kCount; ++i) {
        std::string n = std::to_string(i + 1);
        std::string id = "box" + n;
        ok = ok && write("3/1/guan" + n + ".svg", svgOpen(kCanvas, kCanvas) + closedBox(i, id));
        ok = ok && write("3/1/kai" + n + ".svg", svgOpen(kCanvas, kCanvas) + openBox(i, id));
        ok = ok && write("3/1/yingzi" + n + ".svg", svgOpen(kCanvas, kCanvas) + shadow(i));
        // Every cloth is drawn for every box, 64 pictures, because each is cut to its box. The box
        // number comes first in the name and the cloth number second.
        for (int c = 0; c < kCount; ++c)
            ok = ok && write("3/1/caibu" + n + "_" + std::to_string(c + 1) + ".svg",
                             svgOpen(kCanvas, kCanvas) + clothInBox(i, c));
        // Radius 36 plus half the stroke of 3.5 is 37.75, which leaves a little over 2 units free
        // on each side of the canvas.
        ok = ok && write("3/1/tietu" + n + ".svg", svgOpen(80, 80) + sticker(i, 40, 40, 36));
        ok = ok && write("3/1/baoshi" + n + ".svg", svgOpen(64, 64) + gem(i, 32, 32, 27));

        // The box is centred on y = 175 and not on the canvas middle of 160, as box 1 reaches from
        // 60 to 290. At 0.27 the whole canvas is 86.4 wide and fits on the tile.
        ok = ok && write("3/2/baohe_ui" + n + ".svg",
                         svgOpen(100, 100) + tile(100) + scaled(50, 52, 160, 0.27, closedBox(i, id), 175));
        // A fixed pattern id is enough here, since the file holds a single swatch.
        ok = ok && write("3/2/bu_ui" + n + ".svg", svgOpen(100, 100) + tile(100) + clothSwatch(i, 50, 48, 28, "cloth"));
        ok = ok && write("3/2/touxiang_ui" + n + ".svg", svgOpen(100, 100) + tile(100) + sticker(i, 50, 50, 34));
        ok = ok && write("3/2/baoshi_ui" + n + ".svg", svgOpen(100, 100) + tile(100) + gem(i, 50, 50, 32));
    }
    // The tool bar shows one example from each family: box 1, cloth 5, sticker 1 and gem 2 in the
    // numbering of the files.
    ok = ok && write("3/3/hezi.svg", svgOpen(120, 120) + toolBase() + scaled(60, 62, 160, 0.26, closedBox(0, "tool"), 175));
    ok = ok && write("3/3/caibu.svg", svgOpen(120, 120) + toolBase() + clothSwatch(4, 60, 58, 26, "cloth"));
    ok = ok && write("3/3/tietu.svg", svgOpen(120, 120) + toolBase() + sticker(0, 60, 60, 32));
    ok = ok && write("3/3/baoshi.svg", svgOpen(120, 120) + toolBase() + gem(1, 60, 60, 30));
    ok = ok && write("3/3/sure.svg",
                     svgOpen(120, 120) +
                         "  <circle cx=\"60\" cy=\"60\" r=\"54\" fill=\"#7fe0a4\" stroke=\"#237a4f\" stroke-width=\"4\"/>\n"
                         "  <path d=\"M32 62 L52 82 L90 40\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"13\" "
                         "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n");
    // The only picture here with a canvas of 120 x 40, and it has no button behind it.
    ok = ok && write("3/3/yingzi.svg",
                     svgOpen(120, 40) + "  <ellipse cx=\"60\" cy=\"20\" rx=\"48\" ry=\"13\" fill=\"#120f33\" opacity=\"0.4\"/>\n");
    // Status 1 means that a picture could not be written; a wrong command line gives 2.
    return ok ? 0 : 1;
}
