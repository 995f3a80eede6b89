/*
 * Builds rotation-and-scaling matrices for variogram structures, measures anisotropic squared
 * distances through them, sums nested structures into a covariance, and factors a covariance
 * matrix by Cholesky. set_rotation fills a RotationTable entry that anisotropic_sqdist later
 * reads, so entries must be set before nested_covariance uses them; an unset entry is a zero
 * matrix, which gives a distance of 0. The flat model arrays and the table are checked before any
 * element is read. Angles and covariance sums stay in single precision; distances are taken in
 * double.
 */
#include "common/covariance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

namespace gs {

namespace {

constexpr float kDegToRad = 0.01745329238474369f;  // pi / 180 in single precision
constexpr float kMinRatio = 1.0e-20f;
constexpr float kPi = 3.1415927410125732f;
// The float value 1.0e-10 widened, so the coincidence test compares against exactly that float's
// value.
constexpr double kTinySqdist = static_cast<double>(1.0e-10f);
// A power structure has no finite sill, so this value stands in cmax for each one.
constexpr float kPowerSill = 999.0f;

}  // namespace

// A negative size gives an empty table, on which every entry() call throws.
RotationTable::RotationTable(int size)
    : matrices_(static_cast<std::size_t>(std::max(size, 0)), RotationMatrix{}) {}

RotationMatrix& RotationTable::entry(int e) {
  if (e < 1 || e > size()) throw std::out_of_range("rotation table entry out of range");
  return matrices_[static_cast<std::size_t>(e - 1)];
}

const RotationMatrix& RotationTable::entry(int e) const {
  if (e < 1 || e > size()) throw std::out_of_range("rotation table entry out of range");
  return matrices_[static_cast<std::size_t>(e - 1)];
}

void set_rotation(float azimuth, float dip, float plunge, float ratio1, float ratio2,
                  int entry, RotationTable& table) {
  RotationMatrix& m = table.entry(entry);
  // The azimuth is measured clockwise from north; alpha is the angle from east.
  const float alpha = (azimuth >= 0.0f && azimuth < 270.0f)
                          ? (90.0f - azimuth) * kDegToRad
                          : (450.0f - azimuth) * kDegToRad;
  // Above, azimuth 30 gives alpha = 60 degrees, while azimuth 300 takes the second branch and
  // gives 150 degrees.
  const float beta = -dip * kDegToRad;
  const float theta = plunge * kDegToRad;

  const double sina = std::sin(static_cast<double>(alpha));
  const double cosa = std::cos(static_cast<double>(alpha));
  const double sinb = std::sin(static_cast<double>(beta));
  const double cosb = std::cos(static_cast<double>(beta));
  const double sint = std::sin(static_cast<double>(theta));
  const double cost = std::cos(static_cast<double>(theta));

  // A ratio of 0.5 gives a factor of 2, so offsets along that axis count double; a ratio of 0 or
  // below becomes 1.0e-20, a factor of 1e20.
  const double f1 = 1.0 / static_cast<double>(std::max(ratio1, kMinRatio));
  const double f2 = 1.0 / static_cast<double>(std::max(ratio2, kMinRatio));

  // Row 0 is the unit direction of the major axis, unscaled; rows 1 and 2 are unit vectors
  // orthogonal to it, scaled by f1 and f2.
  m[0][0] = cosb * cosa;
  m[0][1] = cosb * sina;
  m[0][2] = -sinb;
  m[1][0] = f1 * (-cost * sina + sint * sinb * cosa);
  m[1][1] = f1 * (cost * cosa + sint * sinb * sina);
  m[1][2] = f1 * (sint * cosb);
  m[2][0] = f2 * (sint * sina + cost * sinb * cosa);
  m[2][1] = f2 * (-sint * cosa + cost * sinb * sina);
  m[2][2] = f2 * (cost * cosb);
}

double anisotropic_sqdist(float x1, float y1, float z1, float x2, float y2, float z2,
                          int entry, const RotationTable& table) {
  const RotationMatrix& m = table.entry(entry);
  const double dx = static_cast<double>(x1) - static_cast<double>(x2);
  const double dy = static_cast<double>(y1) - static_cast<double>(y2);
  const double dz = static_cast<double>(z1) - static_cast<double>(z2);
  double sum = 0.0;
  // Each row projects the offset onto one scaled axis, so the sum is the squared length of m times
  // the offset.
  for (int row = 0; row < 3; ++row) {
    const double cont = m[row][0] * dx + m[row][1] * dy + m[row][2] * dz;
    sum = sum + cont * cont;
  }
  return sum;
}

void nested_covariance(float x1, float y1, float z1, float x2, float y2, float z2,
                       int ivarg, std::span<const int> nst, int maxnst,
                       std::span<const float> c0, std::span<const int> it,
                       std::span<const float> cc, std::span<const float> aa, int irot,
                       const RotationTable& table, float& cmax, float& cova) {
  if (ivarg < 1 || static_cast<std::size_t>(ivarg) > nst.size() ||
      static_cast<std::size_t>(ivarg) > c0.size()) {
    throw std::out_of_range("nested_covariance: variogram number out of range");
  }
  const int count = nst[static_cast<std::size_t>(ivarg - 1)];
  // Example: ivarg 2 with maxnst 4 gives base 4, so its structures sit at positions 5, 6, and so
  // on, which are elements 4, 5, and so on.
  const long long base = static_cast<long long>(ivarg - 1) * maxnst;  // k = base + s
  // With count 0 or below, neither loop runs: cmax is the nugget, and cova is 0, or cmax for
  // coincident points.
  if (count > 0) {
    const long long last = base + count;
    // A negative base, from a negative maxnst, is rejected before last is compared as unsigned.
    if (base < 0 || static_cast<unsigned long long>(last) > it.size() ||
        static_cast<unsigned long long>(last) > cc.size() ||
        static_cast<unsigned long long>(last) > aa.size()) {
      throw std::out_of_range("nested_covariance: structure position out of range");
    }
  }
  auto at = [base](auto values, int s) { return values[static_cast<std::size_t>(base + s - 1)]; };

  cmax = c0[static_cast<std::size_t>(ivarg - 1)];
  for (int s = 1; s <= count; ++s) {
    cmax = cmax + (at(it, s) == 4 ? kPowerSill : at(cc, s));
  }

  // The first distance uses entry irot; below 1e-10 the points count as coincident and get the
  // full sill, nugget included.
  double hsqd = anisotropic_sqdist(x1, y1, z1, x2, y2, z2, irot, table);
  if (hsqd < kTinySqdist) {
    cova = cmax;
    return;
  }

  cova = 0.0f;
  for (int s = 1; s <= count; ++s) {
    // Only the first structure of variogram 1 reuses the distance above; every other structure
    // recomputes it, with the entry clamped to the last one: irot 2 and s 3 in a table of 3 use
    // entry 3.
    if (base + s != 1) {
      const int entry = std::min(irot + s - 1, table.size());
      hsqd = anisotropic_sqdist(x1, y1, z1, x2, y2, z2, entry, table);
    }
    const float h = static_cast<float>(std::sqrt(hsqd));
    const float c = at(cc, s);
    const float a = at(aa, s);
    switch (at(it, s)) {
      case 1: {  // spherical
        const float r = h / a;
        // Example: r = 0.5 adds c * (1 - 0.5 * 1.375) = 0.3125c; from r = 1 on, the structure adds
        // nothing.
        if (r < 1.0f) cova = cova + c * (1.0f - r * (1.5f - 0.5f * r * r));
        break;
      }
      case 2:  // exponential
        // At h = a this adds c * e^-3, about 0.05c.
        cova = cova + c * std::exp(-3.0f * h / a);
        break;
      case 3: {  // Gaussian
        const float r = h / a;
        cova = cova + c * std::exp(-3.0f * (r * r));
        break;
      }
      case 4:  // power
        // With aa as the exponent, this adds the total sill cmax less c * h^a.
        cova = cova + (cmax - c * std::pow(h, a));
        break;
      case 5:  // hole effect
        cova = cova + c * std::cos(kPi * h / a);
        break;
      default:
        break;
    }
  }
}

void cholesky_factor(std::span<float> a, std::span<float> t, int n, int d, int& ierr,
                     std::ostream& console) {
  if (n > 0) {
    // needed is one past the element (n, n), the highest element read or written.
    const auto needed = static_cast<unsigned long long>(n - 1) * static_cast<unsigned long long>(d) +
                        static_cast<unsigned long long>(n);
    if (n > d || needed > a.size() || needed > t.size()) {
      throw std::invalid_argument("cholesky_factor: matrix does not fit its arrays");
    }
  }
  const auto at = [d](int r, int c) {
    return static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(d) +
           static_cast<std::size_t>(r - 1);
  };
  ierr = 0;
  for (int i = 1; i <= n; ++i) {
    // A NaN pivot fails this test too. The column is skipped, and ierr stays 1 even when later
    // pivots are positive.
    if (!(a[at(i, i)] > 0.0f)) {
      console << "WARNING: chol - not positive definite\n";
      ierr = 1;
      continue;
    }
    t[at(i, i)] = std::sqrt(a[at(i, i)]);
    // The last column has nothing below its diagonal, so the factor is complete.
    if (i == n) return;
    for (int k = i + 1; k <= n; ++k) {
      // Column i of t below the diagonal comes from row i of the upper triangle of a.
      t[at(k, i)] = a[at(i, k)] / t[at(i, i)];
    }
    // This loop downdates the trailing upper triangle. Example: a11 4, a12 2 and a22 3 give t11 2,
    // t21 1 and a22 3 - 1 = 2, and then t22 = sqrt(2).
    for (int j = i + 1; j <= n; ++j) {
      for (int k = j; k <= n; ++k) {
        a[at(j, k)] = a[at(j, k)] - t[at(j, i)] * t[at(k, i)];
      }
    }
  }
}

}  // namespace gs
