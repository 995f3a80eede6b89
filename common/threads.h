// How many threads a job that splits its work may use at once, the calling thread included.
// Such a job (a long sort, the formatting of a long console report) gives the same result for
// every number of threads; 1 is the calling thread alone.
#pragma once

#include <algorithm>
#include <thread>

namespace gs {

// Asks for as many threads as the machine has, at most kMostThreads (beyond that the jobs of
// the suite gain nothing more).
inline constexpr int kAvailableThreads = 0;
inline constexpr unsigned kMostThreads = 8;

// The number of threads to use when `threads` are asked for.
inline int threads_to_use(int threads) {
  if (threads != kAvailableThreads) return std::max(threads, 1);
  return static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMostThreads));
}

}  // namespace gs
