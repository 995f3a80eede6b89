// The truncated multi-Gaussian model of quorvendale: the variogram, the covariance between the
// template nodes and its Cholesky factor, the two threshold sets, and the Monte Carlo count of
// the patterns that correlated Gaussian vectors produce under each set.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/covariance.h"
#include "common/random.h"
#include "common/run.h"
#include "patternscaling/patterns.h"
#include "patternscaling/scaling_front.h"

namespace gs::quorvendale {

// Room for nested structures.
inline constexpr int kMaxStructures = 4;

struct Variogram {
  int nst = 0;
  float c0 = 0.0f;
  std::array<int, kMaxStructures> it{};
  std::array<float, kMaxStructures> cc{}, ang1{}, ang2{}, ang3{};
  std::array<float, kMaxStructures> a_hmax{}, a_hmin{}, a_vert{};
  std::array<float, kMaxStructures> anis1{}, anis2{};  // a_hmin / a_hmax and a_vert / a_hmax
};

// The variogram lines after line 12, with their echoes. More than 4 structures, or a maximum
// range of 0 or below (the anisotropy ratios divide by it), are refused after their echo.
Variogram read_variogram(Console& console, ParameterFile& par);

// One rotation matrix per structure, in a table of 4 entries.
RotationTable rotation_table(Console& console, const Variogram& variogram);

// The model's working arrays, allocated once the template and the classes are known.
struct Model {
  int nmp = 0;
  int ncat = 0;
  std::vector<float> x, y, z;     // template node offsets from node 1
  std::vector<double> cov;        // C, nmp x nmp, element (i, j) at (i - 1)*nmp + j - 1
  std::vector<double> work;       // A, the copy the factorisation consumes
  std::vector<double> factor;     // L, lower triangle; starts as zeros
  std::vector<float> ti_thresholds, target_thresholds;  // ncat - 1 each
  std::vector<float> deviates, correlated;              // w and y of one vector

  double& at(std::vector<double>& m, int i, int j) const {
    return m[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(nmp) + static_cast<std::size_t>(j - 1)];
  }
};

// Allocates the model arrays, added to the arrays of the run; arrays beyond the memory, or a
// failure, stop the run with " Allocation failed 3".
Model allocate_model(int nmp, int ncat, MemoryPlan& arrays);

// Template offsets (x fastest), covariance matrix, Cholesky factor and thresholds, with their
// console lines.
void template_locations(Console& console, Model& model, const patternscaling::ScalingParameters& p);
void covariance_matrix(Console& console, Model& model, const Variogram& variogram, const RotationTable& table);
void cholesky_factorisation(Console& console, Model& model);
void gaussian_thresholds(Console& console, Model& model, const std::vector<double>& ti_proportions,
                         const std::vector<double>& targets);

// Draws nreal correlated Gaussian vectors over the template and counts, for every distinct
// training-image pattern, the vectors whose pattern index under the training-image thresholds
// (cnt_ti) and under the target thresholds (cnt_target) equals it.
void simulate_vectors(Console& console, AcornState& acorn, Model& model,
                      const patternscaling::Patterns& patterns, int nreal, std::vector<int>& cnt_ti,
                      std::vector<int>& cnt_target);

}  // namespace gs::quorvendale
