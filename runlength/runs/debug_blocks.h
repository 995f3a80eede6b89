// The "debug.out" blocks, written on a thread of their own while the next switch is scored.
//
// After every switch "debug.out" gets one line a node: its indicator and the score of its key.
// That block is the only part of a switch that grows with the number of nodes times the number
// of switches: 2.4 GB at 10,000 nodes for runs, 7.5 GB for runs 5.000. A writer thread puts each
// block together and writes it while the main thread goes on with the next switch; the main
// thread hands over what the block shows (the lines of the keys in use, each node's key and
// indicator, copied), and the writer makes exactly the lines that the main thread would have
// made. With "debug.out" on disk, runs at 10,000 nodes takes 0.74 times as long as with the
// blocks written by the main thread, runs 5.000 at 3,000 nodes 0.82 times (medians of 7 and 11
// paired runs on 8 processors shared with other jobs; bench/runs/debug_out.sh, bench/README.md).
//
// The writer is built from standard parts: a std::jthread and two semaphores, one counting the
// blocks handed over and one the blocks free to be filled. A thread that waits sleeps on its
// semaphore, so no processor time is spent while the disk is slow. Each thread hands the other
// a few blocks at a time, and whatever it holds before it goes to sleep, so that neither is
// woken for every switch: runs 5.000 at 3,000 nodes takes 0.89 times as long as with one block
// handed at a time (runs at 10,000 nodes, where the disk sets the pace, the same). The writer
// runs only where the process may run on two processors or more (writer_thread_allowed());
// elsewhere, and where no thread can be had, the main thread writes each block as it is handed
// over.
//
// A block that cannot be written is a run-time failure raised in the main thread: by the next
// hand-over or by wait(). After it nothing more is written. A writer destroyed while blocks are
// pending (a run stopping early) still writes them, so "debug.out" is complete up to its last
// handed-over block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <semaphore>
#include <span>
#include <thread>
#include <vector>

#include "common/format.h"
#include "common/textoutput.h"

namespace gs::runs {

// What a "debug.out" block shows: node i (1..nnodes) shows its indicator and the score of the
// key it holds, score[key_of[i]]. `keys` lists every key that a node holds but key 0, which
// stands for the class-B nodes and scores 0.
struct BlockScores {
  std::span<const int> keys;
  const double* score;  // by key
  const int* key_of;    // by node
};

class DebugBlocks {
 public:
  // The blocks of a string of `nnodes` nodes that can be on their way at once: kMostInFlight
  // while their copies of the nodes' keys and indicators take at most 8 MB together (strings of
  // up to 65,535 nodes), two on longer strings. Each thread hands the other half of them at a
  // time.
  static constexpr int kMostInFlight = 16;
  static int in_flight(int nnodes);

  // Writes the blocks of a string of `nnodes` nodes; on a thread of its own when `own_thread`
  // (writer_thread_allowed(), by default) and a thread can be had.
  DebugBlocks(int nnodes, bool own_thread);
  ~DebugBlocks();
  DebugBlocks(const DebugBlocks&) = delete;
  DebugBlocks& operator=(const DebugBlocks&) = delete;

  // Hands over the block of one switch, to be written to `out`, with the indicators z[1..nnodes].
  // Sleeps while in_flight(nnodes) blocks are on their way.
  void hand_over(TextOutput& out, const BlockScores& scores, const int* z);
  // Returns once every block handed over is written.
  void wait();
  // Whether the blocks are written on a thread of their own.
  bool own_thread() const { return writer_.joinable(); }

 private:
  // The line of a key: " 0 ", its score, the line end; each node's line puts its indicator in
  // place of the 0. The text has room for the longest a score can take; a line is at most
  // kLineCopy characters (28: " 0 -2.2250738585072014e-308" and its end).
  static constexpr std::size_t kLineCopy = 32;
  struct Line {
    char text[3 + fmt::kNumberChars + 1];
    unsigned char length;
  };
  static_assert(sizeof(Line::text) >= kLineCopy, "a line is copied kLineCopy characters at a time");
  struct Block {
    TextOutput* out = nullptr;  // null: the last block, which ends the writer
    std::vector<int> keys;
    std::vector<Line> lines;  // of `keys`, in their order
    std::vector<int> key_of, z;
  };

  // The lines of the keys of `scores` into `lines`.
  static void make_lines(const BlockScores& scores, std::vector<Line>& lines);
  void write_handed_over();
  // Writes a block whose keys[k] has the line lines[k].
  void write(TextOutput& out, std::span<const int> keys, const Line* lines, const int* key_of, const int* z);
  // The blocks filled since the writer was last given some, handed to it.
  void release_filled();
  void raise_failure() const;

  int n_;
  // The lines of the keys of one block, in the main thread alone.
  std::vector<Line> lines_;
  // The writer's own: the line of each key, the lines gathered for one write.
  std::vector<Line> line_;
  std::vector<char> chunk_;

  // Filled by the main thread, written in turn by the writer: block k goes to
  // blocks_[k % in_flight_], and a thread hands the other batch_ blocks at a time.
  int in_flight_, batch_;
  std::vector<Block> blocks_;
  std::uint64_t filled_count_ = 0;  // the main thread's: blocks filled
  int unreleased_ = 0;              // the main thread's: blocks filled, not yet given to the writer
  std::counting_semaphore<kMostInFlight> free_;      // blocks the main thread may fill
  std::counting_semaphore<kMostInFlight> filled_{0};  // blocks handed to the writer
  std::exception_ptr failure_;                          // set by the writer before failed_
  std::atomic<bool> failed_{false};
  std::jthread writer_;
};

}  // namespace gs::runs
