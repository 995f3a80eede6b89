// Switching probabilities shared by the nodes whose switches would change the counts alike.
//
// A node's score is the product, over the scored lengths, of the penalties of the counts that its
// switch would leave; what the switch does to the counts at a length l is tent(l, len_a, s_a) off
// class A and tent(l, len_b, s_b) onto class B. Nodes with the same tents at the scored lengths
// (the same switch case and run lengths, wherever they lie on the string) therefore get the same
// product of the same factors in the same order. Each such key is multiplied out once a switch and
// its product handed to every node that has the key. A node's key changes only when a run that it
// belongs to or touches changes, so after a switch only the nodes of the runs that the switch
// changed are looked at again. Whole runs on one thread, "debug.out" sent to /dev/null
// (bench/runs/run.sh, bench/README.md): runs 5.3 times as fast as with every node scored on its
// own at 1,000 nodes and 17.8 times at 10,000, runs 5.000 4.7 and 28.8 times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "runlength/runs/penalty.h"
#include "runlength/runs/simulation.h"
#include "runlength/runs/state.h"

namespace gs::runs {

// The tents of a switch at the lengths 2..top, written so that shapes with the same tents there
// have the same key: a run of fewer than two nodes changes no scored count, the shorter part of a
// split counts only up to top - 1, and a run so long that its tent never comes down within the
// scored lengths counts only as long as that.
struct ScoreKey {
  int len_a, s_a;  // class A loses tent(l, len_a, s_a)
  int len_b, s_b;  // class B gains tent(l, len_b, s_b)
  bool operator==(const ScoreKey&) const = default;
};

ScoreKey score_key(const NodeShape& shape, int top);

// The last scored length at which the key's switch changes a count (1 when it changes none).
int key_head(const ScoreKey& key, int top);

// The scores of keys against the counts of `st`: for every key, from 1.0, for l = 2..top in
// increasing order, times the penalty of CURA(l) - tent_a - REQA(l), then times the penalty of
// REQB(l) - (CURB(l) + tent_b), each product stored as a double.
class KeyProducts {
 public:
  // Keys multiplied out side by side.
  static constexpr int kLanes = 16;

  // The factors of the lengths where a key changes no count, taken once a switch.
  void prepare(const RunState& st, int top, const PenaltyTable& penalty);
  // value[i] of the key order[i] (an index into `keys`), for i < count; `order` lists the keys by increasing
  // head (heads[k], the key_head of keys[k]).
  void multiply(const ScoreKey* keys, const int* order, std::size_t count, const int* heads, double* value) const;

 private:
  const PenaltyTable* penalty_ = nullptr;
  int top_ = 0;
  std::vector<std::int64_t> above_, below_;  // CURA - REQA and REQB - CURB by length
  std::vector<double> keep_a_, keep_b_;       // their penalties
};

// The scores of `keys`, given in any order.
std::vector<double> key_scores(const RunState& st, std::span<const ScoreKey> keys, int top,
                               const PenaltyTable& penalty);

class SharedScores final : public Scoring {
 public:
  // For a string of `nnodes` nodes scored at the lengths 2..top.
  SharedScores(int nnodes, int top);

  void score(RunState& st, const Geometry& g, const PenaltyTable& penalty) override;
  std::size_t candidates(RunState& st, bool listed) override;
  int candidate(RunState& st, std::size_t k) override;
  BlockScores shown(const RunState&) const override { return {live_, value_.data(), slot_of_.data()}; }
  void switched(const RunState& st, const Geometry& g, int n, int run, int nruna) override;

  // The distinct keys of the class-A nodes.
  std::size_t keys() const { return live_.size(); }
  // The key that node i holds (a class-B node holds none: false).
  bool key_of(int i, ScoreKey& key) const;

 private:
  struct KeyHash {
    std::size_t operator()(const ScoreKey& k) const;
  };
  void rebuild(const RunState& st, const Geometry& g);
  void assign(const RunState& st, const Geometry& g, int node);
  void assign_run(const RunState& st, const Geometry& g, int node);
  int slot_for(const ScoreKey& key);
  void detach(int node);

  int n_;
  int top_;
  // Per node: the slot of its key (0: none, a class-B node) and its place in that slot's list.
  std::vector<int> slot_of_, where_;
  // Per slot (slot 0 stands for the class-B nodes: score 0).
  std::vector<ScoreKey> key_;
  std::vector<int> head_;
  std::vector<std::vector<int>> nodes_;
  std::vector<double> value_;
  std::vector<int> live_, live_at_, free_;  // slots in use, where each stands there, slots free
  std::unordered_map<ScoreKey, int, KeyHash> index_;
  bool sorted_ = false;  // st.cand in node order

  // Scratch of a switch: the keys by increasing head and their scores in that order.
  KeyProducts products_;
  std::vector<int> order_, bucket_;
  std::vector<double> ordered_value_;
};

}  // namespace gs::runs
