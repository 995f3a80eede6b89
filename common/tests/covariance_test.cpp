#include "common/covariance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace gs {
namespace {

// The matrices hold single-precision sines and cosines: an entry of magnitude 1 or 0 is off by
// less than one unit in the last place of 1 (the cosine of 90 degrees is about -4.4e-8, not 0).
constexpr double kSingleTrigonometry = 1e-7;

TEST(SetRotation, ZeroAnglesUnitRatiosSwapsXAndY) {
  RotationTable table(4);
  set_rotation(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2, table);
  const double expected[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(table.entry(2)[r][c], expected[r][c], kSingleTrigonometry) << r << "," << c;
    }
  }
  // cos of 90 degrees in single precision is not 0
  EXPECT_NE(table.entry(2)[0][0], 0.0);
  // only the given entry is written
  for (int e : {1, 3, 4}) EXPECT_EQ(table.entry(e), RotationMatrix{}) << e;
  // The first-order terms of that cosine cancel in the squared distance; its square remains.
  constexpr double kSecondOrder = 1e-12;
  EXPECT_NEAR(anisotropic_sqdist(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 2, table), 14.0, kSecondOrder);
}

// An azimuth of 270 or more, or below 0, is taken as 450 minus it: a full turn from
// 90 minus it, so the matrices agree up to single-precision rounding of the angle.
TEST(SetRotation, AzimuthBranchesAgree) {
  struct Case {
    float azimuth;
    float same_direction;
  };
  const Case cases[] = {{270.0f, -90.0f}, {300.0f, -60.0f}, {-30.0f, 330.0f}, {359.0f, -1.0f}};
  // The two angles differ by a single-precision rounding (up to 1.5e-5 degrees near 360); the
  // entries differ by less.
  constexpr double kAngleRounding = 1e-5;
  for (const Case& c : cases) {
    RotationTable table(2);
    set_rotation(c.azimuth, 20.0f, 10.0f, 0.5f, 0.25f, 1, table);
    set_rotation(c.same_direction, 20.0f, 10.0f, 0.5f, 0.25f, 2, table);
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(table.entry(1)[r][k], table.entry(2)[r][k], kAngleRounding)
            << c.azimuth << " row " << r << " col " << k;
      }
    }
  }
}

TEST(SetRotation, NonPositiveRatioScalesByTenToTheTwenty) {
  RotationTable table(1);
  set_rotation(0.0f, 0.0f, 0.0f, 0.0f, -3.0f, 1, table);
  const double scale = 1.0 / static_cast<double>(1.0e-20f);
  EXPECT_NEAR(table.entry(1)[1][0] / scale, -1.0, kSingleTrigonometry);
  EXPECT_NEAR(table.entry(1)[2][2] / scale, 1.0, kSingleTrigonometry);
}

// Azimuth 0 puts the major direction along y (north); a horizontal ratio of 0.5
// doubles the distances across it (along x), a vertical ratio of 0.25 quadruples
// them along z. The cosine of 90 degrees in single precision (about -4e-8) couples x
// and y slightly once the rows are scaled, hence the tolerance.
TEST(AnisotropicSqdist, ScalesTheMinorDirections) {
  RotationTable table(1);
  set_rotation(0.0f, 0.0f, 0.0f, 0.5f, 0.25f, 1, table);
  struct Case {
    float dx, dy, dz;
    double expected;
  };
  const Case cases[] = {{0, 1, 0, 1.0}, {1, 0, 0, 4.0}, {0, 0, 1, 16.0}, {1, 1, 1, 21.0}};
  constexpr double kScaledCoupling = 1e-6;
  for (const Case& c : cases) {
    EXPECT_NEAR(anisotropic_sqdist(10.0f + c.dx, 20.0f + c.dy, 30.0f + c.dz, 10.0f, 20.0f,
                                   30.0f, 1, table),
                c.expected, kScaledCoupling);
  }
}

TEST(RotationTable, EntriesOutsideTheTableAreRefused) {
  RotationTable table(4);
  EXPECT_THROW(set_rotation(0, 0, 0, 1, 1, 5, table), std::out_of_range);
  EXPECT_THROW(set_rotation(0, 0, 0, 1, 1, 0, table), std::out_of_range);
  EXPECT_THROW(anisotropic_sqdist(0, 0, 0, 1, 1, 1, 5, table), std::out_of_range);
}

// One variogram with up to four structures, all isotropic (table entries set with
// zero angles and unit ratios).
struct Model {
  std::vector<int> nst{0};
  std::vector<float> c0{0.0f};
  std::vector<int> it = std::vector<int>(4, 0);
  std::vector<float> cc = std::vector<float>(4, 0.0f);
  std::vector<float> aa = std::vector<float>(4, 0.0f);
  RotationTable table{4};

