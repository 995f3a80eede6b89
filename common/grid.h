// Regular grids and small table routines.
//
// A grid axis is given by its node count n, the coordinate of the centre of its first
// node (min) and the node spacing (siz), read from the parameter lines
// "nx,xmn,xsiz", "ny,ymn,ysiz" and "nz,zmn,zsiz". Node ix (1..n) has its centre at
// min + (ix - 1) * siz and covers the coordinates from min + (ix - 1.5) * siz up to,
// but not including, min + (ix - 0.5) * siz. Nodes are numbered from 1 with x
// fastest, then y, then z.
#pragma once

#include <cstdint>
#include <span>

#include "common/sizes.h"

namespace gs {

// Node along one axis of the coordinate `coord`: the integer part of
// (coord - min) / siz + 1.5, computed in double precision from the single-precision
// inputs. A result below 1 gives index 1 and inside false; above n gives index n and
// inside false; otherwise inside is true. A value that is not a number (for instance
// from a spacing of 0 with coord == min) counts as below: index 1, inside false.
// Values far outside never reach the integer conversion.
void grid_cell_index(int n, float min, float siz, float coord, int& index,
                     bool& inside);

// One axis of a grid definition.
struct GridAxis {
  int n = 0;
  float min = 0.0f;
  float siz = 0.0f;
};

// The node indices of a grid cell along x, y and z, each from 1.
struct GridCell {
  int ix = 0;
  int iy = 0;
  int iz = 0;
};

// A grid definition: the three axes in the order x, y, z.
struct GridDef {
  GridAxis x;
  GridAxis y;
  GridAxis z;

  // nx * ny * nz, checked: unbounded when it leaves 64 bits or a count is negative.
  CheckedSize node_count() const;
  // Node number ix + (iy - 1) * nx + (iz - 1) * nx * ny of the 1-based node indices,
  // in 64 bits.
  std::int64_t node_number(int ix, int iy, int iz) const;
  std::int64_t node_number(const GridCell& cell) const { return node_number(cell.ix, cell.iy, cell.iz); }
  // The cell that holds the point (x, y, z), by grid_cell_index along each axis. False when
  // the point lies outside the grid: the axes are tried in the order x, y, z and the first
  // one outside decides (the cell is then left partly set).
  bool find_cell(float px, float py, float pz, GridCell& cell) const;
};

// Bisection search in the section first..last of an ordered table, without end
// checks. Positions are 1-based: position k is table[k - 1]; the table's size plays
// the part of its declared dimension. Returns lo when the search ends, starting from
// lo = first - 1, hi = last.
// For an ascending section (table at last > table at first) the result j, in
// first - 1 .. last - 1, has table(j) < x <= table(j + 1); x <= table(first) gives
// first - 1 and x > table(last - 1) gives last - 1. For any other section the sense
// is reversed: table(j) >= x > table(j + 1). Only positions first .. last are read,
// and only when last - first >= 1.
// Throws std::out_of_range when that section lies outside the table.
int bracket_index(std::span<const double> table, int first, int last, double x);

// Interpolation between (x0, y0) and (x1, y1): y0 + (y1 - y0) *
// ((x - x0) / (x1 - x0))^power. When x1 - x0 is below 1.0e-20 (in single precision),
// including every interval with x1 <= x0, the result is (y1 + y0) / 2. With power 1
// it is a straight line that also extrapolates outside x0..x1.
double power_interpolate(double x0, double x1, double y0, double y1, double x,
                         double power);

}  // namespace gs
