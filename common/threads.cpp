#include "common/threads.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace gs {

int processors_allowed() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof(mask), &mask) == 0) return std::max(CPU_COUNT(&mask), 1);
  // No mask to be read: the machine's processors.
  return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
}

int thread_budget(const char* omp_num_threads, int processors) {
  if (omp_num_threads == nullptr) return 1;
  const char* p = omp_num_threads;
  while (*p == ' ' || *p == '\t') ++p;
  // The first number of the list ("8" or "8,4"): the threads of the outermost level.
  long asked = 0;
  const char* digits = p;
  for (; *p >= '0' && *p <= '9'; ++p) {
    asked = std::min<long>(asked * 10 + (*p - '0'), kMostThreads);
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (p == digits || (*p != '\0' && *p != ',') || asked < 1) return 1;
  return static_cast<int>(std::min<long>(asked, std::max(std::min(processors, kMostThreads), 1)));
}

int thread_budget() { return thread_budget(std::getenv("OMP_NUM_THREADS"), processors_allowed()); }

bool writer_thread_allowed() { return processors_allowed() >= 2; }

}  // namespace gs
