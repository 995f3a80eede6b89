// The "debug.out" writer, on a thread of its own and in the main thread alike: the blocks in
// the order handed over, each line the free-form record of a node's indicator and score; a file
// that cannot be written stops the run in the main thread; a run that stops early leaves every
// block handed over in the file.
#include "runlength/runs/debug_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/format.h"
#include "common/testing/run_in_folder.h"
#include "runlength/runs/runs.h"
#include "runlength/runs/runs5.h"
#include "runlength/runs/tests/fixtures.h"

namespace gs::runs {
namespace {

using gs::testing::InTempFolder;

// Both ways of writing: a thread of its own and the main thread.
constexpr bool kWays[] = {true, false};

const char* way(bool own_thread) { return own_thread ? "writer thread" : "main thread"; }

// One block as a scoring shows it: the keys in use, their scores, each node's key; and the
// indicators.
struct Shown {
  std::vector<int> keys;
  std::vector<double> score;  // by key
  std::vector<int> key_of, z;  // by node, from 1

  BlockScores view() const { return {keys, score.data(), key_of.data()}; }
  // The lines of the block, each built as a free-form record of two numbers.
  std::string expected() const {
    std::string text;
    for (std::size_t i = 1; i < key_of.size(); ++i) {
      const double s = key_of[i] == 0 ? 0.0 : score[static_cast<std::size_t>(key_of[i])];
      text += fmt::Free().num(z[i]).num(s).str() + "\n";
    }
    return text;
  }
};

// Blocks of `nodes` nodes whose keys come and go, sparse key numbers among them, with scores of
// every kind a product can take: 0, 1, tiny, subnormal, long fractions.
std::vector<Shown> sample_blocks(int nodes, int count) {
  const double kinds[] = {1.0, 0.25, 0.123456789012345678, 1e-300, std::numeric_limits<double>::denorm_min(),
                          0.95 * 0.05, 3.0e-17, 0.999999999999999889};
  std::vector<Shown> blocks;
  for (int b = 0; b < count; ++b) {
    Shown s;
    const int keys = 1 + b % 5;
    s.score.assign(static_cast<std::size_t>(40 + keys * 7), -1.0);  // unlisted keys: never shown
    for (int k = 0; k < keys; ++k) {
      const int key = 1 + (b + k * 7) % 40;
      s.keys.push_back(key);
      s.score[static_cast<std::size_t>(key)] = kinds[(b + k) % 8] * (k + 1);
    }
    s.key_of.assign(static_cast<std::size_t>(nodes) + 1, 0);
    s.z.assign(static_cast<std::size_t>(nodes) + 1, 0);
    for (int i = 1; i <= nodes; ++i) {
      const bool class_b = (i * 7 + b) % 5 < b % 4;
      s.z[static_cast<std::size_t>(i)] = class_b ? 1 : 0;
      s.key_of[static_cast<std::size_t>(i)] = class_b ? 0 : s.keys[static_cast<std::size_t>(i % keys)];
    }
    // The node just switched: class B, and still the key it was chosen with.
    s.z[static_cast<std::size_t>(1 + b % nodes)] = 1;
    blocks.push_back(s);
  }
  return blocks;
}

class DebugBlocksInFolder : public InTempFolder {};

// Blocks written in the order handed over, each line the free-form record of the node's
// indicator and score, the same bytes on either way; what the caller changes after a hand-over
// (the next switch) does not reach the block.
TEST_F(DebugBlocksInFolder, WritesTheBlocksInOrderAsFreeFormRecords) {
  const int nodes = 37;
  const std::vector<Shown> blocks = sample_blocks(nodes, 40);
  std::string expected = "header\n";
  for (const Shown& s : blocks) expected += s.expected();
  for (const bool own : kWays) {
    {
      TextOutput out = TextOutput::create("debug.out");
      out.line("header");
      DebugBlocks writer(nodes, own);
      EXPECT_EQ(writer.own_thread(), own);
      for (const Shown& s : blocks) {
        Shown caller = s;
        writer.hand_over(out, caller.view(), caller.z.data());
        // The caller goes on with the next switch.
        std::fill(caller.score.begin(), caller.score.end(), 0.5);
        std::fill(caller.key_of.begin(), caller.key_of.end(), caller.keys[0]);
        std::fill(caller.z.begin(), caller.z.end(), 0);
      }
      writer.wait();
      out.close();
    }
    EXPECT_TRUE(read("debug.out") == expected) << way(own);
  }
}

// Blocks larger than the file writer's buffer on a device that takes nothing: the failure is
// raised in the main thread, by a hand-over at most the blocks in flight later or when it waits
// for the blocks.
TEST_F(DebugBlocksInFolder, AFileThatCannotBeWrittenFailsInTheMainThread) {
  const int nodes = 50000;  // 350 kB a block, more than the file writer holds
  Shown s;
  s.key_of.assign(nodes + 1, 0);
  s.z.assign(nodes + 1, 0);
  for (const bool own : kWays) {
    for (const int blocks : {1, 3 * DebugBlocks::in_flight(nodes)}) {
      TextOutput out = TextOutput::create("/dev/full");
      std::string message;
      int handed = 0;
      try {
        DebugBlocks writer(nodes, own);
        for (; handed < blocks; ++handed) writer.hand_over(out, s.view(), s.z.data());
        writer.wait();
      } catch (const RunTimeFailure& failure) {
        message = failure.what();
      }
      EXPECT_EQ(message, "cannot write file /dev/full: No space left on device") << way(own);
      EXPECT_LE(handed, own ? DebugBlocks::in_flight(nodes) : 0) << way(own);
    }
  }
}

// A writer destroyed while blocks are on their way (a run stopping early) writes them all.
TEST_F(DebugBlocksInFolder, ADestroyedWriterWritesTheBlocksOnTheirWay) {
  const int nodes = 5000;
  const std::vector<Shown> blocks = sample_blocks(nodes, 6);
  std::string expected;
  for (const Shown& s : blocks) expected += s.expected();
  for (const bool own : kWays) {
    {
      TextOutput out = TextOutput::create("debug.out");
      DebugBlocks writer(nodes, own);
      for (const Shown& s : blocks) writer.hand_over(out, s.view(), s.z.data());
    }
    EXPECT_TRUE(read("debug.out") == expected) << way(own);
  }
}

// Whole runs of both versions, the blocks written by a thread of their own or by the main
// thread: the same "debug.out". A run stopped after a switch leaves "debug.out" complete up to
// the block of the switch before, once the simulation is gone.
class DebugOutOfRuns : public InTempFolder {
 protected:
  static constexpr int kNodes = 120;

