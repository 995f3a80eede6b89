#include "common/threadteam.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "common/threads.h"

namespace gs {

ThreadTeam::ThreadTeam(int threads) : threads_(std::clamp(threads, 1, kMostThreads)) {}

void ThreadTeam::run(const Piece& first) {
  hand_off(first);
  {
    std::vector<std::jthread> helpers;
    try {
      helpers.reserve(static_cast<std::size_t>(threads_ - 1));
      for (int k = 1; k < threads_; ++k) helpers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // No more threads to be had: those started, and this one, do the work.
    }
    work();
  }  // the helpers are joined here
  if (failure_) std::rethrow_exception(failure_);
}

void ThreadTeam::hand_off(Piece piece) {
  // Counted before it can be taken, so that the count cannot reach 0 while the piece waits; the
  // piece that hands it off is still counted, so taking it back cannot reach 0 either.
  unfinished_.fetch_add(1, std::memory_order_relaxed);
  try {
    std::lock_guard<std::mutex> lock(mutex_);
    pieces_.push_back(std::move(piece));
  } catch (...) {
    unfinished_.fetch_sub(1, std::memory_order_relaxed);
    throw;
  }
  queued_.release();
}

void ThreadTeam::work() {
  for (;;) {
    queued_.acquire();
    Piece piece;
    bool failed = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Nothing queued after a wake-up: the job is over.
      if (pieces_.empty()) return;
      piece = std::move(pieces_.front());
      pieces_.pop_front();
      failed = failure_ != nullptr;
    }
    if (!failed) {
      try {
        piece();
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
    }
    // A piece hands off its own pieces before it ends, so the count reaches 0 only when every
    // piece has ended: each thread of the team is then woken once more, finds nothing and leaves.
    if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) queued_.release(threads_);
  }
}

}  // namespace gs