  Model(float nugget, std::vector<int> types, std::vector<float> contributions,
        std::vector<float> ranges) {
    c0[0] = nugget;
    nst[0] = static_cast<int>(types.size());
    for (std::size_t s = 0; s < types.size(); ++s) {
      it[s] = types[s];
      cc[s] = contributions[s];
      aa[s] = ranges[s];
    }
    for (int e = 1; e <= 4; ++e) set_rotation(0, 0, 0, 1, 1, e, table);
  }
  // Covariance between the origin and the point at distance h along y.
  void at_distance(float h, float& cmax, float& cova) const {
    nested_covariance(0, 0, 0, 0, h, 0, 1, nst, 4, c0, it, cc, aa, 1, table, cmax, cova);
  }
};

struct CovCase {
  const char* name;
  float nugget;
  std::vector<int> types;
  std::vector<float> contributions;
  std::vector<float> ranges;
  float h;
  float cmax;
  float cova;
  float tolerance;  // 0 for an exact match
};

TEST(NestedCovariance, StructureTypes) {
  const float e3 = 0.049787068f;  // exp(-3)
  const CovCase cases[] = {
      {"same point: total sill with nugget", 0.2f, {1}, {1.0f}, {10.0f}, 0.0f, 1.2f, 1.2f, 0},
      {"spherical at half range", 0.2f, {1}, {1.0f}, {10.0f}, 5.0f, 1.2f, 0.3125f, 0},
      {"spherical at its range", 0.2f, {1}, {1.0f}, {10.0f}, 10.0f, 1.2f, 0.0f, 0},
      {"spherical beyond", 0.2f, {1}, {1.0f}, {10.0f}, 25.0f, 1.2f, 0.0f, 0},
      {"exponential at a", 0.0f, {2}, {2.0f}, {10.0f}, 10.0f, 2.0f, 2 * e3, 1e-7f},
      {"Gaussian at a", 0.0f, {3}, {2.0f}, {10.0f}, 10.0f, 2.0f, 2 * e3, 1e-7f},
      {"Gaussian at a/2", 0.0f, {3}, {1.0f}, {10.0f}, 5.0f, 1.0f, 0.47236655f, 1e-7f},
      {"hole effect at a", 0.0f, {5}, {1.0f}, {10.0f}, 10.0f, 1.0f, -1.0f, 1e-7f},
      {"power: sill 999", 0.0f, {4}, {1.0f}, {1.0f}, 5.0f, 999.0f, 994.0f, 0},
      {"power with nugget", 0.5f, {4}, {2.0f}, {2.0f}, 3.0f, 999.5f, 981.5f, 0},
      {"spherical and power sill", 0.1f, {1, 4}, {0.9f, 1.0f}, {10.0f, 1.0f}, 0.0f, 1000.0f,
       1000.0f, 0},
      {"unknown type adds nothing", 0.3f, {7}, {1.0f}, {10.0f}, 1.0f, 1.3f, 0.0f, 0},
      {"no structure", 0.3f, {}, {}, {}, 1.0f, 0.3f, 0.0f, 0},
      {"nested spherical", 0.0f, {1, 1}, {0.5f, 0.5f}, {10.0f, 20.0f}, 5.0f, 1.0f,
       0.5f * 0.3125f + 0.5f * 0.6328125f, 0},
  };
  for (const CovCase& c : cases) {
    const Model model(c.nugget, c.types, c.contributions, c.ranges);
    float cmax = -1.0f;
    float cova = -1.0f;
    model.at_distance(c.h, cmax, cova);
    EXPECT_EQ(cmax, c.cmax) << c.name;
    if (c.tolerance == 0.0f) {
      EXPECT_EQ(cova, c.cova) << c.name;
    } else {
      EXPECT_NEAR(cova, c.cova, c.tolerance) << c.name;
    }
  }
}

// Structure s uses table entry first + s - 1, but never beyond the table: with a table
// of two entries the third structure also uses entry 2.
TEST(NestedCovariance, StructuresUseTheirOwnTableEntryClampedToTheTable) {
  RotationTable table(2);
  set_rotation(0, 0, 0, 1.0f, 1.0f, 1, table);
  set_rotation(0, 0, 0, 0.5f, 1.0f, 2, table);  // distances along x doubled
  const std::vector<int> nst{3};
  const std::vector<float> c0{0.0f};
  const std::vector<int> it{1, 1, 1};
  const std::vector<float> cc{1.0f, 1.0f, 1.0f};
  const std::vector<float> aa{10.0f, 10.0f, 10.0f};
  float cmax = 0.0f;
  float cova = 0.0f;
  nested_covariance(0, 0, 0, 2.5f, 0, 0, 1, nst, 3, c0, it, cc, aa, 1, table, cmax, cova);
  // h = 2.5 for structure 1 (1 - 0.25 * (1.5 - 0.03125)), h = 5 for structures 2, 3
  EXPECT_EQ(cova, 0.6328125f + 0.3125f + 0.3125f);
  EXPECT_EQ(cmax, 3.0f);
}

