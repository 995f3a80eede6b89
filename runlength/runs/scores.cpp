#include "runlength/runs/scores.h"

#include <algorithm>

namespace gs::runs {

namespace {

// The tent of a run of `len` nodes whose shorter part is `s` nodes, in the form shared by every
// run with the same tent at the lengths 2..top.
void shared_tent(int len, int s, int top, int& out_len, int& out_s) {
  if (top < 2 || len < 2) {
    // A run of one node changes the counts at length 1 only.
    out_len = 0;
    out_s = 0;
    return;
  }
  // tent(l, len, s) = min(l, s + 1, len - l + 1) at l <= top: a shorter part of top - 1 or more
  // gives l throughout, and from len = top + s on the tent never comes down before top.
  out_s = std::min(s, top - 1);
  out_len = static_cast<int>(std::min<std::int64_t>(len, std::int64_t{top} + out_s));
}

// Products advanced side by side, the keys by increasing head: up to the longest head of a block
// each lane takes its own factors, beyond it every lane the factors of the unchanged counts,
// formed once a switch. Each lane multiplies its own key's factors in its own order; the
// independent lanes keep the multiplier busy. Measured on whole runs of runs (maxl 50): 2.1 times
// as fast at 1,000 nodes and 1.75 times at 10,000 as four keys side by side over every length
// (16 lanes rather than 4 add about 1.1 times at 10,000 nodes; bench/README.md).
constexpr int kLanes = KeyProducts::kLanes;

// The products of the lanes times the factors at l = 2..head, each lane's factor of class A and
// then of class B at each length. A tent lies in 0..l: where the table holds every difference
// from a - l to a and from b - l to b, which it does unless the string has millions of nodes,
// the factors are read from its entries without a check of each. Measured on runs at 10,000
// nodes, one thread: the products of a realization take 1.19-1.40 s this way against 1.57 s
// through the checked look-up (bench/README.md).
void multiply_changed(double* prod, int head, const std::int64_t* above, const std::int64_t* below,
                      const int* len_a, const int* s_a, const int* len_b, const int* s_b,
                      const PenaltyTable& penalty) {
  for (int l = 2; l <= head; ++l) {
    const std::int64_t a = above[l];
    const std::int64_t b = below[l];
    if (penalty.covers(std::min(a, b) - l, std::max(a, b))) {
      const double* row_a = penalty.entry(a);
      const double* row_b = penalty.entry(b);
      for (int j = 0; j < kLanes; ++j) {
        prod[j] = prod[j] * row_a[-tent(l, len_a[j], s_a[j])];
        prod[j] = prod[j] * row_b[-tent(l, len_b[j], s_b[j])];
      }
    } else {
      for (int j = 0; j < kLanes; ++j) {
        prod[j] = prod[j] * penalty(a - tent(l, len_a[j], s_a[j]));
        prod[j] = prod[j] * penalty(b - tent(l, len_b[j], s_b[j]));
      }
    }
  }
}

// The products of the lanes times the factors of the lengths from..top, where no lane changes a
// count.
void multiply_unchanged(double* prod, const double* keep_a, const double* keep_b, int from, int top) {
  for (int l = from; l <= top; ++l) {
    const double fa = keep_a[l];
    const double fb = keep_b[l];
    for (int j = 0; j < kLanes; ++j) {
      prod[j] = prod[j] * fa;
      prod[j] = prod[j] * fb;
    }
  }
}

}  // namespace

ScoreKey score_key(const NodeShape& shape, int top) {
  ScoreKey k{};
  shared_tent(shape.len_a, shape.s_a, top, k.len_a, k.s_a);
  shared_tent(shape.len_b, shape.s_b, top, k.len_b, k.s_b);
  return k;
}

int key_head(const ScoreKey& key, int top) {
  const int head = std::min(std::max(key.len_a, key.len_b), top);
  return head < 2 ? 1 : head;
}

void KeyProducts::prepare(const RunState& st, int top, const PenaltyTable& penalty) {
  penalty_ = &penalty;
  top_ = top;
  const auto size = static_cast<std::size_t>(std::max(top, 1)) + 1;
  above_.assign(size, 0);
  below_.assign(size, 0);
  keep_a_.assign(size, 0.0);
  keep_b_.assign(size, 0.0);
  for (int l = 2; l <= top; ++l) {
    above_[l] = static_cast<std::int64_t>(st.cura[l]) - st.reqa[l];
    below_[l] = static_cast<std::int64_t>(st.reqb[l]) - st.curb[l];
    keep_a_[l] = penalty(above_[l]);
    keep_b_[l] = penalty(below_[l]);
  }
}

void KeyProducts::multiply(const ScoreKey* keys, const int* order, std::size_t count, const int* heads,
                           double* value) const {
  for (std::size_t first = 0; first < count; first += kLanes) {
    const std::size_t lanes = std::min<std::size_t>(kLanes, count - first);
    int len_a[kLanes], s_a[kLanes], len_b[kLanes], s_b[kLanes];
    for (std::size_t j = 0; j < kLanes; ++j) {
      // Lanes past the last key multiply the factors of a key that changes nothing.
      const ScoreKey k = j < lanes ? keys[order[first + j]] : ScoreKey{0, 0, 0, 0};
      len_a[j] = k.len_a;
      s_a[j] = k.s_a;
      len_b[j] = k.len_b;
      s_b[j] = k.s_b;
    }
    // The keys come by increasing head: the block's last key has the longest.
    const int head = heads[order[first + lanes - 1]];
    double prod[kLanes];
    for (double& p : prod) p = 1.0;
    // Up to the block's head each lane takes its own factors (past its own run lengths a lane's
    // tent is 0, and its factors are the unchanged ones), beyond it every lane the unchanged ones.
    multiply_changed(prod, head, above_.data(), below_.data(), len_a, s_a, len_b, s_b, *penalty_);
    multiply_unchanged(prod, keep_a_.data(), keep_b_.data(), std::max(head + 1, 2), top_);
    for (std::size_t j = 0; j < lanes; ++j) value[first + j] = prod[j];
  }
}

std::vector<double> key_scores(const RunState& st, std::span<const ScoreKey> keys, int top,
                               const PenaltyTable& penalty) {
  KeyProducts products;
  products.prepare(st, top, penalty);
  std::vector<int> heads(keys.size()), order(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    heads[k] = key_head(keys[k], top);
    order[k] = static_cast<int>(k);
  }
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return heads[x] < heads[y]; });
  std::vector<double> ordered(keys.size()), value(keys.size());
  products.multiply(keys.data(), order.data(), order.size(), heads.data(), ordered.data());
  for (std::size_t i = 0; i < order.size(); ++i) value[static_cast<std::size_t>(order[i])] = ordered[i];
  return value;
}

