// Large buffers that a program fills once: the records of a data file, a grid of nodes.
//
// Every 4 KiB page of fresh memory costs a page fault the first time it is written, and on
// some systems (virtual machines in particular) a fault costs many microseconds: filling
// tens of megabytes then takes longer than the work done on them. Where the system offers
// large pages on request, a buffer that asks for them fills with a few faults instead.
#pragma once

#include <cstddef>
#include <vector>

namespace gs {

// Asks the system to back the memory of [data, data + bytes) with large pages where it can,
// when it is first touched. Only a hint: the memory, its contents and what the program does
// are unchanged, and where the system has no such pages (or the range is too short to hold
// one) nothing happens. Any range may be given, including an empty one.
void advise_large_pages(void* data, std::size_t bytes);

// Reserves room for at least n elements in `v` and gives the room the hint above; the
// elements of `v` are unchanged.
template <class T>
void reserve_large(std::vector<T>& v, std::size_t n) {
  v.reserve(n);
  advise_large_pages(v.data(), v.capacity() * sizeof(T));
}

}  // namespace gs
