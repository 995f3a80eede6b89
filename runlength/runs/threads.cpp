#include "runlength/runs/threads.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "common/threads.h"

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

int Crew::helpers_here(int most) {
  // Besides the calling thread, one processor is left to the thread that writes the files.
  return std::clamp(thread_budget() - 2, 0, most);
}

namespace {

// The fields of Crew::items_.
constexpr int kItemBits = 20;
constexpr std::uint64_t kItemMask = (std::uint64_t{1} << kItemBits) - 1;
constexpr std::uint64_t kJobMask = (std::uint64_t{1} << (64 - 2 * kItemBits)) - 1;

}  // namespace

Crew::Crew(int helpers) {
  try {
    for (int h = 0; h < helpers; ++h) helpers_.emplace_back([this] { serve(); });
  } catch (const std::system_error&) {
    // No more threads to be had: the helpers already started, or the caller alone, do the work.
  }
}

Crew::~Crew() {
  closing_.store(true, std::memory_order_seq_cst);
  started_.wake();
  for (std::thread& t : helpers_) t.join();
}

void Crew::take_items() {
  std::uint64_t items = items_.load(std::memory_order_acquire);
  for (;;) {
    const std::uint64_t next = items & kItemMask;
    const std::uint64_t count = (items >> kItemBits) & kItemMask;
    if (next >= count) return;
    // Taken when no one took it first. Until all its items have run, the job in hand stays.
    if (items_.compare_exchange_weak(items, items + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
      (*job_)(static_cast<std::size_t>(next));
      finished_.raise();
      items = items_.load(std::memory_order_acquire);
    }
  }
}

void Crew::run(std::size_t count, const std::function<void(std::size_t)>& job) {
  if (!sharing() || count <= 1 || count > kItemMask) {
    for (std::size_t k = 0; k < count; ++k) job(k);
    return;
  }
  job_ = &job;
  // Every item of the jobs before has run.
  const std::uint64_t target = finished_.get() + count;
  const std::uint64_t number = ((items_.load(std::memory_order_relaxed) >> (2 * kItemBits)) + 1) & kJobMask;
  items_.store(number << (2 * kItemBits) | std::uint64_t{count} << kItemBits, std::memory_order_release);
  started_.raise();
  take_items();
  // The items that helpers have taken and not finished: a few microseconds' work, unless the
  // system has paused a helper.
  const auto since = std::chrono::steady_clock::now();
  finished_.wait([&] { return finished_.get() >= target; });
  if (stalls_.stalled_since(since)) alone_ = true;
}

void Crew::serve() {
  for (std::uint64_t seen = 0;;) {
    started_.wait([&] { return started_.get() > seen || closing_.load(std::memory_order_seq_cst); });
    if (closing_.load(std::memory_order_seq_cst)) return;
    seen = started_.get();
    take_items();
  }
}

}  // namespace gs::runs
