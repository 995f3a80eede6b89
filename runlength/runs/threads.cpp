#include "runlength/runs/threads.h"

#include <algorithm>
#include <chrono>

#include "common/threads.h"

namespace gs::runs {

namespace {

// A pause between two looks at a count, which leaves the core's resources to its other thread.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Looks with a pause between them before the watching thread gives way to others.
constexpr int kPausedLooks = 256;
// How long a thread watches a count before it sleeps: longer than a switch takes.
constexpr auto kWatch = std::chrono::microseconds(1000);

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
    if (look < kPausedLooks) {
      relax();
      continue;
    }
    // Beyond the first looks the thread gives way to any other that is ready to run, so that
    // on a busy machine watching takes no processor from the work being watched for.
    std::this_thread::yield();
    if (std::chrono::steady_clock::now() - since > kWatch) {
      std::unique_lock lock(mutex_);
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      while (!ready()) changed_.wait(lock);
      sleepers_.fetch_sub(1, std::memory_order_seq_cst);
      return;
    }
  }
}

int Crew::helpers_here(int most) {
  // Besides the calling thread, one processor is left to the thread that writes the files.
  return std::clamp(threads_to_use(kAvailableThreads) - 2, 0, most);
}

namespace {

// The fields of Crew::items_.
constexpr int kItemBits = 20;
constexpr std::uint64_t kItemMask = (std::uint64_t{1} << kItemBits) - 1;
constexpr std::uint64_t kJobMask = (std::uint64_t{1} << (64 - 2 * kItemBits)) - 1;

}  // namespace

Crew::Crew(int helpers) {
  for (int h = 0; h < helpers; ++h) helpers_.emplace_back([this] { serve(); });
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
      finished_.fetch_add(1, std::memory_order_acq_rel);
      items = items_.load(std::memory_order_acquire);
    }
  }
}

void Crew::run(std::size_t count, const std::function<void(std::size_t)>& job) {
  if (helpers_.empty() || count <= 1 || count > kItemMask) {
    for (std::size_t k = 0; k < count; ++k) job(k);
    return;
  }
  job_ = &job;
  finished_.store(0, std::memory_order_relaxed);
  const std::uint64_t number = ((items_.load(std::memory_order_relaxed) >> (2 * kItemBits)) + 1) & kJobMask;
  items_.store(number << (2 * kItemBits) | std::uint64_t{count} << kItemBits, std::memory_order_release);
  started_.raise();
  take_items();
  // The items that helpers have taken and not finished: a few microseconds' work.
  for (int look = 1; finished_.load(std::memory_order_acquire) < count; ++look) {
    if (look < kPausedLooks) {
      relax();
    } else {
      std::this_thread::yield();
    }
  }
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
