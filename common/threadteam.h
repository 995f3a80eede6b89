// A team of threads that share the pieces of one job.
//
// A job that splits into independent pieces (the sections that the partitions of a sort leave)
// starts with one piece; each piece may hand off further pieces, and the next thread of the team
// that is free takes the oldest one. The team is the calling thread and up to threads - 1
// helpers (common/threads.h: a caller passes its thread_budget()), started for the job and
// joined at its end. Which thread does which piece changes from run to run, so the job's result
// must not depend on it. Its measured gain is stated with the sort that uses it
// (common/sorting.cpp) and in bench/README.md.
//
// Built from the standard library alone: std::jthread helpers, and a std::counting_semaphore
// that counts the pieces waiting to be taken, on which a free thread sleeps.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <semaphore>

namespace gs {

class ThreadTeam {
 public:
  using Piece = std::function<void()>;

  // Up to `threads` threads, the calling one included (held to 1..kMostThreads).
  explicit ThreadTeam(int threads);
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;

  // Runs `first` and every piece handed off from it, on the team, and returns when all have
  // ended. A failure of any piece is raised here once every thread has stopped; the pieces
  // still waiting are then dropped. Where no helper can be had (a limit on the user's
  // processes), the calling thread does every piece.
  void run(const Piece& first);

  // From a piece of run(): queues `piece` for the next free thread.
  void hand_off(Piece piece);

 private:
  // One thread's share: takes pieces until the job is over.
  void work();

  int threads_;
  std::counting_semaphore<> queued_{0};  // pieces waiting, and at the end one leave per thread
  std::mutex mutex_;                      // guards pieces_ and failure_
  std::deque<Piece> pieces_;
  std::exception_ptr failure_;
  std::atomic<std::ptrdiff_t> unfinished_{0};  // pieces handed off and not yet ended
};

}  // namespace gs