// Variogram v reads its structures at positions (v - 1) * maxnst + 1 onwards.
TEST(NestedCovariance, SecondVariogramUsesItsOwnStructures) {
  RotationTable table(4);
  for (int e = 1; e <= 4; ++e) set_rotation(0, 0, 0, 1, 1, e, table);
  const std::vector<int> nst{1, 1};
  const std::vector<float> c0{0.0f, 0.25f};
  const std::vector<int> it{2, 0, 1, 0};
  const std::vector<float> cc{5.0f, 0.0f, 1.0f, 0.0f};
  const std::vector<float> aa{1.0f, 0.0f, 10.0f, 0.0f};
  float cmax = 0.0f;
  float cova = 0.0f;
  nested_covariance(0, 0, 0, 0, 5, 0, 2, nst, 2, c0, it, cc, aa, 1, table, cmax, cova);
  EXPECT_EQ(cmax, 1.25f);
  EXPECT_EQ(cova, 0.3125f);
  EXPECT_THROW(
      nested_covariance(0, 0, 0, 0, 5, 0, 3, nst, 2, c0, it, cc, aa, 1, table, cmax, cova),
      std::out_of_range);
}

// Column-major n x n matrices with leading dimension d, 1-based (row, column).
struct Matrix {
  int d;
  std::vector<float> v;
  Matrix(int dim, float fill) : d(dim), v(static_cast<std::size_t>(dim * dim), fill) {}
  float& operator()(int r, int c) { return v[static_cast<std::size_t>((c - 1) * d + r - 1)]; }
};

TEST(CholeskyFactor, TwoByTwo) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Matrix a(3, nan);  // leading dimension 3, the lower triangle is never read
  Matrix t(3, -7.0f);
  a(1, 1) = 4;
  a(1, 2) = 2;
  a(2, 2) = 5;
  std::ostringstream console;
  int ierr = -1;
  cholesky_factor(a.v, t.v, 2, 3, ierr, console);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(t(1, 1), 2.0f);
  EXPECT_EQ(t(2, 1), 1.0f);
  EXPECT_EQ(t(2, 2), 2.0f);
  EXPECT_EQ(t(1, 2), -7.0f);  // above the diagonal: never written
  EXPECT_EQ(console.str(), "");
}

TEST(CholeskyFactor, ThreeByThree) {
  Matrix a(3, 0.0f);
  Matrix t(3, 0.0f);
  const float upper[3][3] = {{4, 12, -16}, {0, 37, -43}, {0, 0, 98}};
  for (int r = 1; r <= 3; ++r)
    for (int c = r; c <= 3; ++c) a(r, c) = upper[r - 1][c - 1];
  std::ostringstream console;
  int ierr = -1;
  cholesky_factor(a.v, t.v, 3, 3, ierr, console);
  EXPECT_EQ(ierr, 0);
  const float lower[3][3] = {{2, 0, 0}, {6, 1, 0}, {-8, 5, 3}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= r; ++c) EXPECT_EQ(t(r, c), lower[r - 1][c - 1]) << r << "," << c;
}

// A column whose pivot is not positive prints the warning, sets the flag, and is
// skipped: no entries of the factor, no update of the rest of the matrix.
TEST(CholeskyFactor, FailedPivotWarnsAndSkipsTheColumn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float pivot : {0.0f, -1.0f, nan}) {
    Matrix a(2, 0.0f);
    Matrix t(2, -7.0f);
    a(1, 1) = pivot;
    a(1, 2) = 3;
    a(2, 2) = 9;
    std::ostringstream console;
    int ierr = 0;
    cholesky_factor(a.v, t.v, 2, 2, ierr, console);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(console.str(), "WARNING: chol - not positive definite\n");
    EXPECT_EQ(t(1, 1), -7.0f);
    EXPECT_EQ(t(2, 1), -7.0f);
    EXPECT_EQ(a(2, 2), 9.0f);
    EXPECT_EQ(t(2, 2), 3.0f);
  }
}

TEST(CholeskyFactor, OneWarningLinePerFailedColumn) {
  Matrix a(3, 0.0f);
  Matrix t(3, 0.0f);
  a(1, 1) = 1;
  a(1, 2) = 1;
  a(2, 2) = 1;  // becomes 0 after column 1
  a(3, 3) = -2;
  std::ostringstream console;
  int ierr = 0;
  cholesky_factor(a.v, t.v, 3, 3, ierr, console);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(console.str(),
            "WARNING: chol - not positive definite\nWARNING: chol - not positive definite\n");
  EXPECT_EQ(t(1, 1), 1.0f);
  EXPECT_EQ(t(2, 1), 1.0f);
}

TEST(CholeskyFactor, ArraysTooSmallAreRefused) {
  std::vector<float> a(3, 1.0f);
  std::vector<float> t(4, 0.0f);
  std::ostringstream console;
  int ierr = 0;
  EXPECT_THROW(cholesky_factor(a, t, 2, 2, ierr, console), std::invalid_argument);
  std::vector<float> big(9, 1.0f);
  EXPECT_THROW(cholesky_factor(big, big, 3, 2, ierr, console), std::invalid_argument);
}

}  // namespace
}  // namespace gs
