// The "debug.out" writer: a block that cannot be written reaches the main thread as the run-time
// failure of its file.
#include "runlength/runs/threads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/failure.h"
#include "runlength/runs/debug_blocks.h"

namespace gs::runs {
namespace {

// Blocks larger than the file writer's buffer on a device that takes nothing: the failure to
// write one reaches the main thread, at the latest when it waits for the blocks.
TEST(DebugBlocks, AFailedWriteReachesTheMainThread) {
  const int nodes = 100000;  // 700 kB a block
  TextOutput out = TextOutput::create("/dev/full");
  std::vector<ScoreLine> lines{score_line(0.0)};
  std::vector<int> slot_of(nodes + 1, 0), z(nodes + 1, 0);
  std::string message;
  try {
    DebugBlocks blocks(nodes);
    for (int k = 0; k < 4; ++k) blocks.hand_over(out, {}, lines.data(), slot_of.data(), z.data());
    blocks.wait();
  } catch (const RunTimeFailure& failure) {
    message = failure.what();
  }
  EXPECT_EQ(message, "cannot write file /dev/full: No space left on device");
}

}  // namespace
}  // namespace gs::runs