std::size_t SharedScores::KeyHash::operator()(const ScoreKey& k) const {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;
  std::uint64_t h = static_cast<std::uint32_t>(k.len_a);
  h = h * kMix + static_cast<std::uint32_t>(k.s_a);
  h = h * kMix + static_cast<std::uint32_t>(k.len_b);
  h = h * kMix + static_cast<std::uint32_t>(k.s_b);
  return static_cast<std::size_t>(h ^ (h >> 29));
}

SharedScores::SharedScores(int nnodes, int top) : n_(nnodes), top_(top) {
  const auto size = static_cast<std::size_t>(nnodes) + 1;
  slot_of_.assign(size, 0);
  where_.assign(size, 0);
  // Slot 0: the class-B nodes, which score 0.
  key_.push_back({0, 0, 0, 0});
  head_.push_back(1);
  nodes_.emplace_back();
  value_.push_back(0.0);
  live_at_.push_back(-1);
  bucket_.assign(static_cast<std::size_t>(std::max(top, 1)) + 1, 0);
}

bool SharedScores::key_of(int i, ScoreKey& key) const {
  const int slot = slot_of_[i];
  if (slot == 0) return false;
  key = key_[slot];
  return true;
}

int SharedScores::slot_for(const ScoreKey& key) {
  const auto found = index_.find(key);
  if (found != index_.end()) return found->second;
  int slot;
  if (free_.empty()) {
    slot = static_cast<int>(key_.size());
    key_.push_back(key);
    head_.push_back(0);
    nodes_.emplace_back();
    value_.push_back(0.0);
    live_at_.push_back(-1);
  } else {
    slot = free_.back();
    free_.pop_back();
    key_[slot] = key;
  }
  head_[slot] = key_head(key, top_);
  live_at_[slot] = static_cast<int>(live_.size());
  live_.push_back(slot);
  index_.emplace(key, slot);
  return slot;
}

