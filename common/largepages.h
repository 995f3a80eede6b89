// Large buffers that a program fills once: the records of a data file, a grid of nodes, the
// per-row arrays of a transform.
//
// Every 4 KiB page of fresh memory costs a page fault the first time it is written, and on
// some systems (virtual machines in particular) a fault costs many microseconds: filling tens
// of megabytes then takes longer than the work done on them. Two remedies, both only about
// speed (the memory, its contents and what the program does are unchanged):
//  * advise_large_pages / reserve_large: ask the system to back an existing buffer with large
//    (2 MiB) pages where it offers them, so that it fills with a few faults;
//  * PopulatedVector: a std::vector whose storage of kPopulateThreshold bytes or more gets a
//    mapping of its own, aligned for large pages, with all its pages mapped in one call when it
//    is allocated (Linux MADV_HUGEPAGE and MADV_POPULATE_WRITE; where the system lacks them the
//    pages come on first touch as usual). Memory that cannot be had throws std::bad_alloc, as
//    operator new does.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace gs {

// Asks the system to back the memory of [data, data + bytes) with large pages where it can,
// when it is first touched. Only a hint: where the system has no such pages (or the range is
// too short to hold one) nothing happens. Any range may be given, including an empty one.
void advise_large_pages(void* data, std::size_t bytes);

// Reserves room for at least n elements in `v` and gives the room the hint above; the
// elements of `v` are unchanged.
template <class T>
void reserve_large(std::vector<T>& v, std::size_t n) {
  v.reserve(n);
  advise_large_pages(v.data(), v.capacity() * sizeof(T));
}

// Arrays of at least this many bytes are mapped with all their pages.
inline constexpr std::size_t kPopulateThreshold = std::size_t{2} << 20;

// Raw storage of `bytes` bytes, aligned for any object type; throws std::bad_alloc.
void* populated_allocate(std::size_t bytes);
// Returns storage obtained from populated_allocate with the same size.
void populated_deallocate(void* p, std::size_t bytes) noexcept;

template <class T>
struct PopulatedAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types are not supported");

  PopulatedAllocator() = default;
  template <class U>
  PopulatedAllocator(const PopulatedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(populated_allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { populated_deallocate(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const PopulatedAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using PopulatedVector = std::vector<T, PopulatedAllocator<T>>;

}  // namespace gs