  // "debug.out" of one realization, stopped at the start of switch `stop_at` (from 1; 0: not
  // stopped).
  std::string debug_out(bool circle, bool own, long stop_at) {
    write("hist.dat", "h\n3\nl\na\nb\n1 0.5 0.5\n2 0.35 0.3\n3 0.25 0.18\n4 0.15 0.1\n");
    AcornState rng;
    EXPECT_TRUE(acorn_seed(rng, 69069, 50000));
    std::istringstream in;
    std::ostringstream out;
    Console console(in, out);
    struct Stopped {};
    try {
      Simulation s =
          prepare(console, testing::direct(0.5f, kNodes, 1), rng, circle ? runs5::version5() : version4());
      s.debug_blocks = std::make_unique<DebugBlocks>(kNodes, own);
      long switches = 0;
      s.after_switch = [&](const RunState&) {
        if (++switches == stop_at) throw Stopped{};
      };
      if (circle) {
        runs5::realization(s, 1);
      } else {
        realization(s, 1);
      }
    } catch (const Stopped&) {
    }
    return read("debug.out");
  }
};

TEST_F(DebugOutOfRuns, TheSameOnEitherWayAndCompleteWhenStopped) {
  for (const bool circle : {false, true}) {
    const std::string whole = debug_out(circle, true, 0);
    EXPECT_TRUE(debug_out(circle, false, 0) == whole) << "circle " << circle;
    for (const bool own : kWays) {
      // Stopped at switch 42: the blocks of switches 1..41 are in the file, nothing after them.
      const std::string stopped = debug_out(circle, own, 42);
      const auto lines = static_cast<std::size_t>(std::count(stopped.begin(), stopped.end(), '\n'));
      EXPECT_EQ(lines, testing::kDebugHeaderLines + 41 * kNodes) << way(own) << " circle " << circle;
      EXPECT_TRUE(whole.starts_with(stopped)) << way(own) << " circle " << circle;
    }
  }
}

}  // namespace
}  // namespace gs::runs
