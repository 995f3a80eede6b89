// The waits of the "debug.out" writer: the count on which one thread waits for another, and the
// watch on waits that a busy machine makes long.
//
// A switch takes from a few to a few hundred microseconds, and there is one after another, so
// a thread that waits for the next one first watches its count for a while (a fifth of a
// millisecond) before it sleeps: going to sleep and being woken for every switch would cost
// about as much as the work handed over.
//
// On a machine whose processors are all taken by other work, the system pauses threads for
// milliseconds at a time, and a thread that holds work the others wait for stalls them all. A
// run that meets such stalls again and again stops handing work to other threads and does it
// on its own thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace gs::runs {

// A count that threads raise and another thread waits on.
class WaitCount {
 public:
  std::uint64_t get() const { return value_.load(std::memory_order_seq_cst); }
  void raise();
  // Returns once `ready()` holds; `ready` reads this count or other atomics that are changed
  // only before a raise() or a wake() of this count.
  void wait(const std::function<bool()>& ready);
  // Wakes a thread that sleeps on the count without raising it.
  void wake();

 private:
  std::atomic<std::uint64_t> value_{0};
  std::atomic<int> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
};

// The waits of one thread for work held by another: a wait of a millisecond or more is a stall
// (the work itself takes microseconds), and after a few stalls close together the work is
// better done alone.
class StallWatch {
 public:
  // Counts the wait that began at `since`; true once the stalls call for working alone.
  bool stalled_since(std::chrono::steady_clock::time_point since);

 private:
  int stalls_ = 0;
  int calm_ = 0;  // waits without a stall since the last stall was forgiven
};

}  // namespace gs::runs
