/*
 * Builds and samples a truncated multi-Gaussian model over the pattern template. read_variogram
 * and rotation_table prepare the variogram structures, and allocate_model sizes the Model arrays.
 * template_locations, covariance_matrix, cholesky_factorisation and gaussian_thresholds then run
 * in that order, each filling Model arrays that the next one reads. simulate_vectors draws
 * correlated vectors with the factor and classifies every node under both threshold sets. Through
 * a hash lookup of the distinct pattern indexes, it counts how often each observed pattern comes
 * out under each set.
 */
#include "patternscaling/quorvendale/multigaussian.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "common/format.h"
#include "common/normal.h"

namespace gs::quorvendale {

using patternscaling::allocate;
using patternscaling::AllocationGroup;

namespace {

// The position of each distinct pattern index, in an open-addressing hash table (linear
// probing, at most half full). Indexes are at least 1, so 0 marks an empty slot.
class PatternLookup {
 public:
  // The capacity is the smallest power of two that is at least 16 and at least twice count. For
  // example, count 20 gives 16, then 32, then 64, so mask_ is 63 and bits_ is 6. The table stays
  // at most half full, so every probe sequence reaches an empty slot.
  PatternLookup(const int* uniq, std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    mask_ = capacity - 1;
    while ((std::size_t{1} << bits_) < capacity) ++bits_;
    keys_.assign(capacity, 0);
    positions_.assign(capacity, 0);
    for (std::size_t k = 0; k < count; ++k) {
      std::size_t slot = slot_of(uniq[k]);
      while (keys_[slot] != 0) slot = (slot + 1) & mask_;
      keys_[slot] = uniq[k];
      positions_[slot] = static_cast<int>(k);
    }
  }

  // The position of `index` among the distinct patterns, or -1 when it is none of them.
  std::ptrdiff_t find(std::int64_t index) const {
    // Keys are positive ints, so anything outside 1..INT_MAX is rejected before the narrowing
    // cast. This also stops 0 from matching an empty slot.
    if (index < 1 || index > 2147483647) return -1;
    const auto key = static_cast<int>(index);
    // The loop always ends, because the table is never full and an empty slot stops the search.
    for (std::size_t slot = slot_of(key);; slot = (slot + 1) & mask_) {
      if (keys_[slot] == key) return positions_[slot];
      if (keys_[slot] == 0) return -1;
    }
  }

 private:
  std::size_t slot_of(int key) const {
    // A multiplicative hash: the top bits_ bits of the 32-bit product pick the slot, which spreads
    // consecutive indexes across the table.
    const std::uint32_t mixed = static_cast<std::uint32_t>(key) * 0x9E3779B1u;
    return bits_ == 0 ? 0 : static_cast<std::size_t>(mixed >> (32 - bits_)) & mask_;
  }

