#pragma once
// Drawing pieces shared by the item generators: SVG numbers and outlines, the cut gem, the
// round tile behind a list icon, and writing a family of sources.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tools::art {

struct Colours {
    const char* light;  // highlight facet
    const char* fill;   // body
    const char* dark;   // outline
};

enum class Shape { Round, Diamond, Hexagon, Star, Heart, Drop, Square, Triangle };

constexpr double kPi = 3.14159265358979323846;

// One decimal: SVG sources stay short and stable.
std::string num(double v);
// A closed outline through `pts` as SVG path data.
std::string polygon(const std::vector<std::pair<double, double>>& pts);
// The outline of `shape` filling a circle of radius r around (cx, cy), as SVG path data (y down).
std::string shapePath(Shape shape, double cx, double cy, double r);
std::string svgOpen(int w, int h);
// A cut gem: body, a lighter upper facet, a glint.
std::string gem(const Colours& colours, Shape shape, double cx, double cy, double r);
// The soft round tile behind a list icon.
std::string tile(int size);
// Writes `svg` to OUT/rel, making folders; reports a failure on stderr as `tool`.
bool write(const char* tool, const std::filesystem::path& out, const std::string& rel, const std::string& svg);

}  // namespace tools::art
