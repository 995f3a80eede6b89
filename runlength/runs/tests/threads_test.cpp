// The crew that shares the scoring of a switch, and the "debug.out" writer: every item of every
// job runs once, whether the helpers are watching, asleep or paused, and a block that cannot be written
// reaches the main thread as the run-time failure of its file.
#include "runlength/runs/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/failure.h"
#include "runlength/runs/debug_blocks.h"

namespace gs::runs {
namespace {

// Jobs in quick succession (the helpers watching) and after pauses longer than the watch (the
// helpers asleep), of no items to many: each item runs once, and run() returns only when all
// have.
TEST(Crew, RunsEveryItemOnceAJob) {
  for (const int helpers : {0, 1, 3}) {
    Crew crew(helpers);
    std::vector<std::atomic<int>> runs(64);
    std::set<std::thread::id> threads;
    std::mutex threads_mutex;
    long expected = 0;
    for (int job = 0; job < 3000; ++job) {
      if (job % 500 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const std::size_t count = static_cast<std::size_t>(job % 65);
      std::atomic<std::size_t> done{0};
      crew.run(count, [&](std::size_t item) {
        runs[item].fetch_add(1);
        // A few microseconds of work, so that the helpers get a share.
        volatile double x = 1.0;
        for (int k = 0; k < 2000; ++k) x = x * 1.0000001;
        done.fetch_add(1);
        const std::lock_guard lock(threads_mutex);
        threads.insert(std::this_thread::get_id());
      });
      ASSERT_EQ(done.load(), count) << "helpers " << helpers << " job " << job;
      expected += static_cast<long>(count);
    }
    long total = 0;
    for (const auto& r : runs) total += r.load();
    EXPECT_EQ(total, expected);
    EXPECT_LE(threads.size(), static_cast<std::size_t>(helpers) + 1);
    if (helpers == 0) {
      EXPECT_EQ(threads.size(), 1u);
    }
  }
}

// Helpers that the system pauses while they hold items (here: that sleep in them) stall the
// caller; after a few such stalls the caller runs the jobs alone, every item still once.
TEST(Crew, RunsAloneAfterHelpersStallIt) {
  Crew crew(2);
  ASSERT_TRUE(crew.sharing());
  const std::thread::id caller = std::this_thread::get_id();
  int job = 0;
  for (; job < 500 && crew.sharing(); ++job) {
    std::vector<std::atomic<int>> runs(8);
    crew.run(runs.size(), [&](std::size_t item) {
      if (std::this_thread::get_id() != caller) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      } else {
        // Long enough for the helpers to take items too.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        while (std::chrono::steady_clock::now() < until) {
        }
      }
      runs[item].fetch_add(1);
    });
    for (const auto& r : runs) ASSERT_EQ(r.load(), 1) << "job " << job;
  }
  EXPECT_FALSE(crew.sharing()) << "after " << job << " jobs";
  std::vector<std::thread::id> on(8);
  crew.run(on.size(), [&](std::size_t item) { on[item] = std::this_thread::get_id(); });
  for (const std::thread::id& id : on) EXPECT_EQ(id, caller);
}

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
