// How many threads a run may use.
//
// The programs compute on one thread. A user who wants a long job split among more threads
// says so with OMP_NUM_THREADS, the variable that batch users already set for their other
// tools: its first number raises the budget, never beyond the processors the process may run
// on (its affinity mask, which taskset, cpusets and batch schedulers set) nor beyond
// kMostThreads. A job that splits its work gives the same result for every number of threads.
//
// A thread that only writes a large output while the run computes is not a computing thread:
// it may run by default, but only where the affinity mask allows two processors or more.
#pragma once

namespace gs {

// Beyond this many threads the jobs of the suite gain nothing more.
inline constexpr int kMostThreads = 8;

// The processors the process may run on (at least 1).
int processors_allowed();

// The computing threads of a job that splits its work, the calling thread included: 1 unless
// OMP_NUM_THREADS asks for more.
int thread_budget();

// The budget for a given OMP_NUM_THREADS value (null when it is not set) and number of
// processors allowed: the value's first number when it is a positive integer, at most
// `processors` and kMostThreads; 1 for anything else.
int thread_budget(const char* omp_num_threads, int processors);

// Whether a thread that only writes an output may run beside the computing one.
bool writer_thread_allowed();

}  // namespace gs