  // capacity - 1, used to wrap probe positions.
  std::size_t mask_ = 0;
  int bits_ = 0;
  // The key in each slot, or 0 when the slot is empty.
  std::vector<int> keys_;
  // For each slot, the position of its key in uniq, which is what find returns.
  std::vector<int> positions_;
};

// Digit weights ncat^(n - 1) of the template nodes; ncat^nmp stays within 32 bits (one class:
// all 1).
std::vector<std::int64_t> digit_weights(int nmp, int ncat) {
  // Zero-based node n gets weight ncat^n. With nmp 3 and ncat 3 that is 1, 3, 9, so 1 + Σ(class -
  // 1)·weight spans 1..27.
  std::vector<std::int64_t> weight(static_cast<std::size_t>(nmp), 1);
  for (std::size_t k = 1; k < weight.size(); ++k) weight[k] = weight[k - 1] * ncat;
  return weight;
}

// One vector: nmp uniform draws turned into Gaussian deviates (w), then correlated by the
// lower triangle of the factor (y), every partial sum rounded to single precision.
void draw_correlated_vector(AcornState& acorn, Model& model) {
  const auto n = static_cast<std::size_t>(model.nmp);
  float* w = model.deviates.data();
  float* y = model.correlated.data();
  const double* l = model.factor.data();
  // The uniform draws are rounded to float before they are turned into deviates.
  for (std::size_t k = 0; k < n; ++k) w[k] = static_cast<float>(acorn_uniform(acorn));
  int ierr = 0;
  // Each uniform in w is replaced in place by its standard-normal quantile; the error flag is not
  // read.
  for (std::size_t k = 0; k < n; ++k) normal_quantile(static_cast<double>(w[k]), w[k], ierr);
  // y = L·w over the lower triangle only (j ≤ i), with row i of L starting at i·n. A column zeroed
  // by a failed pivot drops its deviate from every y.
  for (std::size_t i = 0; i < n; ++i) {
    const double* row = l + i * n;
    float sum = 0.0f;
    for (std::size_t j = 0; j <= i; ++j) {
      sum = static_cast<float>(static_cast<double>(sum) + row[j] * static_cast<double>(w[j]));
    }
    y[i] = sum;
  }
}

// The pattern indexes of the correlated vector under the training-image thresholds and under
// the target thresholds, in one pass. A value's class is the first k with value < threshold(k),
// else ncat.
struct VectorIndexes {
  std::int64_t ti = 1;
  std::int64_t target = 1;
};
VectorIndexes vector_indexes(const Model& model, const std::vector<std::int64_t>& weight) {
  const auto nthresholds = static_cast<std::size_t>(model.ncat - 1);
  const float* t_ti = model.ti_thresholds.data();
  const float* t_target = model.target_thresholds.data();
  auto class_of = [nthresholds](float value, const float* t) {
    std::size_t k = 0;
    while (k < nthresholds && !(value < t[k])) ++k;
    return static_cast<std::int64_t>(k);  // class - 1
  };
  // Both indexes start at 1. With nmp 2 and ncat 2, node classes (2, 1) give 1 + 1·1 + 0·2 = 2.
  VectorIndexes index;
  for (std::size_t n = 0; n < weight.size(); ++n) {
    const float y = model.correlated[n];
    index.ti += class_of(y, t_ti) * weight[n];
    index.target += class_of(y, t_target) * weight[n];
  }
  return index;
}

}  // namespace

// Reads nst and c0, then two lines for each structure. An nst of 0 or less reads no structure
// lines.
Variogram read_variogram(Console& console, ParameterFile& par) {
  Variogram v;
  par.read(v.nst, v.c0);
  console.put(fmt::Free().text(" nst, c0 = ").num(v.nst).num(v.c0));
  if (v.nst > kMaxStructures) {
    stop_with(fmt::Free()
                  .text("ERROR: nst")
                  .num(v.nst)
                  .text(" is above the")
                  .num(kMaxStructures)
                  .text(" nested structures allowed")
                  .str());
  }
  for (int m = 0; m < v.nst; ++m) {
    const auto s = static_cast<std::size_t>(m);
    par.read(v.it[s], v.cc[s], v.ang1[s], v.ang2[s], v.ang3[s]);
    par.read(v.a_hmax[s], v.a_hmin[s], v.a_vert[s]);
    console.put(fmt::Free().text(" it,cc,ang[1,2,3]; ").num(v.it[s]).num(v.cc[s]).num(v.ang1[s]).num(v.ang2[s]).num(v.ang3[s]));
    console.put(fmt::Free().text(" a1 a2 a3: ").num(v.a_hmax[s]).num(v.a_hmin[s]).num(v.a_vert[s]));
    // The negated comparison also refuses a NaN range, and it runs before the divisions below.
    if (!(v.a_hmax[s] > 0.0f)) {
      stop_with(fmt::Free()
                    .text("ERROR: a_hmax")
                    .num(v.a_hmax[s])
                    .text(" of structure")
                    .num(m + 1)
                    .text(" is not positive")
                    .str());
    }
    // For example, a_hmax 10 and a_hmin 5 give anis1 0.5.
    v.anis1[s] = v.a_hmin[s] / v.a_hmax[s];
    v.anis2[s] = v.a_vert[s] / v.a_hmax[s];
  }
  return v;
}

RotationTable rotation_table(Console& console, const Variogram& variogram) {
  console.put(fmt::Free().text("Setting up rotation matrices for variogram and search"));
  // The table always has room for kMaxStructures matrices. Only structures 1..nst are set, under
  // their one-based number m.
  RotationTable table(kMaxStructures);
  for (int m = 1; m <= variogram.nst; ++m) {
    const auto s = static_cast<std::size_t>(m - 1);
    set_rotation(variogram.ang1[s], variogram.ang2[s], variogram.ang3[s], variogram.anis1[s],
                 variogram.anis2[s], m, table);
  }
  return table;
}

Model allocate_model(int nmp, int ncat, MemoryPlan& arrays) {
  Model model;
  model.nmp = nmp;
  model.ncat = ncat;
  // CheckedSize guards the nmp·nmp product used for the three square matrices.
  const CheckedSize cells = CheckedSize(nmp) * nmp;
  constexpr AllocationGroup group = AllocationGroup::proportions_and_model;
  // With ncat 1 the two threshold arrays are empty.
  model.ti_thresholds = allocate<float>(arrays, ncat - 1, group);
  model.target_thresholds = allocate<float>(arrays, ncat - 1, group);
  model.x = allocate<float>(arrays, nmp, group);
  model.y = allocate<float>(arrays, nmp, group);
  model.z = allocate<float>(arrays, nmp, group);
  model.deviates = allocate<float>(arrays, nmp, group);
  model.correlated = allocate<float>(arrays, nmp, group);
  model.cov = allocate<double>(arrays, cells, group);
  model.work = allocate<double>(arrays, cells, group);
  // The factor starts as zeros: a column whose pivot fails stays 0.
  model.factor = allocate<double>(arrays, cells, group);
  return model;
}

void template_locations(Console& console, Model& model, const patternscaling::ScalingParameters& p) {
  console.put(fmt::Free().text(" 71 ... Get locations of points in pattern"));
  std::size_t n = 0;
  // x varies fastest, so node n = (jz-1)·my·mx + (jy-1)·mx + (jx-1). This writes mx·my·mz entries,
  // which must not exceed the nmp the model was allocated with.
  for (int jz = 1; jz <= p.mz; ++jz) {
    for (int jy = 1; jy <= p.my; ++jy) {
      for (int jx = 1; jx <= p.mx; ++jx, ++n) {
        model.x[n] = static_cast<float>(jx - 1) * p.xsiz;
        model.y[n] = static_cast<float>(jy - 1) * p.ysiz;
        model.z[n] = static_cast<float>(jz - 1) * p.zsiz;
      }
    }
  }
}

void covariance_matrix(Console& console, Model& model, const Variogram& variogram, const RotationTable& table) {
  console.put(fmt::Free().text(" 72 ... Get covariance matrix"));
  const int nst[1] = {variogram.nst};
  const float c0[1] = {variogram.c0};
  for (int i = 1; i <= model.nmp; ++i) {
    const auto a = static_cast<std::size_t>(i - 1);
    // Only j ≥ i is computed, and each value is mirrored to (j, i), so cov is symmetric.
    for (int j = i; j <= model.nmp; ++j) {
      const auto b = static_cast<std::size_t>(j - 1);
      float sill = 0.0f;
      float cova = 0.0f;
      nested_covariance(model.x[a], model.y[a], model.z[a], model.x[b], model.y[b], model.z[b], 1,
                        std::span<const int>(nst), kMaxStructures, std::span<const float>(c0),
                        std::span<const int>(variogram.it), std::span<const float>(variogram.cc),
                        std::span<const float>(variogram.a_hmax), 1, table, sill, cova);
      model.at(model.cov, i, j) = static_cast<double>(cova);
      model.at(model.cov, j, i) = static_cast<double>(cova);
    }
  }
}

void cholesky_factorisation(Console& console, Model& model) {
  console.put(fmt::Free().text(" 73 ... Choleski decomposition"));
  const int n = model.nmp;
  // The factorisation consumes a copy, so cov stays intact.
  model.work = model.cov;
  std::vector<double>& a = model.work;
  std::vector<double>& l = model.factor;
  for (int i = 1; i <= n; ++i) {
    // A non-positive or NaN pivot is warned about and skipped. Column i of L stays zero, and the
    // trailing submatrix gets no update from it.
    if (!(model.at(a, i, i) > 0.0)) {
      console.line("WARNING: chol - not positive definite");
      continue;
    }
    model.at(l, i, i) = std::sqrt(model.at(a, i, i));
    if (i == n) break;
    // Column i below the diagonal comes from the upper triangle of A. Example: {4,2,2,5} gives
    // L(1,1)=2 and L(2,1)=2/2=1, then A(2,2)=5-1=4, so L(2,2)=2.
    for (int k = i + 1; k <= n; ++k) model.at(l, k, i) = model.at(a, i, k) / model.at(l, i, i);
    for (int j = i + 1; j <= n; ++j) {
      for (int k = j; k <= n; ++k) {
        // Only the upper triangle (k ≥ j) of A is updated, because that is all the loop reads.
        model.at(a, j, k) = model.at(a, j, k) - model.at(l, j, i) * model.at(l, k, i);
      }
    }
  }
}

void gaussian_thresholds(Console& console, Model& model, const std::vector<double>& ti_proportions,
                         const std::vector<double>& targets) {
  console.put(fmt::Free().text(" 74 ... Calculate thresholds to match proportions"));
  double ti_sum = 0.0;
  double target_sum = 0.0;
  int ierr = 0;
  // Threshold k is the normal quantile of the cumulative proportion of classes 1..k; the last
  // class needs no upper threshold. For example, targets {0.2, 0.3, 0.5} give the quantiles of 0.2
  // and 0.5, about -0.842 and 0. The error flag is not read.
  for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(model.ncat); ++k) {
    ti_sum = ti_sum + ti_proportions[k];
    target_sum = target_sum + targets[k];
    normal_quantile(ti_sum, model.ti_thresholds[k], ierr);
    normal_quantile(target_sum, model.target_thresholds[k], ierr);
  }
  console.put(fmt::Free().text("thresholds TI, target"));
  for (std::size_t k = 0; k + 1 < static_cast<std::size_t>(model.ncat); ++k) {
    std::string line;
    // Each threshold is printed in a field 8 wide with 3 decimals.
    fmt::f(line, model.ti_thresholds[k], 8, 3);
    fmt::f(line, model.target_thresholds[k], 8, 3);
    console.line(line);
  }
}