void SharedScores::detach(int node) {
  const int slot = slot_of_[node];
  if (slot == 0) return;
  std::vector<int>& list = nodes_[slot];
  const int at = where_[node];
  list[at] = list.back();
  where_[list[at]] = at;
  list.pop_back();
  slot_of_[node] = 0;
  if (list.empty()) {
    index_.erase(key_[slot]);
    const int at_live = live_at_[slot];
    live_[at_live] = live_.back();
    live_at_[live_[at_live]] = at_live;
    live_.pop_back();
    live_at_[slot] = -1;
    free_.push_back(slot);
  }
}

void SharedScores::assign(const RunState& st, const Geometry& g, int node) {
  const int slot = slot_for(score_key(g.shape(st, node), top_));
  if (slot_of_[node] == slot) return;
  detach(node);
  where_[node] = static_cast<int>(nodes_[slot].size());
  nodes_[slot].push_back(node);
  slot_of_[node] = slot;
}

void SharedScores::assign_run(const RunState& st, const Geometry& g, int node) {
  const int length = st.runs.a(st.ind[node]);
  int i = g.step(node, -(st.pos[node] - 1), n_);
  for (int t = 0; t < length; ++t, i = g.step(i, 1, n_)) assign(st, g, i);
}

void SharedScores::rebuild(const RunState& st, const Geometry& g) {
  for (int slot : live_) {
    nodes_[slot].clear();
    live_at_[slot] = -1;
    free_.push_back(slot);
  }
  live_.clear();
  index_.clear();
  std::fill(slot_of_.begin(), slot_of_.end(), 0);
  for (int i = 1; i <= n_; ++i) {
    if (st.ind[i] > 0) assign(st, g, i);
  }
}

void SharedScores::switched(const RunState& st, const Geometry& g, int n, int run, int nruna) {
  detach(n);
  // The class-B run that now holds node n is the only class-B run whose length changed; the
  // class-A nodes that touch it from outside are the only ones that depend on it. Where such a
  // node belongs to what is left of node n's class-A run, its whole run changed length.
  const int first = g.step(n, -(st.pos[n] - 1), n_);
  const int last = g.step(first, st.runs.b(-st.ind[n]) - 1, n_);
  for (const int j : {g.step(first, -1, n_), g.step(last, 1, n_)}) {
    if (j == 0 || st.ind[j] < 0) continue;
    if (st.ind[j] == run || st.ind[j] > nruna) {
      assign_run(st, g, j);
    } else {
      assign(st, g, j);
    }
  }
}

void SharedScores::score(RunState& st, const Geometry& g, const PenaltyTable& penalty) {
  if (st.renewed) {
    rebuild(st, g);
    st.renewed = false;
  }
  // The keys by increasing head, so that the lanes of a block share most of their lengths.
  const int buckets = static_cast<int>(bucket_.size());
  std::fill(bucket_.begin(), bucket_.end(), 0);
  for (int slot : live_) ++bucket_[head_[slot]];
  int sum = 0;
  for (int h = 0; h < buckets; ++h) {
    const int c = bucket_[h];
    bucket_[h] = sum;
    sum += c;
  }
  order_.resize(live_.size());
  for (int slot : live_) order_[bucket_[head_[slot]]++] = slot;

  products_.prepare(st, top_, penalty);
  ordered_value_.resize(order_.size());
  products_.multiply(key_.data(), order_.data(), order_.size(), head_.data(), ordered_value_.data());
  for (std::size_t k = 0; k < order_.size(); ++k) value_[static_cast<std::size_t>(order_[k])] = ordered_value_[k];
  const double* value = value_.data();
  const int* slot_of = slot_of_.data();
  double* prob = st.prob.data();
  for (int i = 1; i <= n_; ++i) prob[i] = value[slot_of[i]];
}

std::size_t SharedScores::candidates(RunState& st, bool listed) {
  double best = -1.0;
  for (int slot : live_) best = std::max(best, value_[slot]);
  st.cand.clear();
  for (int slot : live_) {
    if (value_[slot] == best) st.cand.insert(st.cand.end(), nodes_[slot].begin(), nodes_[slot].end());
  }
  sorted_ = listed;
  if (listed) std::sort(st.cand.begin(), st.cand.end());
  return st.cand.size();
}

int SharedScores::candidate(RunState& st, std::size_t k) {
  const auto at = st.cand.begin() + static_cast<std::ptrdiff_t>(k);
  if (!sorted_) std::nth_element(st.cand.begin(), at, st.cand.end());
  return *at;
}

}  // namespace gs::runs
