#include "runlength/runs/tests/per_node_scoring.h"

#include <algorithm>
#include <numeric>


namespace gs::runs::testing {

namespace {

// Products of a few nodes at a time: each node's product stays in its own sequential order, and
// the independent products keep the multiplier busy.
constexpr std::size_t kBatch = 4;

}  // namespace

void score_each(const RunState& st, const std::vector<NodeShape>& shapes, int top, const PenaltyTable& penalty,
                std::vector<double>& prob) {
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
    for (std::size_t j = 0; j < kBatch; ++j) prob[s[j].node] = prod[j];
  }
  for (; first < count; ++first) {
    const NodeShape& s = shapes[first];
    double prod = 1.0;
    for (int l = 2; l <= top; ++l) {
      prod = prod * penalty(above[l] - tent(l, s.len_a, s.s_a));
      prod = prod * penalty(below[l] - tent(l, s.len_b, s.s_b));
    }
    prob[s.node] = prod;
  }
}

std::vector<NodeShape> all_shapes(const RunState& st, const Geometry& g) {
  std::vector<NodeShape> shapes;
  for (int i = 1; i <= st.n; ++i) {
    if (st.ind[i] > 0) shapes.push_back(g.shape(st, i));
  }
  return shapes;
}

void PerNodeScoring::score(RunState& st, const Geometry& g, const PenaltyTable& penalty) {
  if (key_of_.size() != st.prob.size()) {
    key_of_.resize(st.prob.size());
    std::iota(key_of_.begin(), key_of_.end(), 0);
    nodes_.assign(key_of_.begin() + 1, key_of_.end());
  }
  // The class-B nodes score 0.
  std::fill(st.prob.begin(), st.prob.end(), 0.0);
  shapes_ = all_shapes(st, g);
  score_each(st, shapes_, top_, penalty, st.prob);
}

std::size_t PerNodeScoring::candidates(RunState& st, bool) {
  // The first class-A node of largest score, then the later class-A nodes of exactly that score.
  st.cand.clear();
  double best = -1.0;
  for (const NodeShape& shape : shapes_) {
    const double v = st.prob[shape.node];
    if (v > best) {
      best = v;
      st.cand.clear();
      st.cand.push_back(shape.node);
    } else if (v == best) {
      st.cand.push_back(shape.node);
    }
  }
  return st.cand.size();
}

int PerNodeScoring::candidate(RunState& st, std::size_t k) { return st.cand[k]; }

}  // namespace gs::runs::testing
