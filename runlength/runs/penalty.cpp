/*
 * Computes the penalty factor of a count difference, tabulates it for every difference the counts
 * can reach, and bounds that range from the targets.
 */
#include "runlength/runs/penalty.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gs::runs {

// Example: d = 10, aa = 10, ww = 1.4 gives base 1, so the factor is about 0.95·0.368 + 0.05 ≈
// 0.400. A difference of 0 gives 1.
double run_penalty(float d, float ww, float aa) {
  const double base = d >= 0.0f ? static_cast<double>(d) / static_cast<double>(aa)
                                : static_cast<double>(-d) / static_cast<double>(aa);
  return static_cast<double>(0.95f) * std::exp(-std::pow(base, static_cast<double>(ww))) +
         static_cast<double>(0.05f);
}

namespace {
constexpr std::int64_t kLargestTabulated = std::int64_t{1} << 21;
}

PenaltyTable::PenaltyTable(float ww, float aa, std::int64_t largest) : ww_(ww), aa_(aa) {
  // A negative largest leaves only difference 0, and the cap of 2^21 keeps the table at 4,194,305
  // entries at most.
  half_ = std::min(std::max<std::int64_t>(largest, 0), kLargestTabulated);
  size_ = static_cast<std::uint64_t>(2 * half_ + 1);
  table_.resize(size_);
  for (std::int64_t d = -half_; d <= half_; ++d) {
    // Entry d + half_ holds difference d, so -half_ sits at index 0.
    table_[static_cast<std::size_t>(d + half_)] = run_penalty(static_cast<float>(d), ww, aa);
  }
}

std::int64_t largest_difference(const RunState& st) {
  // A count lies in 0..nnodes, so |count - target| is at most nnodes + |target|.
  std::int64_t largest = 0;
  for (int l = 1; l <= st.n; ++l) {
    largest = std::max({largest, static_cast<std::int64_t>(std::llabs(st.reqa[l])),
                        static_cast<std::int64_t>(std::llabs(st.reqb[l]))});
  }
  // Example: 1000 nodes with targets up to 40 give 1040.
  return largest + st.n;
}

}  // namespace gs::runs
