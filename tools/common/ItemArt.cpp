/*
 * Builds SVG text by joining strings: an outline becomes path data, the path data becomes painted
 * elements, and the finished document goes to disk. Computed coordinates pass through num(), and
 * gem() draws its body and its facet with shapePath() at two sizes. Apart from write(), the
 * functions return fragments: a caller starts with svgOpen(), appends tile() before gem() so that
 * the gem paints on top, and adds the closing svg tag itself.
 */
#include "ItemArt.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "ToolFiles.h"

namespace tools::art {

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string polygon(const std::vector<std::pair<double, double>>& pts) {
    std::string d;
    for (size_t i = 0; i < pts.size(); ++i)
        d += (i ? " L" : "M") + num(pts[i].first) + " " + num(pts[i].second);
    return d + " Z";
}

std::string shapePath(Shape shape, double cx, double cy, double r) {
    std::vector<std::pair<double, double>> pts;
    switch (shape) {
        case Shape::Round:
            // Two half circles, since an SVG arc that ends where it starts draws nothing.
            return "M" + num(cx - r) + " " + num(cy) + " A" + num(r) + " " + num(r) + " 0 1 1 " + num(cx + r) + " " +
                   num(cy) + " A" + num(r) + " " + num(r) + " 0 1 1 " + num(cx - r) + " " + num(cy) + " Z";
        case Shape::Diamond:
            return polygon({{cx, cy - r}, {cx + r * 0.85, cy}, {cx, cy + r}, {cx - r * 0.85, cy}});
        case Shape::Hexagon:
            for (int i = 0; i < 6; ++i) {
                // Corners at 30, 90, 150 degrees and so on put a point at top and bottom and
                // upright edges at the sides.
                double a = kPi / 6 + i * kPi / 3;
                pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
            }
            return polygon(pts);
        case Shape::Star:
            for (int i = 0; i < 10; ++i) {
                double a = -kPi / 2 + i * kPi / 5;
                // Odd points are the inner notches, at half the radius.
                double rr = (i % 2) ? r * 0.5 : r;
                // The lower tips reach only 0.81r below the centre while the top one reaches r
                // above it; moving down by 0.08r evens this out to about 0.92r and 0.89r.
                pts.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a) + r * 0.08);
            }
            return polygon(pts);
        case Shape::Heart: {
            // t is the notch between the lobes and b the bottom tip. The path runs down the left
            // side and back up the right with mirrored control points, so a change to one side
            // needs the same change in the other.
            double t = cy - r * 0.45, b = cy + r * 0.95;
            return "M" + num(cx) + " " + num(t) + " C" + num(cx - r * 0.2) + " " + num(cy - r * 1.05) + " " +
                   num(cx - r * 1.15) + " " + num(cy - r * 0.85) + " " + num(cx - r * 1.0) + " " + num(cy - r * 0.15) +
                   " C" + num(cx - r * 0.9) + " " + num(cy + r * 0.35) + " " + num(cx - r * 0.35) + " " +
                   num(cy + r * 0.6) + " " + num(cx) + " " + num(b) + " C" + num(cx + r * 0.35) + " " +
                   num(cy + r * 0.6) + " " + num(cx + r * 0.9) + " " + num(cy + r * 0.35) + " " + num(cx + r * 1.0) +
                   " " + num(cy - r * 0.15) + " C" + num(cx + r * 1.15) + " " + num(cy - r * 0.85) + " " +
                   num(cx + r * 0.2) + " " + num(cy - r * 1.05) + " " + num(cx) + " " + num(t) + " Z";
        }
        case Shape::Drop:
            // The arc's ends lie 1.6r apart, twice its x radius, so it is exactly the lower half
            // of an ellipse and its lowest point is cy + 0.35r + 0.65r = cy + r.
            return "M" + num(cx) + " " + num(cy - r) + " C" + num(cx + r * 0.35) + " " + num(cy - r * 0.45) + " " +
                   num(cx + r * 0.8) + " " + num(cy - r * 0.05) + " " + num(cx + r * 0.8) + " " + num(cy + r * 0.35) +
                   " A" + num(r * 0.8) + " " + num(r * 0.65) + " 0 0 1 " + num(cx - r * 0.8) + " " +
                   num(cy + r * 0.35) + " C" + num(cx - r * 0.8) + " " + num(cy - r * 0.05) + " " + num(cx - r * 0.35) +
                   " " + num(cy - r * 0.45) + " " + num(cx) + " " + num(cy - r) + " Z";
        case Shape::Square: {
            // h is half the side and k the length cut from each corner. A full corner would lie
            // 1.10r from the centre, outside the circle; the cut ones lie about 0.92r away.
            double h = r * 0.78, k = r * 0.3;
            return polygon({{cx - h + k, cy - h}, {cx + h - k, cy - h}, {cx + h, cy - h + k}, {cx + h, cy + h - k},
                            {cx + h - k, cy + h}, {cx - h + k, cy + h}, {cx - h, cy + h - k}, {cx - h, cy - h + k}});
        }
        case Shape::Triangle:
            for (int i = 0; i < 3; ++i) {
                double a = -kPi / 2 + i * 2 * kPi / 3;
                pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a) + r * 0.15);
            }
            return polygon(pts);
    }
    return {};
}

std::string svgOpen(int w, int h) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">\n";
}

std::string gem(const Colours& colours, Shape shape, double cx, double cy, double r) {
    std::ostringstream s;
    s << "  <path d=\"" << shapePath(shape, cx, cy, r) << "\" fill=\"" << colours.fill << "\" stroke=\""
      << colours.dark << "\" stroke-width=\"3.5\" stroke-linejoin=\"round\"/>\n";
    s << "  <path d=\"" << shapePath(shape, cx, cy - r * 0.12, r * 0.55) << "\" fill=\"" << colours.light
      << "\" opacity=\"0.75\"/>\n";
    // The rotation names the ellipse's own centre; without it SVG would turn the glint about the
    // origin and move it off the gem.
    s << "  <ellipse cx=\"" << num(cx - r * 0.3) << "\" cy=\"" << num(cy - r * 0.38) << "\" rx=\"" << num(r * 0.16)
      << "\" ry=\"" << num(r * 0.1) << "\" fill=\"#ffffff\" transform=\"rotate(-30 " << num(cx - r * 0.3) << " "
      << num(cy - r * 0.38) << ")\"/>\n";
    return s.str();
}

std::string tile(int size) {
    double h = size / 2.0;
    // The 3 units taken off leave room for the outline: at size 100 the radius is 47 and the
    // stroke reaches 48.75 of the 50 available.
    return "  <circle cx=\"" + num(h) + "\" cy=\"" + num(h) + "\" r=\"" + num(h - 3) +
           "\" fill=\"#f3ecff\" stroke=\"#5b4a9e\" stroke-width=\"3.5\"/>\n";
}

bool write(const char* tool, const std::filesystem::path& out, const std::string& rel, const std::string& svg) {
    auto path = out / rel;
    std::error_code ec;
    // The error code is not checked here: if the folder cannot be made, the write below fails and
    // reports it.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!writeFileAtomic(path.string(), svg)) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace tools::art
