// The nodes of gavrinto2's grid and the offers of data to them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace gs::gavrinto2 {

// What every node carries through the run.
inline constexpr std::int8_t kNoDatum = -1;
struct Node {
  float weight = 0.0f;         // weight of the node; 0.0 unless its weight is positive
  float kept_distance = 0.0f;  // distance of the kept datum to the node centre
  std::int8_t rock = 0;        // table slot of the rock type; 0 when none applies
  std::int8_t kept = kNoDatum; // table slot of the value class of the kept datum, or kNoDatum
};

// A datum offered to a node: the node keeps it unless its own datum is strictly closer to the
// centre, so at equal distances the later datum wins. The distance of a kept datum to its
// node's centre never changes, so the node keeps it along with the datum's value class.
struct Offer {
  Node* node;
  float distance;
  std::int8_t slot;
};

inline void offer(const Offer& o) {
  if (o.node->kept == kNoDatum || !(o.node->kept_distance < o.distance)) {
    o.node->kept = o.slot;
    o.node->kept_distance = o.distance;
  }
}

// The offers made in the order they are pushed, each kDelay pushes later: a datum's node lies
// anywhere in a large grid, and its memory is fetched while the next records are read instead
// of stalling every record. On the benchmark (2,060,400 nodes, 1,000,000 data) the whole run
// takes 1.54 times as long when each offer is made at once (min 1.37, median 1.54 of 9 paired
// runs; bench/README.md). flush() makes the offers still waiting; the nodes then hold what
// offer() called at once would have left.
class DelayedOffers {
 public:
  void push(const Offer& o) {
    __builtin_prefetch(o.node, 1);
    Offer& slot = ring_[count_ % kDelay];
    if (count_ >= kDelay) offer(slot);
    slot = o;
    ++count_;
  }
  void flush() {
    for (std::size_t k = count_ > kDelay ? count_ - kDelay : 0; k < count_; ++k) offer(ring_[k % kDelay]);
    count_ = 0;
  }

 private:
  static constexpr std::size_t kDelay = 16;
  std::array<Offer, kDelay> ring_{};
  std::size_t count_ = 0;
};

}  // namespace gs::gavrinto2