void simulate_vectors(Console& console, AcornState& acorn, Model& model, const patternscaling::Patterns& patterns,
                      int nreal, std::vector<int>& cnt_ti, std::vector<int>& cnt_target) {
  console.put(fmt::Free().text(" 75 ... Simulate MG vectors"));
  const auto nuniq = static_cast<std::size_t>(patterns.nuniq);
  // Only the first nuniq counts are reset. A vector whose index is not an observed pattern adds to
  // no count.
  std::fill(cnt_ti.begin(), cnt_ti.begin() + static_cast<std::ptrdiff_t>(nuniq), 0);
  std::fill(cnt_target.begin(), cnt_target.begin() + static_cast<std::ptrdiff_t>(nuniq), 0);
  const std::vector<std::int64_t> weight = digit_weights(model.nmp, model.ncat);
  // The pattern a vector's index can match: an exact lookup whose cost does not depend on the
  // number of distinct patterns.
  const PatternLookup lookup(patterns.uniq.data(), nuniq);
  auto count_match = [&lookup](std::int64_t index, std::vector<int>& cnt) {
    const std::ptrdiff_t k = lookup.find(index);
    if (k >= 0) ++cnt[static_cast<std::size_t>(k)];
  };
  // The shared acorn state advances with each draw, so the counts depend on the state the caller
  // passes in.
  for (int r = 1; r <= nreal; ++r) {
    if (r % 10000 == 0) console.put(fmt::Free().text("      ... random vector").num(r));
    draw_correlated_vector(acorn, model);
    const VectorIndexes index = vector_indexes(model, weight);
    // Each vector is counted once under each threshold set, and the two indexes may match
    // different patterns.
    count_match(index.ti, cnt_ti);
    count_match(index.target, cnt_target);
  }
}

}  // namespace gs::quorvendale
