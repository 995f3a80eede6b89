// The "debug.out" blocks written on a thread of their own.
//
// After every switch "debug.out" gets one line a node: its indicator and the score of its key.
// That block is the only part of a switch that grows with the number of nodes times the number
// of switches, so a writer thread puts it together and writes it while the main thread goes on
// with the next switch. The main thread hands over what the block shows (the line of every key
// in use, each node's key and indicator, copied), and the writer makes exactly the lines that
// the main thread would have made. Measured at 10,000 nodes (one realization, medians of 7 paired
// runs, before the scoring itself was shared among threads): runs 1.07 s against 1.61 s with the
// block written in turn with the switches, runs 5.000 3.12 s against 4.58 s.
//
// When the system keeps pausing the writer (a machine whose processors are all taken), the main
// thread writes the later blocks itself.
//
// A block that cannot be written is a run-time failure raised in the main thread: by the next
// hand-over or by wait(). A writer destroyed while blocks are pending (a run stopping early)
// still writes them, so "debug.out" is complete up to its last handed-over block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <thread>
#include <vector>

#include "common/textoutput.h"
#include "runlength/runs/threads.h"

namespace gs::runs {

// The line of a score: " 0 ", the score, the line end; each node's line puts its indicator in
// place of the 0.
struct ScoreLine {
  char text[32];
  unsigned char length;
};

// The line of `score`.
ScoreLine score_line(double score);

class DebugBlocks {
 public:
  // The blocks that can be on their way at once: one being written while the next is scored.
  static constexpr int kInFlight = 2;

  // For a string of `nnodes` nodes.
  explicit DebugBlocks(int nnodes);
  ~DebugBlocks();
  DebugBlocks(const DebugBlocks&) = delete;
  DebugBlocks& operator=(const DebugBlocks&) = delete;

  // Hands over the block of one switch, to be written to `out`: `slots` lists the keys in use
  // and lines[k] is the line of slots[k] (slot 0 stands for the class-B nodes, score 0);
  // node i (1..nnodes) shows indicator z[i] and the line of slot_of[i]. Waits while kInFlight
  // blocks are on their way.
  void hand_over(TextOutput& out, std::span<const int> slots, const ScoreLine* lines, const int* slot_of,
                 const int* z);
  // Waits until every block handed over is written.
  void wait();

 private:
  struct Block {
    TextOutput* out = nullptr;
    std::vector<int> slots;
    std::vector<ScoreLine> lines;  // of `slots`, in their order
    std::vector<int> slot_of, z;
  };

  void write_blocks();
  void write(const Block& block);

  int n_;
  Block blocks_[kInFlight];
  // The writer's own: the line of each slot, the lines gathered for one write.
  std::vector<ScoreLine> line_;
  std::vector<char> chunk_;

  WaitCount handed_, done_;  // blocks handed over, blocks written (or dropped after a failure)
  StallWatch stalls_;
  bool alone_ = false;       // the main thread writes the blocks
  std::atomic<bool> closing_{false};
  std::atomic<bool> failed_{false};  // failure_ is set
  std::exception_ptr failure_;
  std::thread writer_;
};

}  // namespace gs::runs
