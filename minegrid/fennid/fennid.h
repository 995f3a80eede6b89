// fennid: drill-hole density map on a regular two-dimensional grid.
//
// The program reads the X and Y columns of a drill-hole sample file, collapses consecutive
// samples at one position into one hole, and writes for every grid node (x fastest) the
// distance to the nearest hole and a density of holes: n - 1 holes inside the circle whose
// radius lies midway between the (n-1)-th and the n-th nearest hole, divided by its area.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "minegrid/fennid/hole_search.h"

namespace gs::fennid {

// The number of holes n that defines a density: below 2 the circle has no inner hole, and the
// distance table holds 1000 positions.
inline constexpr int kMinHoles = 2;
inline constexpr int kMaxHoles = 1000;

// Coordinate of a node along one axis: (i - 1) * spacing + first centre, in single precision.
inline float node_coordinate(int i, float first, float spacing) {
  const float step = static_cast<float>(i - 1) * spacing;
  return step + first;
}

// The density of a node: (n - 1) / (r^2 * 3.141592), r midway between the (n-1)-th and the
// n-th distance, every step in single precision with the map's own value of pi.
inline float node_density(int n, const NodeDistances& d) {
  const float r = (d.before_nth + d.nth) / 2.0f;
  const float area = r * r * 3.141592f;
  return static_cast<float>(n - 1) / area;
}

// One line of the map: the nearest distance and the density, F12.5, F12.5.
void append_map_line(std::string& line, float nearest, float density);

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::fennid
