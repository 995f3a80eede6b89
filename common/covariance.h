// Nested anisotropic covariance models in three dimensions.
#pragma once

#include <array>
#include <ostream>
#include <span>
#include <vector>

namespace gs {

// Rotation-and-scaling matrix of one variogram structure: m[row][column], rows and
// columns 0..2 standing for 1..3.
using RotationMatrix = std::array<std::array<double, 3>, 3>;

// A table of rotation matrices addressed by entry number 1..size(); entry e holds the
// matrix of structure e. All entries start as zero matrices. entry() throws
// std::out_of_range for an entry number outside 1..size().
class RotationTable {
 public:
  explicit RotationTable(int size);
  int size() const { return static_cast<int>(matrices_.size()); }
  RotationMatrix& entry(int e);
  const RotationMatrix& entry(int e) const;

 private:
  std::vector<RotationMatrix> matrices_;
};

// Writes into entry `entry` of `table` the matrix of a structure with the azimuth,
// dip and plunge angles (degrees) and the two anisotropy ratios (horizontal minor /
// major and vertical / major). A ratio of 0 or below counts as 1.0e-20.
void set_rotation(float azimuth, float dip, float plunge, float ratio1, float ratio2,
                  int entry, RotationTable& table);

// Squared distance between (x1, y1, z1) and (x2, y2, z2) in the metric of the matrix
// in entry `entry` of `table`, in double precision.
double anisotropic_sqdist(float x1, float y1, float z1, float x2, float y2, float z2,
                          int entry, const RotationTable& table);

// Covariance between two points of nested model (variogram) number `ivarg`.
// Model arrays, with 1-based numbers mapped to 0-based elements:
//   nst[v - 1]     number of structures of variogram v;
//   c0[v - 1]      nugget of variogram v;
//   it[k - 1], cc[k - 1], aa[k - 1]   type, contribution and range parameter of the
//                  structure at position k = (v - 1) * maxnst + s, s = 1..nst[v - 1].
// Types: 1 spherical, 2 exponential, 3 Gaussian, 4 power (aa is the exponent),
// 5 hole effect; any other type adds nothing. Structure s uses table entry
// min(irot + s - 1, table.size()).
// Outputs: cmax, the total sill (nugget plus every contribution, 999.0 for a power
// structure); cova, the covariance (cmax when the points coincide, the nugget left
// out otherwise). Both are summed in single precision.
// Throws std::out_of_range when ivarg or a structure position lies outside the
// arrays, or a table entry outside the table.
void nested_covariance(float x1, float y1, float z1, float x2, float y2, float z2,
                       int ivarg, std::span<const int> nst, int maxnst,
                       std::span<const float> c0, std::span<const int> it,
                       std::span<const float> cc, std::span<const float> aa, int irot,
                       const RotationTable& table, float& cmax, float& cova);

// Cholesky factor of the symmetric positive definite n x n matrix held in `a`, in
// single precision. Both arrays are column-major with leading dimension d: element
// (r, c), 1-based, is at [(c - 1) * d + (r - 1)]. Only the upper triangle of `a`
// (r <= c) is read, and it is overwritten; the factor goes to the lower triangle and
// diagonal of `t`, whose upper triangle is never written.
// A column whose pivot is not positive (or not a number) writes the line
// "WARNING: chol - not positive definite" to `console`, sets ierr to 1, gets no
// entries of `t` and does not update `a`; the other columns go on. ierr is 0 when
// every pivot was positive.
// Throws std::invalid_argument when n > d or the arrays are too small for them.
void cholesky_factor(std::span<float> a, std::span<float> t, int n, int d, int& ierr,
                     std::ostream& console);

}  // namespace gs
