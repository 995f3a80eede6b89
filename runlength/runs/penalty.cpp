#include "runlength/runs/penalty.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gs::runs {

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
  half_ = std::min(std::max<std::int64_t>(largest, 0), kLargestTabulated);
  size_ = static_cast<std::uint64_t>(2 * half_ + 1);
  table_.resize(size_);
  for (std::int64_t d = -half_; d <= half_; ++d) {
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
  return largest + st.n;
}

namespace {

// Products of a few nodes at a time: each node's product stays in its own sequential order, and
// the independent products keep the multiplier busy.
constexpr std::size_t kBatch = 4;

}  // namespace

void score(RunState& st, const std::vector<NodeShape>& shapes, int top, const PenaltyTable& penalty) {
  // The differences that a switch leaves unchanged at a length, taken once a pass.
  std::vector<std::int64_t> above(static_cast<std::size_t>(std::max(top, 1)) + 1, 0);
  std::vector<std::int64_t> below(above.size(), 0);
  for (int l = 2; l <= top; ++l) {
    above[l] = static_cast<std::int64_t>(st.cura[l]) - st.reqa[l];
    below[l] = static_cast<std::int64_t>(st.reqb[l]) - st.curb[l];
  }
  const std::size_t count = shapes.size();
  std::size_t first = 0;
  for (; first + kBatch <= count; first += kBatch) {
    const NodeShape* s = &shapes[first];
    double prod[kBatch];
    for (std::size_t j = 0; j < kBatch; ++j) prod[j] = 1.0;
    for (int l = 2; l <= top; ++l) {
      for (std::size_t j = 0; j < kBatch; ++j) {
        prod[j] = prod[j] * penalty(above[l] - tent(l, s[j].len_a, s[j].s_a));
        prod[j] = prod[j] * penalty(below[l] - tent(l, s[j].len_b, s[j].s_b));
      }
    }
    for (std::size_t j = 0; j < kBatch; ++j) st.prob[s[j].node] = prod[j];
  }
  for (; first < count; ++first) {
    const NodeShape& s = shapes[first];
    double prod = 1.0;
    for (int l = 2; l <= top; ++l) {
      prod = prod * penalty(above[l] - tent(l, s.len_a, s.s_a));
      prod = prod * penalty(below[l] - tent(l, s.len_b, s.s_b));
    }
    st.prob[s.node] = prod;
  }
}

}  // namespace gs::runs
