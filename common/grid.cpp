#include "common/grid.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace gs {

void grid_cell_index(int n, float min, float siz, float coord, int& index,
                     bool& inside) {
  const double position =
      (static_cast<double>(coord) - static_cast<double>(min)) / static_cast<double>(siz) +
      1.5;
  // Truncation toward zero gives a value below 1 exactly when position < 1, and a
  // value above n exactly when position >= n + 1, so the bounds are tested on the
  // real value and only an in-range value is converted.
  if (!(position >= 1.0)) {
    index = 1;
    inside = false;
  } else if (position >= static_cast<double>(n) + 1.0) {
    index = n;
    inside = false;
  } else {
    index = static_cast<int>(position);
    inside = true;
  }
}

CheckedSize GridDef::node_count() const { return CheckedSize(x.n) * y.n * z.n; }

std::int64_t GridDef::node_number(int ix, int iy, int iz) const {
  return ix + static_cast<std::int64_t>(iy - 1) * x.n +
         static_cast<std::int64_t>(iz - 1) * x.n * y.n;
}

bool GridDef::find_cell(float px, float py, float pz, GridCell& cell) const {
  bool inside = false;
  grid_cell_index(x.n, x.min, x.siz, px, cell.ix, inside);
  if (!inside) return false;
  grid_cell_index(y.n, y.min, y.siz, py, cell.iy, inside);
  if (!inside) return false;
  grid_cell_index(z.n, z.min, z.siz, pz, cell.iz, inside);
  return inside;
}

int bracket_index(std::span<const double> table, int first, int last, double x) {
  // 64-bit bookkeeping so that first - 1 and hi + lo cannot overflow.
  std::int64_t lo = static_cast<std::int64_t>(first) - 1;
  std::int64_t hi = last;
  if (hi - lo > 1) {
    if (first < 1 || static_cast<std::size_t>(last) > table.size()) {
      throw std::out_of_range("bracket_index: section outside the table");
    }
    const bool ascending = table[last - 1] > table[first - 1];
    while (hi - lo > 1) {
      const std::int64_t mid = (hi + lo) / 2;
      if (ascending == (x > table[mid - 1])) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
  }
  return static_cast<int>(lo);
}

double power_interpolate(double x0, double x1, double y0, double y1, double x,
                         double power) {
  constexpr double kEpsilon = static_cast<double>(1.0e-20f);
  if (x1 - x0 < kEpsilon) return (y1 + y0) / 2.0;
  const double t = (x - x0) / (x1 - x0);
  // A power of 1 (a straight line, the usual call) leaves t as it is, exactly as pow would.
  return y0 + (y1 - y0) * (power == 1.0 ? t : std::pow(t, power));
}

}  // namespace gs
