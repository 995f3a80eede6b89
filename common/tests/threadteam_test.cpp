#include "common/threadteam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <semaphore>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/threads.h"

namespace gs {
namespace {

// How long a piece waits for the others of its round before the test gives up: far beyond what
// the pieces need, even under a sanitizer on a busy machine, so that only a team short of threads
// gets there (and the test fails instead of hanging).
constexpr auto kPatience = std::chrono::seconds(20);

// Splits [begin, end) in two until a part is at most `leaf` long, handing off the right half each
// time, and adds each number once to `sum`: every piece handed off is done exactly once.
void add_range(ThreadTeam& team, std::atomic<std::int64_t>& sum, std::int64_t begin, std::int64_t end,
               std::int64_t leaf) {
  while (end - begin > leaf) {
    const std::int64_t middle = begin + (end - begin) / 2;
    team.hand_off([&team, &sum, middle, end, leaf] { add_range(team, sum, middle, end, leaf); });
    end = middle;
  }
  std::int64_t part = 0;
  for (std::int64_t k = begin; k < end; ++k) part += k;
  sum += part;
}

TEST(ThreadTeam, EveryPieceHandedOffIsDoneOnce) {
  for (const int threads : {1, 2, 3, 8}) {
    ThreadTeam team(threads);
    std::atomic<std::int64_t> sum{0};
    team.run([&] { add_range(team, sum, 0, 100000, 37); });
    EXPECT_EQ(sum.load(), std::int64_t{100000} * 99999 / 2) << threads << " threads";
  }
}

// `threads` pieces that each wait until all of them are running: they end only when the team
// runs them all at once, on `threads` different threads.
TEST(ThreadTeam, RunsAsManyPiecesAtOnceAsItHasThreads) {
  for (const int threads : {2, 4, kMostThreads}) {
    ThreadTeam team(threads);
    std::atomic<int> arrived{0};
    std::counting_semaphore<> all_here{0};
    std::atomic<int> met{0};
    std::mutex mutex;
    std::set<std::thread::id> seen;
    auto piece = [&] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        seen.insert(std::this_thread::get_id());
      }
      if (arrived.fetch_add(1) + 1 == threads) all_here.release(threads - 1);
      else if (!all_here.try_acquire_for(kPatience)) return;
      ++met;
    };
    team.run([&] {
      for (int k = 0; k < threads; ++k) team.hand_off(piece);
    });
    EXPECT_EQ(met.load(), threads) << threads << " threads";
    EXPECT_EQ(static_cast<int>(seen.size()), threads) << threads << " threads";
  }
}

TEST(ThreadTeam, OneThreadIsTheCallingThread) {
  for (const int threads : {1, 0, -3}) {
    ThreadTeam team(threads);
    std::set<std::thread::id> seen;  // one thread only: no lock needed
    team.run([&] {
      for (int k = 0; k < 20; ++k) team.hand_off([&] { seen.insert(std::this_thread::get_id()); });
    });
    ASSERT_EQ(seen.size(), 1u) << threads;
    EXPECT_EQ(*seen.begin(), std::this_thread::get_id()) << threads;
  }
}

// A failure is raised by run() once every thread has stopped; no piece runs after run() returns,
// and the pieces still waiting when a piece fails are dropped.
TEST(ThreadTeam, FailureIsRaisedAfterEveryThreadHasStopped) {
  for (const int threads : {1, 4}) {
    ThreadTeam team(threads);
    std::atomic<int> running{0};
    std::atomic<int> done{0};
    auto slow = [&] {
      ++running;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ++done;
      --running;
    };
    auto run = [&] {
      team.run([&] {
        for (int k = 0; k < 6; ++k) team.hand_off(slow);
        team.hand_off([] { throw std::runtime_error("piece failed"); });
        for (int k = 0; k < 200; ++k) team.hand_off(slow);
      });
    };
    EXPECT_THROW(run(), std::runtime_error) << threads;
    EXPECT_EQ(running.load(), 0) << threads;
    // The six before the failure, and at most those that the other threads had taken by then.
    EXPECT_GE(done.load(), 6) << threads;
    EXPECT_LE(done.load(), 6 + threads - 1) << threads;
  }
}

}  // namespace
}  // namespace gs
