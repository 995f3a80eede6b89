#include "runlength/runs/threads.h"

#include <chrono>

namespace gs::runs {

namespace {

// A pause between two looks at a count, which leaves the core's resources to its other thread.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// How long a thread watches a count before it sleeps: longer than most switches take.
constexpr auto kWatch = std::chrono::microseconds(200);
// A wait this long for work of microseconds is a stall: the thread holding the work was paused.
constexpr auto kStall = std::chrono::milliseconds(1);
// Stalls after which a thread does the work alone, and the waits without one that forgive a
// stall: a stall now and then (another program starting, say) changes nothing.
constexpr int kMostStalls = 8;
constexpr int kCalmWaits = 256;

}  // namespace

void WaitCount::raise() {
  value_.fetch_add(1, std::memory_order_seq_cst);
  // A sleeper counts itself before its last look at the count: it either saw the new value or
  // is counted here.
  if (sleepers_.load(std::memory_order_seq_cst) > 0) wake();
}

void WaitCount::wake() {
  // Taking the lock makes sure that a sleeper is asleep already, or has yet to look again, when
  // it is notified.
  { const std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

void WaitCount::wait(const std::function<bool()>& ready) {
  const auto since = std::chrono::steady_clock::now();
  for (int look = 1; !ready(); ++look) {
    relax();
    if (look % 64 == 0 && std::chrono::steady_clock::now() - since > kWatch) {
      std::unique_lock lock(mutex_);
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      while (!ready()) changed_.wait(lock);
      sleepers_.fetch_sub(1, std::memory_order_seq_cst);
      return;
    }
  }
}

bool StallWatch::stalled_since(std::chrono::steady_clock::time_point since) {
  if (std::chrono::steady_clock::now() - since >= kStall) {
    ++stalls_;
  } else if (stalls_ > 0 && ++calm_ == kCalmWaits) {
    --stalls_;
    calm_ = 0;
  }
  return stalls_ >= kMostStalls;
}

}  // namespace gs::runs
